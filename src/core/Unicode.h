#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text helpers over ICU. Core texts are UTF-8; positions exchanged with other applications
// count UTF-16 code units, as the accessibility services report them.
namespace talkwren::unicode {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

std::size_t utf16Length(std::string_view utf8);

// Full Unicode case mapping, independent of the user's locale.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// Strict: overlong forms, surrogates and truncated sequences are not UTF-8.
bool isValidUtf8(std::string_view bytes);
// Valid UTF-8 without control characters (C0, DEL or C1): text that can stand in a header line.
bool isPlainText(std::string_view bytes);
// Whether any code point is white space or a line break; bytes that are not UTF-8 are skipped.
bool containsWhiteSpace(std::string_view text);

// Removes white space and line breaks from both ends.
std::string trimmed(std::string_view text);

// Equality that treats canonically equivalent sequences (é as one code point or as e + accent) as equal.
bool canonicallyEqual(std::string_view a, std::string_view b);

// True when the ICU regular expression matches the whole text (not merely a part of it).
bool matchesWhole(std::string_view pattern, std::string_view text);

} // namespace talkwren::unicode
