/*
 * Tells a Wayland session from an X11 one by two environment values, and supplies the texts that
 * describe what Wayland limits. The decision itself takes the values as arguments and reads no
 * environment.
 */
#include "platform/linux/SessionType.h"

#include "core/Translatable.h"

#include <cstdlib>
#include <string_view>

namespace talkwren {

SessionType sessionTypeOf(const char* xdgSessionType, const char* waylandDisplay) {
    if (xdgSessionType && std::string_view(xdgSessionType) == "wayland") return SessionType::wayland;
    // Reached also when the session type names something else: "tty" with a display of "wayland-0"
    // still gives wayland. An empty display counts as unset, and with neither sign the answer is
    // x11.
    if (waylandDisplay && *waylandDisplay) return SessionType::wayland;
    return SessionType::x11;
}

SessionType currentSessionType() {
    return sessionTypeOf(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"));
}

std::optional<SessionLimitation> sessionLimitationOf(SessionType type) {
    if (type == SessionType::x11) return std::nullopt;
    // QT_TRANSLATE_NOOP only marks a text for extraction, so these stay in the source language
    // here.
    return SessionLimitation{
        QT_TRANSLATE_NOOP("talkwren::Message", "Wayland session"),
        QT_TRANSLATE_NOOP("talkwren::Message", "bind talkwren --toggle to a key to record"),
        "This is a Wayland session. Wayland keeps the keyboard of other programs from Talkwren, so the "
        "held recording shortcut cannot be heard. To dictate, bind the command talkwren --toggle to a key "
        "in your desktop's keyboard settings: the first press starts a recording, the next ends it. A "
        "draft goes straight into the field that had the focus, over the accessibility bus, where the "
        "field takes it (GTK and Qt fields do); where it does not, Talkwren pastes it with one Ctrl+V where "
        "the desktop lets a program do so (KDE Plasma does), and otherwise it waits in Saved drafts. For the held "
        "shortcut, log out and choose an X11 session at the login screen (for example \u201cGNOME on "
        "Xorg\u201d or \u201cPlasma (X11)\u201d)."};
}

} // namespace talkwren
