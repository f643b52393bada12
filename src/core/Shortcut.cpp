/*
 * Makes a shortcut from a key press and carries it to and from JSON. Capturing derives a readable
 * title from the modifiers and the key, and that title is stored with the codes, so decoding
 * restores it rather than deriving it again. The title also takes part in comparing shortcuts.
 */
#include "core/Shortcut.h"

#include "core/JsonReading.h"
#include "core/Unicode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace talkwren {

const Shortcut Shortcut::fn{KeyCode::function, ModifierFlag::secondaryFn, "Fn / Globe"};

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is two bytes but counts
// one, "F8" counts two.
bool isOneCodePoint(std::string_view utf8) {
    return std::count_if(utf8.begin(), utf8.end(), [](char byte) { return (byte & 0xC0) != 0x80; }) == 1;
}

// A typed character is shown as on its keycap; a key's own name (F8, Home) as the keyboard gives it.
std::string keyName(std::int64_t keyCode, std::optional<std::string_view> characters) {
    // Space comes first, since its own character would leave the title blank.
    if (keyCode == KeyCode::space) return "Space";
    if (characters && isOneCodePoint(*characters)) return unicode::uppercased(*characters);
    if (characters && !characters->empty()) return std::string(*characters);
    // Without characters the code itself is the name, so 122 gives "Key 122".
    return "Key " + std::to_string(keyCode);
}

} // namespace

Shortcut Shortcut::captured(std::int64_t keyCode, std::uint64_t modifierFlags,
                            std::optional<std::string_view> charactersIgnoringModifiers) {
    // Glyphs in the conventional order, whatever order the keys went down in.
    constexpr std::array<std::pair<std::uint64_t, std::string_view>, 4> glyphs{{
        {ModifierFlag::control, "⌃"},
        {ModifierFlag::option, "⌥"},
        {ModifierFlag::shift, "⇧"},
        {ModifierFlag::command, "⌘"},
    }};
    // Other flags, secondaryFn among them, are dropped. Control and Shift with "d" leave 0x60000
    // and the title "⌃⇧D".
    const std::uint64_t modifiers = modifierFlags & ModifierFlag::keyShortcutMask;
    std::string title;
    for (const auto& [flag, glyph] : glyphs) {
        if (modifiers & flag) title += glyph;
    }
    title += keyName(keyCode, charactersIgnoringModifiers);
    return Shortcut{keyCode, modifiers, std::move(title)};
}

std::string Shortcut::encode() const {
    return json::write(json::Json{{"keyCode", keyCode}, {"modifiers", modifiers}, {"title", title}});
}

Shortcut Shortcut::decode(std::string_view text) {
    const json::Json object = json::parse(text);
    json::requireObject(object, "shortcut");
    return Shortcut{json::int64(json::member(object, "keyCode"), "keyCode"),
                    json::uint64(json::member(object, "modifiers"), "modifiers"),
                    json::string(json::member(object, "title"), "title")};
}

} // namespace talkwren
