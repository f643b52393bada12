#pragma once

#include "core/TextRange.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace talkwren {

// What an application's toolkit counts text offsets in. AT-SPI says characters (code points),
// and GTK does so; Qt counts UTF-16 code units.
enum class OffsetUnit { codePoint, utf16 };

// The UTF-16 range of the text between two offsets counted in `unit`; absent when either lies
// outside the text or they are reversed.
std::optional<TextRange> utf16Range(std::u16string_view text, std::int64_t start, std::int64_t end, OffsetUnit unit);

// The start and end offsets, counted in `unit`, of a UTF-16 range of the text; absent when the
// range lies outside the text or splits a character.
std::optional<std::pair<std::int64_t, std::int64_t>> toolkitOffsets(std::u16string_view text, TextRange range,
                                                                    OffsetUnit unit);

// The length to give with a UTF-8 text that an application is asked to insert: Qt takes it in
// UTF-16 units, the toolkits behind ATK (GTK, the browsers) in bytes.
std::int64_t insertionLength(std::string_view utf8, OffsetUnit unit);

} // namespace talkwren
