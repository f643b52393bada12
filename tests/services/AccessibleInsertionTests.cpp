#include "EditorDesktop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace talkwren {
namespace {

// The editor's field captured on a desktop whose drafts go in over the accessibility interface,
// with something the user copied on the pasteboard.
struct InsertionHarness : EditorDesktop {
    InsertionHarness() {
        services.insertion = Insertion::accessibility;
        platform.pasteboard->copyTextAsUser("mine");
    }

    PasteResult insert(Destination& destination, std::string_view text) {
        std::optional<PasteResult> result;
        destination.paste(text, [&](const PasteResult& ended) { result = ended; });
        EXPECT_TRUE(result) << "the insertion does not wait";
        return result.value_or(PasteResult{});
    }

    std::optional<std::string> value(const FakeElement& element) const {
        return desktop.textAttribute(element.handle(), AXAttribute::value);
    }
};

struct InsertionCase {
    const char* name;
    std::string text;
    TextRange selection;
    std::string expected;
};

TEST(AccessibleInsertion, PutsTheDraftAtTheCapturedCaretOrInPlaceOfTheCapturedSelectionAndNowhereElse) {
    const InsertionCase cases[] = {
        {"caret at the end", "Hello", {5, 0}, "Hello world"},
        {"caret inside", "Hello", {2, 0}, "He worldllo"},
        {"selection replaced", "Hello there", {5, 6}, "Hello world"},
        {"after an emoji", "\U0001F600!", {2, 0}, "\U0001F600 world!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InsertionHarness harness;
        harness.field.setText(AXAttribute::value, c.text).setRange(AXAttribute::selectedTextRange, c.selection);
        const auto destination = harness.captureField();
        ASSERT_TRUE(destination);

        const PasteResult result = harness.insert(*destination, " world");
        EXPECT_TRUE(result.posted) << result.refusal;
        EXPECT_EQ(harness.value(harness.field), c.expected);
        EXPECT_EQ(harness.value(harness.otherField), "");
        EXPECT_TRUE(destination->verify(" world"));
        EXPECT_TRUE(harness.platform.keyPoster->pastes().empty()) << "no key press";
        EXPECT_EQ(harness.platform.pasteboard->plainText(), "mine") << "the pasteboard is not touched";
    }
}

struct RefusalCase {
    const char* name;
    // What happens between the capture and the insertion.
    std::function<void(InsertionHarness&)> meanwhile;
};

TEST(AccessibleInsertion, InsertsNothingOnceThePlaceNoLongerMatchesOrDoesNotTakeTheDraft) {
    const RefusalCase cases[] = {
        {"the focus moved to the other field", [](InsertionHarness& h) { h.desktop.focus(h.otherField); }},
        {"another program came to the front",
         [](InsertionHarness& h) {
             auto other = h.desktop.addApplication(77, "org.example.Other", "Other");
             h.desktop.focus(other.addWindow().addTextField("", {0, 0}));
         }},
        {"the user typed", [](InsertionHarness& h) { h.field.setText(AXAttribute::value, "Hellox"); }},
        {"the caret moved",
         [](InsertionHarness& h) {
             h.field.setRange(AXAttribute::selectedTextRange, {1, 0});
         }},
        {"the field does not take insertions",
         [](InsertionHarness& h) { h.field.setSettable(AXAttribute::value, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InsertionHarness harness;
        const auto destination = harness.captureField();
        ASSERT_TRUE(destination);
        c.meanwhile(harness);
        harness.platform.mainThread->runPending();

        const PasteResult result = harness.insert(*destination, " world");
        EXPECT_FALSE(result.posted);
        EXPECT_FALSE(result.refusal.empty());
        EXPECT_NE(harness.value(harness.field), "Hello world");
        EXPECT_EQ(harness.value(harness.otherField), "");
        EXPECT_EQ(harness.platform.pasteboard->plainText(), "mine");
    }
}

} // namespace
} // namespace talkwren
