#include "platform/linux/TextOffsets.h"

namespace talkwren {

namespace {

bool isLeadingSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrailingSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-16 index of a code point offset; absent past the end.
std::optional<std::int64_t> utf16Index(std::u16string_view text, std::int64_t codePoints) {
    std::size_t index = 0;
    for (std::int64_t counted = 0; counted < codePoints; ++counted) {
        if (index >= text.size()) return std::nullopt;
        const bool pair =
            isLeadingSurrogate(text[index]) && index + 1 < text.size() && isTrailingSurrogate(text[index + 1]);
        index += pair ? 2 : 1;
    }
    return static_cast<std::int64_t>(index);
}

} // namespace

std::optional<TextRange> utf16Range(std::u16string_view text, std::int64_t start, std::int64_t end, OffsetUnit unit) {
    if (start < 0 || end < start) return std::nullopt;
    if (unit == OffsetUnit::utf16) {
        if (end > static_cast<std::int64_t>(text.size())) return std::nullopt;
        return TextRange{start, end - start};
    }
    const auto from = utf16Index(text, start);
    const auto to = utf16Index(text, end);
    if (!from || !to) return std::nullopt;
    return TextRange{*from, *to - *from};
}

} // namespace talkwren
