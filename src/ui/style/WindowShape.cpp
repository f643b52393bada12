#include "ui/style/WindowShape.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <X11/Xlib.h>

namespace talkwren {

namespace {

// The compositing manager of screen 0 owns this selection (freedesktop window-manager hints).
// Asked at most once a second: the recording indicator repaints sixty times a second, and a
// compositor comes or goes rarely.
bool compositing() {
    static QElapsedTimer asked;
    static bool answer = true;
    if (asked.isValid() && asked.elapsed() < 1000) return answer;
    asked.start();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return answer = true;
    Display* display = x11->display();
    static const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    answer = XGetSelectionOwner(display, selection) != None;
    return answer;
}

} // namespace

void shapeTranslucentWindow(QWidget& window, const QPainterPath& shape) {
    if (compositing()) {
        if (!window.mask().isEmpty()) window.clearMask();
        return;
    }
    const QRegion region = shape.isEmpty() ? QRegion(0, 0, 1, 1) : QRegion(shape.toFillPolygon().toPolygon());
    if (window.mask() != region) window.setMask(region);
}

} // namespace talkwren
