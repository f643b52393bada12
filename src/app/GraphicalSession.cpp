#include "app/GraphicalSession.h"

#include <QCoreApplication>

#include <X11/Xlib.h>

namespace talkwren {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("GraphicalSession", text); }

// A platform chosen by hand that needs no display (offscreen, for tests and screenshots).
bool displayNotNeeded() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.startsWith("offscreen") || platform.startsWith("minimal");
}

} // namespace

std::optional<QString> missingGraphicalSession() {
    if (displayNotNeeded()) return std::nullopt;
    const QString needed = tr("Talkwren needs a graphical desktop session: an X11 session, or a Wayland session with "
                              "Xwayland.");
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return needed + QLatin1Char(' ') +
               tr("None is reachable from here (DISPLAY is not set): this looks like a text console or a remote "
                  "shell. Start Talkwren from your desktop's menu or from a terminal inside the desktop session.");
    }
    Display* connection = XOpenDisplay(display.constData());
    if (!connection) {
        return needed + QLatin1Char(' ') +
               tr("The display %1 named by DISPLAY does not answer.").arg(QString::fromLocal8Bit(display));
    }
    XCloseDisplay(connection);
    return std::nullopt;
}

} // namespace talkwren
