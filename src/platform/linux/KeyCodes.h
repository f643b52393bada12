#pragma once

#include <array>
#include <cstdint>
#include <optional>

// Xlib stays out of this header.
struct _XDisplay;

// Translation between X11 key events and the key codes and modifier flags shortcuts are stored
// with, so that a stored shortcut means the same key on every platform. Both sides name
// physical key positions: X key codes are evdev codes plus 8.
namespace talkwren::x11 {

// The stored (macOS virtual) key code of an X key code; absent for keys without one.
std::optional<std::int64_t> storedKeyCode(unsigned xKeyCode);
// The X key code of a stored key code; absent for keys without one.
std::optional<unsigned> xKeyCode(std::int64_t storedKeyCode);

// What the X modifier bits mean for shortcuts, and which keys set them, as the server's modifier
// mapping says: the bit of the Alt keys is Option, the bit of the Super keys Command. A bit of keys
// that choose another level or group (AltGr: ISO_Level3_Shift, Mode_switch) has no stored flag,
// so a press with it held cannot be a shortcut. Lock and Num Lock are no shortcut's modifiers.
class ModifierMapping {
public:
    // The usual mapping (Alt on Mod1, Super on Mod4, AltGr on Mod5), with no keys known.
    ModifierMapping();
    // The server's mapping; the usual one when it cannot be read.
    static ModifierMapping of(_XDisplay* display);

    std::uint64_t storedFlags(unsigned xState) const;
    // The X modifier mask of stored modifier flags; absent when the server has no bit for one.
    std::optional<unsigned> xMask(std::uint64_t storedFlags) const;
    // The bits of AltGr and the other level and group shifts.
    unsigned levelShiftMask() const { return levelShift_; }
    // The modifier bits a key sets while held; 0 for a key that is no modifier.
    unsigned maskOfKey(unsigned xKeyCode) const { return xKeyCode < keyMasks_.size() ? keyMasks_[xKeyCode] : 0; }

private:
    unsigned option_;
    unsigned command_;
    unsigned levelShift_;
    std::array<unsigned, 256> keyMasks_{};
};

} // namespace talkwren::x11
