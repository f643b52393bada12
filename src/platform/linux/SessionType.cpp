#include "platform/linux/SessionType.h"

#include "core/Translatable.h"

#include <cstdlib>
#include <string_view>

namespace talkwren {

SessionType sessionTypeOf(const char* xdgSessionType, const char* waylandDisplay) {
    if (xdgSessionType && std::string_view(xdgSessionType) == "wayland") return SessionType::wayland;
    if (waylandDisplay && *waylandDisplay) return SessionType::wayland;
    return SessionType::x11;
}

SessionType currentSessionType() {
    return sessionTypeOf(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"));
}

std::optional<SessionLimitation> sessionLimitationOf(SessionType type) {
    if (type == SessionType::x11) return std::nullopt;
    return SessionLimitation{
        QT_TRANSLATE_NOOP("talkwren::Message", "Wayland session"),
        QT_TRANSLATE_NOOP("talkwren::Message", "the shortcut needs an X11 session; choose one when you log in"),
        "This is a Wayland session. Wayland keeps the keyboard of other programs from Talkwren, so the "
        "recording shortcut cannot be heard. A draft goes straight into the field that had the focus, "
        "over the accessibility bus, where the field takes it (GTK and Qt fields do); elsewhere it waits "
        "in Saved drafts. Saved drafts, the settings and the setup guide work as in X11. To dictate with "
        "the shortcut, log out and choose an X11 session at the login screen (for example \u201cGNOME on "
        "Xorg\u201d or \u201cPlasma (X11)\u201d)."};
}

} // namespace talkwren
