#pragma once

#include "platform/EventTap.h"

#include <optional>

namespace talkwren {

// The kind of graphical session this program runs in.
enum class SessionType { x11, wayland };

// A Wayland session names itself in $XDG_SESSION_TYPE; a compositor also sets $WAYLAND_DISPLAY for
// its clients, which covers sessions started without a login manager. Either may be null.
SessionType sessionTypeOf(const char* xdgSessionType, const char* waylandDisplay);
// The session of this process's environment.
SessionType currentSessionType();

// What a Wayland session keeps from an X11 client such as this program; absent for X11.
std::optional<SessionLimitation> sessionLimitationOf(SessionType type);

} // namespace talkwren
