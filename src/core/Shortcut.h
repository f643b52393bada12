#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// Modifier bits of a keyboard event's flags, as shortcuts store them on every platform.
namespace ModifierFlag {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t secondaryFn = 0x800000;
// Shift, Control, Option and Command: the modifiers a key shortcut may require.
inline constexpr std::uint64_t keyShortcutMask = shift | control | option | command;
} // namespace ModifierFlag

// Virtual key codes with a meaning of their own.
namespace KeyCode {
inline constexpr std::int64_t a = 0x00;
inline constexpr std::int64_t d = 0x02;
inline constexpr std::int64_t v = 0x09;
inline constexpr std::int64_t j = 0x26;
inline constexpr std::int64_t space = 49;
inline constexpr std::int64_t leftShift = 0x38;
inline constexpr std::int64_t leftOption = 0x3A;
inline constexpr std::int64_t rightOption = 0x3D;
// Right Control: the modifier-only shortcut's key on Linux.
inline constexpr std::int64_t rightControl = 0x3E;
// The Fn / Globe key: marks the modifier-only shortcut.
inline constexpr std::int64_t function = 63;
} // namespace KeyCode

// The recording shortcut: the modifier-only Fn shortcut, or a key plus the modifiers held with it.
struct Shortcut {
    std::int64_t keyCode = KeyCode::function;
    std::uint64_t modifiers = ModifierFlag::secondaryFn;
    std::string title;

    // The default shortcut, Fn / Globe.
    static const Shortcut fn;

    bool isModifierOnly() const { return keyCode == KeyCode::function; }

    // A key shortcut as the user pressed it: the key code, the event's modifier flags and the
    // characters the key types without modifiers (absent when it types none).
    static Shortcut captured(std::int64_t keyCode, std::uint64_t modifierFlags,
                             std::optional<std::string_view> charactersIgnoringModifiers);

    std::string encode() const;
    // Throws DecodingError unless the JSON holds exactly "keyCode", "modifiers" and "title" of the right types.
    static Shortcut decode(std::string_view json);

    bool operator==(const Shortcut&) const = default;
};

} // namespace talkwren
