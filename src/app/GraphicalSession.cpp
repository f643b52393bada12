#include "app/GraphicalSession.h"

#include <QString>

#include <X11/Xlib.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace talkwren {

namespace {

// Asked before the application object exists, and with it the translations: its texts are English.
QString text(const char* english) { return QString::fromUtf8(english); }

// A platform chosen by hand that needs no display (offscreen, for tests and screenshots).
bool displayNotNeeded() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.startsWith("offscreen") || platform.startsWith("minimal");
}

// The compositor's socket, as Wayland clients find it: a name in the runtime directory, or a path.
QByteArray waylandSocketPath(const QByteArray& display) {
    if (display.startsWith('/')) return display;
    return qgetenv("XDG_RUNTIME_DIR") + '/' + display;
}

// Whether a compositor accepts connections on the socket; nothing is said to it.
bool waylandDisplayAnswers(const QByteArray& display) {
    const QByteArray path = waylandSocketPath(display);
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    const bool answered = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answered;
}

bool x11DisplayAnswers(const QByteArray& display) {
    Display* connection = XOpenDisplay(display.constData());
    if (!connection) return false;
    XCloseDisplay(connection);
    return true;
}

} // namespace

std::optional<QString> missingGraphicalSession() {
    if (displayNotNeeded()) return std::nullopt;
    const QString needed = text("Talkwren needs a graphical desktop session: an X11 session or a Wayland session.");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray display = qgetenv("DISPLAY");
    // A Wayland session serves Talkwren's windows natively; its Xwayland, where it runs, is not needed.
    if (!wayland.isEmpty() && waylandDisplayAnswers(wayland)) return std::nullopt;
    if (!display.isEmpty() && x11DisplayAnswers(display)) return std::nullopt;
    if (!wayland.isEmpty()) {
        return needed + QLatin1Char(' ') +
               text("The Wayland display %1 named by WAYLAND_DISPLAY does not answer.")
                   .arg(QString::fromLocal8Bit(wayland));
    }
    if (!display.isEmpty()) {
        return needed + QLatin1Char(' ') +
               text("The display %1 named by DISPLAY does not answer.").arg(QString::fromLocal8Bit(display));
    }
    return needed + QLatin1Char(' ') +
           text("None is reachable from here (neither WAYLAND_DISPLAY nor DISPLAY is set): this looks like a text "
                "console or a remote shell. Start Talkwren from your desktop's menu or from a terminal inside the "
                "desktop session.");
}

} // namespace talkwren
