/*
 * Converts text positions between UTF-16, which the program's ranges use, and the unit an
 * application's toolkit counts in. utf16Range() goes from toolkit offsets to a range and
 * toolkitOffsets() goes back, both through a walk from the start of the text when the unit is code
 * points. Input that fits no position gives an absent result, not a clamped one.
 */
#include "platform/linux/TextOffsets.h"

#include "core/Unicode.h"

namespace talkwren {

namespace {

bool isLeadingSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrailingSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-16 index of a code point offset; absent past the end.
std::optional<std::int64_t> utf16Index(std::u16string_view text, std::int64_t codePoints) {
    // In a text of "a", an emoji and "b", the units are a, D83D, DE00, b. Code point offset 2
    // steps over 1 and then 2 units and gives index 3. An offset equal to the number of code
    // points gives text.size(), the valid end position. A surrogate without its partner counts as
    // one code point.
    std::size_t index = 0;
    for (std::int64_t counted = 0; counted < codePoints; ++counted) {
        if (index >= text.size()) return std::nullopt;
        const bool pair =
            isLeadingSurrogate(text[index]) && index + 1 < text.size() && isTrailingSurrogate(text[index + 1]);
        index += pair ? 2 : 1;
    }
    return static_cast<std::int64_t>(index);
}

// The code points before a UTF-16 index; absent past the end or inside a surrogate pair.
std::optional<std::int64_t> codePointIndex(std::u16string_view text, std::int64_t utf16) {
    if (utf16 < 0 || utf16 > static_cast<std::int64_t>(text.size())) return std::nullopt;
    const auto index = static_cast<std::size_t>(utf16);
    // Index 0 and the end of the text have no unit on one side, so they cannot split a pair.
    if (index > 0 && index < text.size() && isLeadingSurrogate(text[index - 1]) && isTrailingSurrogate(text[index]))
        return std::nullopt;
    std::int64_t codePoints = 0;
    for (std::size_t unit = 0; unit < index; ++unit) {
        // A pair is counted at its leading half and skipped at its trailing one: index 3 in the
        // example above covers a, D83D and DE00 and gives 2.
        const bool pairEnd = unit > 0 && isLeadingSurrogate(text[unit - 1]) && isTrailingSurrogate(text[unit]);
        if (!pairEnd) ++codePoints;
    }
    return codePoints;
}

} // namespace

std::optional<TextRange> utf16Range(std::u16string_view text, std::int64_t start, std::int64_t end, OffsetUnit unit) {
    if (start < 0 || end < start) return std::nullopt;
    if (unit == OffsetUnit::utf16) {
        // Checking the end is enough, since start is already known not to exceed it.
        if (end > static_cast<std::int64_t>(text.size())) return std::nullopt;
        return TextRange{start, end - start};
    }
    const auto from = utf16Index(text, start);
    const auto to = utf16Index(text, end);
    if (!from || !to) return std::nullopt;
    return TextRange{*from, *to - *from};
}

std::optional<std::pair<std::int64_t, std::int64_t>> toolkitOffsets(std::u16string_view text, TextRange range,
                                                                    OffsetUnit unit) {
    if (range.location < 0 || range.length < 0) return std::nullopt;
    const std::int64_t end = range.location + range.length;
    if (end > static_cast<std::int64_t>(text.size())) return std::nullopt;
    if (unit == OffsetUnit::utf16) return std::pair(range.location, end);
    const auto from = codePointIndex(text, range.location);
    const auto to = codePointIndex(text, end);
    if (!from || !to) return std::nullopt;
    return std::pair(*from, *to);
}

// With OffsetUnit::codePoint the answer is bytes, not code points: an emoji of four UTF-8 bytes
// gives 4 there and 2 for utf16.
std::int64_t insertionLength(std::string_view utf8, OffsetUnit unit) {
    if (unit == OffsetUnit::utf16) return static_cast<std::int64_t>(unicode::toUtf16(utf8).size());
    return static_cast<std::int64_t>(utf8.size());
}

} // namespace talkwren
