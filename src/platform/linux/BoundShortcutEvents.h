#pragma once

#include "platform/EventTap.h"

namespace talkwren {

// The event a press or release of a shortcut that the desktop binds for this program stands for, as
// the session's own taps report that key: a flag change for the modifier-only shortcut, a key down
// or up with the shortcut's modifiers for a key shortcut.
InputEvent boundShortcutEvent(const Shortcut& shortcut, bool pressed);

} // namespace talkwren
