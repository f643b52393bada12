#pragma once

#include "core/TextRange.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace talkwren {

// What an application's toolkit counts text offsets in. AT-SPI says characters (code points),
// and GTK does so; Qt counts UTF-16 code units.
enum class OffsetUnit { codePoint, utf16 };

// The UTF-16 range of the text between two offsets counted in `unit`; absent when either lies
// outside the text or they are reversed.
std::optional<TextRange> utf16Range(std::u16string_view text, std::int64_t start, std::int64_t end, OffsetUnit unit);

} // namespace talkwren
