#include "app/GraphicalSession.h"

#include <QString>

#include <X11/Xlib.h>

namespace talkwren {

namespace {

// Asked before the application object exists, and with it the translations: its texts are English.
QString text(const char* english) { return QString::fromUtf8(english); }

// A platform chosen by hand that needs no display (offscreen, for tests and screenshots).
bool displayNotNeeded() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.startsWith("offscreen") || platform.startsWith("minimal");
}

} // namespace

std::optional<QString> missingGraphicalSession() {
    if (displayNotNeeded()) return std::nullopt;
    const QString needed = text("Talkwren needs a graphical desktop session: an X11 session, or a Wayland session with "
                                "Xwayland.");
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return needed + QLatin1Char(' ') +
               text("None is reachable from here (DISPLAY is not set): this looks like a text console or a remote "
                    "shell. Start Talkwren from your desktop's menu or from a terminal inside the desktop session.");
    }
    Display* connection = XOpenDisplay(display.constData());
    if (!connection) {
        return needed + QLatin1Char(' ') +
               text("The display %1 named by DISPLAY does not answer.").arg(QString::fromLocal8Bit(display));
    }
    XCloseDisplay(connection);
    return std::nullopt;
}

} // namespace talkwren
