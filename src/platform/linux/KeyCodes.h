#pragma once

#include <cstdint>
#include <optional>

// Translation between X11 key events and the key codes and modifier flags shortcuts are stored
// with, so that a stored shortcut means the same key on every platform. Both sides name
// physical key positions: X key codes are evdev codes plus 8.
namespace talkwren::x11 {

// The stored (macOS virtual) key code of an X key code; absent for keys without one.
std::optional<std::int64_t> storedKeyCode(unsigned xKeyCode);
// The X key code of a stored key code; absent for keys without one.
std::optional<unsigned> xKeyCode(std::int64_t storedKeyCode);

// Stored modifier flags of an X modifier state: Shift, Control, Mod1 (Alt, as Option) and
// Mod4 (Super, as Command). Lock and Num Lock (Mod2) are not modifiers of a shortcut.
std::uint64_t storedModifierFlags(unsigned xState);
// The X modifier mask of stored modifier flags.
unsigned xModifierMask(std::uint64_t storedFlags);

} // namespace talkwren::x11
