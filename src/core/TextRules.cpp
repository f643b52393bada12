/*
 * Decides from its arguments alone whether a text range fits, what a replacement yields, and which
 * notifications and fields count. TextReplacement::isValid is the shared guard that both the
 * replacement and the redundancy check pass through.
 */
#include "core/TextRules.h"

#include "core/Unicode.h"

namespace talkwren {

bool TextReplacement::isValid(TextRange range, std::size_t utf16Length) {
    const auto length = static_cast<std::int64_t>(utf16Length);
    // Subtracting after the location check avoids the overflow that location + length could cause.
    // In a text of 5 units, location 5 with length 0 fits as an insertion at the end; location 4
    // with length 2 does not, as only 1 unit is left.
    return range.location != TextRange::notFound && range.location >= 0 && range.length >= 0 &&
           range.location <= length && length - range.location >= range.length;
}

std::optional<std::string> TextReplacement::applying(std::string_view replacement, std::string_view text,
                                                     TextRange range) {
    // Ranges count UTF-16 units, so the edit cannot be made on the UTF-8 bytes.
    std::u16string units = unicode::toUtf16(text);
    if (!isValid(range, units.size())) return std::nullopt;
    units.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length),
                  unicode::toUtf16(replacement));
    return unicode::toUtf8(units);
}

bool SelectionNotification::isRedundant(const std::optional<std::string>& original,
                                        std::optional<TextRange> originalRange,
                                        const std::optional<std::string>& current,
                                        std::optional<TextRange> currentRange, bool destinationMatches) {
    // Anything unknown makes the change count as news.
    if (!destinationMatches || !original || !originalRange || !current || !currentRange) return false;
    return TextReplacement::isValid(*originalRange, unicode::utf16Length(*original)) &&
           unicode::canonicallyEqual(*current, *original) && *currentRange == *originalRange;
}

bool TextDestination::acceptsWritableValue(std::string_view role, bool hasTextSelection, bool hasStringValue) {
    // These two roles need no string value; a combo box needs one, and other roles need a text
    // selection too.
    if (role == "AXTextField" || role == "AXTextArea") return true;
    if (!hasStringValue) return false;
    if (role == "AXComboBox") return true;
    return hasTextSelection;
}

} // namespace talkwren
