/*
 * Checks the conversion between a toolkit's start and end offsets and a location with length in
 * UTF-16 units, both ways, and the length reported for an insertion. Offsets outside the text or
 * running backwards give nullopt and are not clamped.
 */
#include "core/Unicode.h"
#include "platform/linux/TextOffsets.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

TEST(TextOffsets, ConvertsToolkitOffsetsToUtf16Ranges) {
    // "a😀b😀c": code points a=0 😀=1 b=2 😀=3 c=4; UTF-16 units a=0 😀=1-2 b=3 😀=4-5 c=6.
    const auto text = unicode::toUtf16("a\U0001F600b\U0001F600c");
    struct Case {
        std::int64_t start, end;
        OffsetUnit unit;
        std::optional<TextRange> expected;
    };
    // Code points 2 to 4 cover b and the second emoji, which are units 3, 4 and 5: location 3,
    // length 3. An end equal to the text's length is allowed, so 5..5 gives the empty range at
    // unit 7, while 6..6 lies past the five code points.
    const Case cases[] = {
        {2, 4, OffsetUnit::codePoint, TextRange{3, 3}}, {0, 5, OffsetUnit::codePoint, TextRange{0, 7}},
        {5, 5, OffsetUnit::codePoint, TextRange{7, 0}}, {3, 3, OffsetUnit::codePoint, TextRange{4, 0}},
        {6, 6, OffsetUnit::codePoint, std::nullopt},    {3, 6, OffsetUnit::utf16, TextRange{3, 3}},
        {7, 7, OffsetUnit::utf16, TextRange{7, 0}},     {6, 8, OffsetUnit::utf16, std::nullopt},
        {4, 2, OffsetUnit::codePoint, std::nullopt},    {-1, 2, OffsetUnit::utf16, std::nullopt},
    };
    for (const auto& [start, end, unit, expected] : cases) {
        EXPECT_EQ(utf16Range(text, start, end, unit), expected)
            << start << ".." << end << (unit == OffsetUnit::utf16 ? " UTF-16" : " code points");
    }
}

TEST(TextOffsets, CountsALoneSurrogateAsOneCodePoint) {
    // With no low surrogate after it, the high one stands alone, so 1..3 covers it and b: two
    // units from location 1.
    const std::u16string broken{u'a', char16_t(0xD83D), u'b'};
    EXPECT_EQ(utf16Range(broken, 1, 3, OffsetUnit::codePoint), (TextRange{1, 2}));
}

TEST(TextOffsets, ConvertsUtf16RangesBackToToolkitOffsets) {
    // "a😀b😀c" as above.
    const auto text = unicode::toUtf16("a\U0001F600b\U0001F600c");
    struct Case {
        TextRange range;
        OffsetUnit unit;
        std::optional<std::pair<std::int64_t, std::int64_t>> expected;
    };
    // Two code points stand before unit 3 and two lie inside {3, 3}, giving 2 and 4. Counted in
    // UTF-16 the end is simply 3 + 3 = 6.
    const Case cases[] = {
        {{3, 3}, OffsetUnit::codePoint, std::pair(2, 4)},
        {{7, 0}, OffsetUnit::codePoint, std::pair(5, 5)},
        {{0, 7}, OffsetUnit::codePoint, std::pair(0, 5)},
        {{3, 3}, OffsetUnit::utf16, std::pair(3, 6)},
        // Inside an emoji, past the end, or reversed: no offsets.
        {{2, 1}, OffsetUnit::codePoint, std::nullopt},
        {{1, 1}, OffsetUnit::codePoint, std::nullopt},
        {{6, 2}, OffsetUnit::utf16, std::nullopt},
        {{-1, 1}, OffsetUnit::codePoint, std::nullopt},
    };
    for (const auto& [range, unit, expected] : cases) {
        EXPECT_EQ(toolkitOffsets(text, range, unit), expected)
            << range.location << "+" << range.length << (unit == OffsetUnit::utf16 ? " UTF-16" : " code points");
    }
}

TEST(TextOffsets, GivesTheInsertedLengthInTheUnitTheToolkitTakes) {
    // Seven code points: the emoji takes two UTF-16 units, making 8. In UTF-8 the ï takes two
    // bytes and the emoji four, making 5 + 2 + 4 = 11, so the codePoint unit means bytes here,
    // unlike in the range conversions.
    const std::string draft = "na\u00EFve \U0001F600";
    EXPECT_EQ(insertionLength(draft, OffsetUnit::utf16), 8);
    EXPECT_EQ(insertionLength(draft, OffsetUnit::codePoint), 11) << "bytes, as ATK's toolkits take it";
}

} // namespace
} // namespace talkwren
