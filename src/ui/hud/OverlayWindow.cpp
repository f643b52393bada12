/*
 * Sets the Qt flags and attributes that keep a widget away from clicks and focus, and judges by
 * Qt's platform name whether they are enough.
 */
#include "ui/hud/OverlayWindow.h"

#include <QGuiApplication>
#include <QWidget>

namespace talkwren {

void makeOverlay(QWidget& window) {
    // Call this before showing the widget: changing the flags hides a visible one.
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setAttribute(Qt::WA_X11DoNotAcceptFocus);
    window.setFocusPolicy(Qt::NoFocus);
}

// A prefix test, so that wayland-egl counts too.
bool overlaysLeaveTheFocus() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

} // namespace talkwren
