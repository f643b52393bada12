/*
 * Offers ICU's text functions for UTF-8 strings. The checks walk the bytes through everyCodePoint
 * and see each malformed sequence; the other functions convert to UTF-16 first, where malformed
 * bytes become U+FFFD, so they do not report bad input. Lengths are narrowed to int32_t and must
 * fit it. Comparison and matching answer false when ICU reports an error.
 */
#include "core/Unicode.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace talkwren::unicode {

namespace {

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// Calls `visit` with each code point, or a negative value for each byte sequence that is not UTF-8,
// until it answers false; answers whether the walk ran to the end.
template <typename Visit>
bool everyCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t index = 0; index < length;) {
        UChar32 c = 0;
        // The macro itself moves `index` past the sequence it read, which is why the loop has no
        // step.
        U8_NEXT(bytes, index, length, c);
        if (!visit(c)) return false;
    }
    return true;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    return everyCodePoint(bytes, [](UChar32 c) { return c >= 0; });
}

bool isPlainText(std::string_view bytes) {
    // Line feeds and tabs are control characters too, so "a\nb" is not plain text.
    return everyCodePoint(bytes, [](UChar32 c) { return c >= 0 && u_charType(c) != U_CONTROL_CHAR; });
}

bool containsWhiteSpace(std::string_view text) {
    // The walk stops at the first white space, hence the negation; malformed bytes do not count as
    // white space.
    return !everyCodePoint(text, [](UChar32 c) { return c < 0 || !u_isUWhiteSpace(c); });
}

std::u16string toUtf16(std::string_view utf8) {
    icu::UnicodeString text = fromUtf8(utf8);
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string toUtf8(std::u16string_view utf16) {
    // The string only aliases the caller's units, and false says that they need not end in a null.
    // The alias lasts no longer than this call.
    return toUtf8(icu::UnicodeString(false, utf16.data(), static_cast<int32_t>(utf16.size())));
}

// A code point beyond U+FFFF counts two units, so an emoji of four UTF-8 bytes has length 2.
std::size_t utf16Length(std::string_view utf8) { return static_cast<std::size_t>(fromUtf8(utf8).length()); }

// The root locale keeps the result independent of the user's language; Turkish rules would turn
// "I" into a dotless "ı".
std::string lowercased(std::string_view text) { return toUtf8(fromUtf8(text).toLower(icu::Locale::getRoot())); }

std::string uppercased(std::string_view text) { return toUtf8(fromUtf8(text).toUpper(icu::Locale::getRoot())); }

std::string trimmed(std::string_view text) {
    icu::UnicodeString value = fromUtf8(text);
    int32_t start = 0;
    // Both ends move by whole code points, never into a surrogate pair, and a text of nothing but
    // white space ends up empty.
    int32_t end = value.length();
    while (start < end && u_isUWhiteSpace(value.char32At(start))) start = value.moveIndex32(start, 1);
    while (end > start && u_isUWhiteSpace(value.char32At(value.moveIndex32(end, -1)))) end = value.moveIndex32(end, -1);
    return toUtf8(value.tempSubStringBetween(start, end));
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    // Identical bytes need no normalizer, so they are equal even where ICU cannot provide one.
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    // ICU calls do nothing once `status` holds a failure, so one check after both is enough.
    icu::UnicodeString left = nfc->normalize(fromUtf8(a), status);
    icu::UnicodeString right = nfc->normalize(fromUtf8(b), status);
    return U_SUCCESS(status) && left == right;
}

bool matchesWhole(std::string_view pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(fromUtf8(pattern), 0, status));
    if (U_FAILURE(status)) return false;
    // The matcher refers to this string instead of copying it, so it must be a variable that
    // outlives the matcher.
    icu::UnicodeString input = fromUtf8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // matches() demands the whole input, so "model\n" fails even though "$" alone would accept it.
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

} // namespace talkwren::unicode
