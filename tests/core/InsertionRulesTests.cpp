/*
 * Checks the rules that decide whether text may go into a destination and what the text then
 * becomes. The gate tests drive one object through a sequence of calls, because each answer
 * depends on earlier claims and reasons. The other tests run tables of cases through functions
 * that get their input as arguments, and a failing row prints its input or name.
 */
#include "core/InsertionGate.h"
#include "core/TextRules.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

TEST(InsertionGate, FirstReasonWins) {
    InsertionGate gate;
    EXPECT_EQ(gate.reason(), std::nullopt);
    EXPECT_FALSE(gate.attempted());
    gate.invalidate("A");
    gate.invalidate("B");
    EXPECT_EQ(gate.reason(), "A");
}

// A refused second claim does not close the gate: it returns false, yet reason() stays empty.
TEST(InsertionGate, AllowsExactlyOneAttemptWhileOpenAndMatching) {
    InsertionGate gate;
    EXPECT_TRUE(gate.claimAttempt(true));
    EXPECT_TRUE(gate.attempted());
    EXPECT_FALSE(gate.claimAttempt(true));
    EXPECT_EQ(gate.reason(), std::nullopt);
}

// On a fresh gate a mismatch records a reason without counting as an attempt, and a later match no
// longer helps. A gate already closed with "A" keeps that reason. After a successful claim a
// mismatch still records its reason, while attempted() stays true.
TEST(InsertionGate, AMismatchClosesTheGateForGood) {
    InsertionGate fresh;
    EXPECT_FALSE(fresh.claimAttempt(false));
    EXPECT_EQ(fresh.reason(), "Destination changed");
    EXPECT_FALSE(fresh.claimAttempt(true));
    EXPECT_FALSE(fresh.attempted());

    InsertionGate closed;
    closed.invalidate("A");
    EXPECT_FALSE(closed.claimAttempt(false));
    EXPECT_FALSE(closed.claimAttempt(true));
    EXPECT_EQ(closed.reason(), "A");

    InsertionGate claimed;
    ASSERT_TRUE(claimed.claimAttempt(true));
    EXPECT_FALSE(claimed.claimAttempt(false));
    EXPECT_EQ(claimed.reason(), "Destination changed");
    EXPECT_TRUE(claimed.attempted());
}

struct ReplacementCase {
    std::string text;
    TextRange range;
    const char* replacement;
    std::optional<std::string> expected;
};

// Locations and lengths count UTF-16 units, and a range may end at the end of the text but not
// past it. For "abc", {3, 0} appends, while {2, 2} would end at 4 and is refused. The emoji takes
// units 0 and 1, so {2, 1} removes just the b after it.
TEST(TextReplacement, ReplacesUtf16RangesAndRejectsRangesOutsideTheText) {
    const std::string emoji = "\xF0\x9F\x98\x80"; // one code point, two UTF-16 units
    const ReplacementCase cases[] = {
        {"abc", {3, 0}, "X", "abcX"},
        {"abc", {4, 0}, "X", std::nullopt},
        {"abc", {1, 2}, "X", "aX"},
        {"abc", {TextRange::notFound, 0}, "X", std::nullopt},
        {"abc", {0, 3}, "", ""},
        {"abc", {0, 0}, "X", "Xabc"},
        {"abc", {2, 2}, "X", std::nullopt},
        {"abc", {-1, 1}, "X", std::nullopt},
        {"abc", {1, -1}, "X", std::nullopt},
        {"abc", {1, TextRange::notFound}, "X", std::nullopt},
        {"", {0, 0}, "X", "X"},
        {"", {0, 1}, "X", std::nullopt},
        {emoji + "b", {2, 0}, "X", emoji + "Xb"},
        {emoji + "b", {2, 1}, "", emoji},
        {emoji + "b", {0, 2}, "é", "éb"},
        {emoji + "b", {3, 0}, "X", emoji + "bX"},
        {emoji + "b", {4, 0}, "X", std::nullopt},
    };
    for (const ReplacementCase& c : cases) {
        EXPECT_EQ(TextReplacement::applying(c.replacement, c.text, c.range), c.expected)
            << c.text << " at " << c.range.location << "," << c.range.length;
    }
}

struct RedundancyCase {
    const char* name;
    std::optional<std::string> original;
    std::optional<TextRange> originalRange;
    std::optional<std::string> current;
    std::optional<TextRange> currentRange;
    bool destinationMatches;
    bool redundant;
};

// Equal values on both sides are not enough: {4, 2} in "hello" would end at 6, past its 5 units,
// so identical snapshots still do not count as redundant. Neither do snapshots that lack a text or
// a range.
TEST(SelectionNotification, IsRedundantOnlyWhenNothingChanged) {
    // These differ in bytes and in length, 4 units against 5, and {4, 0} fits both, so the case
    // passes only if texts are compared by canonical equivalence.
    const std::string composed = "caf\xC3\xA9";    // é as one code point
    const std::string decomposed = "cafe\xCC\x81"; // e + combining acute
    const RedundancyCase cases[] = {
        {"unchanged", "hello", TextRange{5, 0}, "hello", TextRange{5, 0}, true, true},
        {"destinationChanged", "hello", TextRange{5, 0}, "hello", TextRange{5, 0}, false, false},
        {"rangePastEnd", "hello", TextRange{4, 2}, "hello", TextRange{4, 2}, true, false},
        {"notFoundRange", "hello", TextRange{TextRange::notFound, 0}, "hello", TextRange{TextRange::notFound, 0}, true,
         false},
        {"otherLength", "hello", TextRange{1, 0}, "hello", TextRange{1, 2}, true, false},
        {"otherLocation", "hello", TextRange{1, 0}, "hello", TextRange{2, 0}, true, false},
        {"textChanged", "hello", TextRange{1, 0}, "hallo", TextRange{1, 0}, true, false},
        {"originalAbsent", std::nullopt, TextRange{0, 0}, "hello", TextRange{0, 0}, true, false},
        {"originalRangeAbsent", "hello", std::nullopt, "hello", TextRange{0, 0}, true, false},
        {"currentAbsent", "hello", TextRange{0, 0}, std::nullopt, TextRange{0, 0}, true, false},
        {"currentRangeAbsent", "hello", TextRange{0, 0}, "hello", std::nullopt, true, false},
        {"canonicallyEquivalent", composed, TextRange{4, 0}, decomposed, TextRange{4, 0}, true, true},
        {"selectionOfWholeText", "hello", TextRange{0, 5}, "hello", TextRange{0, 5}, true, true},
    };
    for (const RedundancyCase& c : cases) {
        EXPECT_EQ(SelectionNotification::isRedundant(c.original, c.originalRange, c.current, c.currentRange,
                                                     c.destinationMatches),
                  c.redundant)
            << c.name;
    }
}

// The flags are selection first, then string value. AXTextField passes with both false, AXComboBox
// passes on a string alone, and AXWebArea needs both. Roles are case-sensitive, so axtextfield
// gets no special treatment.
TEST(TextDestination, AcceptsTextFieldsAlwaysAndOtherElementsWithTextValues) {
    const std::tuple<const char*, bool, bool, bool> cases[] = {
        {"AXTextField", false, false, true}, {"AXTextArea", false, false, true},   {"AXComboBox", false, true, true},
        {"AXComboBox", true, false, false},  {"AXWebArea", true, true, true},      {"AXWebArea", false, true, false},
        {"AXGroup", true, false, false},     {"axtextfield", false, false, false}, {"", true, true, true},
    };
    for (const auto& [role, hasSelection, hasString, accepted] : cases) {
        EXPECT_EQ(TextDestination::acceptsWritableValue(role, hasSelection, hasString), accepted)
            << role << " selection=" << hasSelection << " string=" << hasString;
    }
}

} // namespace
} // namespace talkwren
