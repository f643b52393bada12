#include "ui/style/WindowShape.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <X11/Xlib.h>

namespace talkwren {

namespace {

// The compositing manager of screen 0 owns this selection (freedesktop window-manager hints).
bool compositing() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return true;
    Display* display = x11->display();
    static const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    return XGetSelectionOwner(display, selection) != None;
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
