/*
 * Checks that a draft goes into the captured field over the accessibility interface, and what
 * happens when it can't. A harness sets up a fake desktop, a test captures the field as a
 * Destination, may change the desktop, and then pastes into that Destination. If the place no
 * longer matches, nothing is inserted. If the field itself refuses, one paste key press may
 * follow, with the draft on the pasteboard for a while and the user's text put back afterwards.
 * The second field and the copied text "mine" show whether anything was touched by mistake.
 */
#include "EditorDesktop.h"

#include "core/TextRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace talkwren {
namespace {

// The editor's field captured on a desktop whose drafts go in over the accessibility interface,
// with something the user copied on the pasteboard.
struct InsertionHarness : EditorDesktop {
    // Runs before a test can capture a field, so the capture already takes place with
    // accessibility insertion chosen. "mine" is the marker the tests look for on the pasteboard at
    // the end.
    InsertionHarness() {
        services.insertion = Insertion::accessibility;
        platform.pasteboard->copyTextAsUser("mine");
    }

    // Expects the callback before paste returns: it writes into a local variable of this method,
    // and nothing here runs the main thread in between. If it did not run, the test is marked as
    // failed and goes on with a default result instead of reading an empty optional.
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

// A field's text and selection before the insertion, and the text it must hold after " world" goes
// in.
struct InsertionCase {
    const char* name;
    std::string text;
    TextRange selection;
    std::string expected;
};

TEST(AccessibleInsertion, PutsTheDraftAtTheCapturedCaretOrInPlaceOfTheCapturedSelectionAndNowhereElse) {
    // A range is a start and a length. {5, 6} in "Hello there" covers " there", so the draft takes
    // its place and gives "Hello world". The emoji counts as two units, as in UTF-16, so {2, 0} is
    // the caret between it and the exclamation mark.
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
        // The destination can still find its own draft after the insertion has changed the text it
        // captured.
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

// Each case changes one thing between the capture and the insertion: the focused field, the front
// program, the text or the caret. Any one of them is enough to refuse.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InsertionHarness harness;
        const auto destination = harness.captureField();
        ASSERT_TRUE(destination);
        c.meanwhile(harness);
        // Lets the work that the change queued on the main thread run first, so the insertion
        // meets a desktop that has settled.
        harness.platform.mainThread->runPending();

        const PasteResult result = harness.insert(*destination, " world");
        EXPECT_FALSE(result.posted);
        EXPECT_FALSE(result.refusal.empty());
        // The text left behind differs by case, "Hello" or "Hellox", so only the result of a
        // completed insertion is ruled out here.
        EXPECT_NE(harness.value(harness.field), "Hello world");
        EXPECT_EQ(harness.value(harness.otherField), "");
        EXPECT_EQ(harness.platform.pasteboard->plainText(), "mine");
        EXPECT_TRUE(harness.platform.keyPoster->pastes().empty()) << "no key press";
    }
}

// A field that refuses the insertion itself, captured on a desktop whose key poster can paste:
// the application pastes what the pasteboard holds at the key press into its field.
struct FallbackHarness : InsertionHarness {
    FallbackHarness() {
        // From here on the field turns down the draft over the accessibility interface, which is
        // what leads to the paste key press.
        field.refuseTextReplacement();
        // The application's own paste, which no refusal of the accessibility interface stops.
        platform.keyPoster->onPaste = [this](ProcessID) {
            // Reads the pasteboard, the text and the selection at the moment of the key press, as
            // an application would. If the draft were put on the pasteboard too late, or the
            // user's text put back too early, "mine" would land in the field.
            const auto pasted = TextReplacement::applying(
                platform.pasteboard->plainText().value_or(""), value(field).value_or(""),
                desktop.rangeAttribute(field.handle(), AXAttribute::selectedTextRange).value_or(TextRange{}));
            // A replacement that cannot be applied leaves a visible marker, so the comparison of
            // the text fails instead of passing unnoticed.
            field.setText(AXAttribute::value, pasted.value_or("(no paste)"));
        };
    }

    // Starts the insertion; its result once it has ended, with the read-back and the restore done.
    std::optional<PasteResult> insertOrPaste(Destination& destination, std::string_view text) {
        std::optional<PasteResult> result;
        destination.paste(text, [&](const PasteResult& ended) { result = ended; });
        // Unlike insert, this may have to wait: the fallback can finish in work queued on the main
        // thread, so that work runs before the result is looked at.
        platform.mainThread->runPending();
        // Only a posted paste has something to verify. The answer is ignored here, because the
        // tests compare the field's text themselves.
        if (result && result->posted) destination.verifyOnArrival(std::string(text), [](bool) {});
        // Moves the fake clock past the time a paste may take to fetch the draft. The user's
        // clipboard is expected back only after that, so checking it earlier could still find the
        // draft.
        platform.mainThread->advance(PasteDestination::fetchBound);
        return result;
    }
};

struct FallbackCase {
    const char* name;
    // What the desktop is like, or what happens after the capture.
    std::function<void(FallbackHarness&)> meanwhile;
    // Empty: pasted.
    std::string refusal;
    // The field's text at the end, whether or not something was pasted.
    std::string expectedText;
};

TEST(AccessibleInsertion, AFieldThatRefusesTheDraftGetsOnePasteKeyPressOnlyWhereItIsUnchangedAndTheKeyCanBePosted) {
    // The reasons that start with this text arise after the field was asked and refused. The two
    // cases where the focus or the text changed beforehand give only their own reason, because the
    // draft never got as far as the field.
    const std::string refusedByField = "the field did not take the draft";
    // With {2, 3} selected in "Hello", a paste replaces "llo" and gives "He world". A field that
    // deletes the selection and then refuses is left with "He"; pasting on top of that changed
    // text is ruled out, so "He" stays.
    const FallbackCase cases[] = {
        {"the key poster can post", [](FallbackHarness&) {}, "", "He world"},
        {"the desktop lets no program post keys", [](FallbackHarness& h) { h.platform.keyPoster->allowed = false; },
         refusedByField + ", and this desktop lets no program post the paste key press", "Hello"},
        {"the field took part of it",
         [](FallbackHarness& h) { h.field.refuseTextReplacement(FakeNode::Replacement::refusedAfterDeleting); },
         refusedByField + ", and it changed meanwhile: nothing is pasted", "He"},
        {"the focus moved before", [](FallbackHarness& h) { h.desktop.focus(h.otherField); },
         "the focus is no longer in the captured field", "Hello"},
        {"the user typed before", [](FallbackHarness& h) { h.field.setText(AXAttribute::value, "Hellox"); },
         "the focus is no longer in the captured field", "Hellox"},
        {"another window of the program has the keyboard",
         [](FallbackHarness& h) { h.platform.keyPoster->keyboardWindow = 2; },
         refusedByField + ", and the paste key press was not posted: the keyboard focus is no longer in the "
                          "captured window",
         "Hello"},
        {"another program holds the keyboard", [](FallbackHarness& h) { h.platform.secureInput->enabled = true; },
         refusedByField + ", and the paste key press was not posted: another program holds the keyboard", "Hello"},
        {"the user's clipboard cannot be read",
         [](FallbackHarness& h) { h.platform.pasteboard->makeUnreadable(std::string(FakePasteboard::plainTextType)); },
         refusedByField + ", and the paste key press was not posted: the clipboard could not be read", "Hello"},
        {"the key press fails", [](FallbackHarness& h) { h.platform.keyPoster->failsToPost = true; },
         refusedByField + ", and the paste key press was not posted: the paste key press could not be posted", "Hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FallbackHarness harness;
        // The part taken is the selection's.
        harness.field.setRange(AXAttribute::selectedTextRange, {2, 3});
        const auto destination = harness.captureField();
        ASSERT_TRUE(destination);
        c.meanwhile(harness);
        // Runs what the change set off, as it would have happened before the user's draft arrived.
        harness.platform.mainThread->runPending();

        const auto result = harness.insertOrPaste(*destination, " world");
        ASSERT_TRUE(result) << "the paste ended";
        // An empty refusal in the table stands for a paste, so it decides both the expected result
        // and the number of key presses below: one or none.
        EXPECT_EQ(result->posted, c.refusal.empty());
        EXPECT_EQ(result->refusal, c.refusal);
        EXPECT_EQ(harness.value(harness.field), c.expectedText);
        const auto& pastes = harness.platform.keyPoster->pastes();
        EXPECT_EQ(pastes.size(), c.refusal.empty() ? 1u : 0u);
        if (!pastes.empty()) {
            // The fake records the pasteboard at the key press. By now it holds "mine" again, so
            // reading it here could not show what was pasted.
            EXPECT_EQ(pastes[0].pasteboardText, " world") << "the draft, at the key press";
        }
        EXPECT_EQ(harness.value(harness.otherField), "");
        // Holds for the refused cases as well: a key press that fails after the draft was prepared
        // must not leave it on the clipboard.
        EXPECT_EQ(harness.platform.pasteboard->plainText(), "mine") << "the user's clipboard is back";
    }
}

} // namespace
} // namespace talkwren
