#pragma once

#include "core/TextRange.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Pure rules for insertion into another application's text field. Ranges count UTF-16 code units.
namespace talkwren {

namespace TextReplacement {

// Whether `range` lies within a text of `utf16Length` units.
bool isValid(TextRange range, std::size_t utf16Length);

// The text with `range` replaced by `replacement`, or absent when the range does not fit the text.
std::optional<std::string> applying(std::string_view replacement, std::string_view text, TextRange range);

} // namespace TextReplacement

namespace SelectionNotification {

// True when a selection change of the captured field reports nothing new: the destination still
// matches, everything is known, the captured range fits, and text and range are unchanged.
bool isRedundant(const std::optional<std::string>& original, std::optional<TextRange> originalRange,
                 const std::optional<std::string>& current, std::optional<TextRange> currentRange,
                 bool destinationMatches);

} // namespace SelectionNotification

namespace TextDestination {

// Whether an element's writable value may be used as the insertion target.
bool acceptsWritableValue(std::string_view role, bool hasTextSelection, bool hasStringValue);

} // namespace TextDestination

} // namespace talkwren
