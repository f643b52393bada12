#include "EditorDesktop.h"

#include "services/ChatWindowDestination.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talkwren {
namespace {

using ::testing::IsEmpty;

const std::string plainText(FakePasteboard::plainTextType);

// What the user had copied: rich text with a plain-text form, and an image.
const std::vector<PasteboardItem> userItems{
    PasteboardItem{{{plainText, "mine"}, {"text/html", "<b>mine</b>"}}},
    PasteboardItem{{{"image/png", "\x89PNG"}}},
};

// The fake pasteboard with hooks into the moments between the paste's steps, where the user or
// another application may act, and a record of every contents it was given.
class ScriptedPasteboard final : public Pasteboard {
public:
    explicit ScriptedPasteboard(std::shared_ptr<FakePasteboard> pasteboard) : pasteboard_(std::move(pasteboard)) {}

    std::function<void()> afterSnapshot;
    // Runs once the paste has noted the change count of its draft.
    std::function<void()> afterDraftCounted;
    // setString() fails while writing items back still works.
    bool refusesText = false;
    // The snapshot is kept until answerRead() hands it over, as from a slow owner.
    bool answersLater = false;
    // Every contents written, in order.
    std::vector<std::vector<PasteboardItem>> written;

    void answerRead() { std::exchange(pendingAnswer_, nullptr)(); }

    std::int64_t changeCount() const override {
        const std::int64_t count = pasteboard_->changeCount();
        if (std::exchange(draftWritten_, false) && afterDraftCounted) afterDraftCounted();
        return count;
    }
    void readSnapshot(SnapshotHandler done) override {
        pasteboard_->readSnapshot([this, done = std::move(done)](std::optional<std::vector<PasteboardItem>> items) {
            pendingAnswer_ = [this, done, items = std::move(items)] {
                if (afterSnapshot) afterSnapshot();
                done(items);
            };
            if (!answersLater) answerRead();
        });
    }
    void clear() override {
        pasteboard_->clear();
        written.push_back(pasteboard_->items());
    }
    bool setString(std::string_view text) override {
        if (refusesText) return false;
        draftWritten_ = pasteboard_->setString(text);
        written.push_back(pasteboard_->items());
        return draftWritten_;
    }
    bool setTransientString(std::string_view text) override {
        if (refusesText) return false;
        draftWritten_ = pasteboard_->setTransientString(text);
        written.push_back(pasteboard_->items());
        return draftWritten_;
    }
    bool writeItems(const std::vector<PasteboardItem>& items) override {
        const bool done = pasteboard_->writeItems(items);
        written.push_back(pasteboard_->items());
        return done;
    }

private:
    std::shared_ptr<FakePasteboard> pasteboard_;
    mutable bool draftWritten_ = false;
    std::function<void()> pendingAnswer_;
};

// The editor's field captured, with the user's items on the scripted pasteboard.
struct PasteHarness : EditorDesktop {
    explicit PasteHarness(std::vector<PasteboardItem> items = userItems)
        : pasteboard(*platform.pasteboard), scripted(std::make_shared<ScriptedPasteboard>(platform.pasteboard)) {
        pasteboard.copyAsUser(std::move(items));
        services.pasteboard = scripted;
        destination = captureField();
    }

    void advance(double seconds) { platform.mainThread->advance(seconds); }

    // Starts the paste; its result once it has ended.
    const std::optional<PasteResult>& paste(std::string_view text) {
        destination->paste(text, [this](const PasteResult& ended) { result = ended; });
        return result;
    }
    bool pasted(std::string_view text) {
        paste(text);
        return result && result->posted;
    }

    FakePasteboard& pasteboard;
    std::shared_ptr<ScriptedPasteboard> scripted;
    std::unique_ptr<Destination> destination;
    std::optional<PasteResult> result;
};

TEST(GuardedPaste, PostsOnePasteOfTheDraftKeptOutOfClipboardHistories) {
    PasteHarness harness;
    harness.platform.keyPoster->onPaste = [&](ProcessID) {
        harness.field.setText(AXAttribute::value, "Hello" + harness.pasteboard.plainText().value_or(""));
    };

    EXPECT_TRUE(harness.pasted(" world"));
    ASSERT_EQ(harness.platform.keyPoster->pastes().size(), 1u);
    EXPECT_EQ(harness.platform.keyPoster->pastes()[0].pid, EditorDesktop::editorPid);
    EXPECT_EQ(harness.platform.keyPoster->pastes()[0].pasteboardText, " world");
    EXPECT_TRUE(harness.pasteboard.holdsTransientText()) << "kept out of clipboard histories";
    EXPECT_TRUE(harness.destination->verify(" world"));
}

// Any program may read the draft off the pasteboard; only the draft showing in the field tells
// that the pasting application has fetched it. Until then, or the fetch bound, the draft stays, and
// never less than its least time, which clipboard managers need to read it with its mark.
TEST(GuardedPaste, TheUserContentsComeBackOnceTheReadBackSeesTheDraftOrAtTheFetchBound) {
    struct RestoreCase {
        const char* name;
        // The field shows the draft at the key press.
        bool shown;
        // When a read-back starts after the paste; absent: none does.
        std::optional<double> readBackAt;
        double restoredAfter;
    };
    const RestoreCase cases[] = {
        {"the read-back sees the draft at once", true, 0.0, PasteDestination::leastDraftTime},
        {"the read-back sees the draft after its least time", true, 1.5, 1.5},
        {"no read-back", true, std::nullopt, PasteDestination::fetchBound},
        {"the read-back does not see the draft", false, 0.0, PasteDestination::fetchBound},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteHarness harness;
        if (c.shown) {
            harness.platform.keyPoster->onPaste = [&](ProcessID) {
                harness.field.setText(AXAttribute::value, "Hello" + harness.pasteboard.plainText().value_or(""));
            };
        }
        ASSERT_TRUE(harness.pasted(" world"));
        double elapsed = 0;
        if (c.readBackAt) {
            harness.advance(*c.readBackAt);
            elapsed = *c.readBackAt;
            harness.destination->verifyOnArrival(" world", [](bool) {});
        }
        if (c.restoredAfter > elapsed) {
            harness.advance(c.restoredAfter - elapsed - 0.001);
            EXPECT_EQ(harness.pasteboard.plainText(), " world");
            harness.advance(0.001);
        }
        EXPECT_EQ(harness.pasteboard.items(), userItems);
        harness.destination.reset();
        harness.advance(PasteDestination::fetchBound);
        EXPECT_EQ(harness.platform.mainThread->pendingCount(), 0u);
    }
}

TEST(GuardedPaste, TheDraftAndTheUserContentsEachReplaceTheOtherInOneChange) {
    PasteHarness harness;
    ASSERT_TRUE(harness.pasted("draft"));
    harness.advance(PasteDestination::fetchBound);
    const std::vector<PasteboardItem> draft{PasteboardItem{{{plainText, "draft"}}}};
    EXPECT_EQ(harness.scripted->written, (std::vector<std::vector<PasteboardItem>>{draft, userItems}))
        << "never empty in between";
}

TEST(GuardedPaste, AnEmptyPasteboardIsEmptyAgainAfterThePaste) {
    PasteHarness harness(std::vector<PasteboardItem>{});
    EXPECT_TRUE(harness.pasted("draft"));
    EXPECT_EQ(harness.pasteboard.plainText(), "draft");
    harness.advance(PasteDestination::fetchBound);
    EXPECT_THAT(harness.pasteboard.items(), IsEmpty());
}

TEST(GuardedPaste, LeavesAloneWhatTheUserCopiesBeforeTheRestore) {
    PasteHarness harness;
    ASSERT_TRUE(harness.pasted("draft"));
    harness.advance(0.5);
    harness.pasteboard.copyTextAsUser("newer");
    harness.advance(PasteDestination::fetchBound);
    EXPECT_EQ(harness.pasteboard.plainText(), "newer");
    EXPECT_EQ(harness.pasteboard.items().size(), 1u);
}

struct StopCase {
    const char* name;
    // The reason the paste gives.
    std::string refusal;
    std::function<void(PasteHarness&)> arrange;
    // The pasteboard was never written.
    bool untouched;
    // The text left on the pasteboard when someone else wrote meanwhile; absent: the user's items.
    std::optional<std::string> othersText;
};

TEST(GuardedPaste, EveryStopPostsNothingAndLeavesThePasteboardAsItWas) {
    const auto moveFocus = [](PasteHarness& h) { h.desktop.focus(h.otherField); };
    const std::string focusMoved = "the focus is no longer in the captured field";
    // A second window of the same program, which the accessibility focus does not show yet.
    const auto moveKeyboard = [](PasteHarness& h) { h.platform.keyPoster->keyboardWindow = 2; };
    const std::string keyboardMoved = "the keyboard focus is no longer in the captured window";
    const std::string pressed = "a key or mouse button was pressed during the paste";
    const StopCase cases[] = {
        {"the focus moved before the paste", focusMoved, moveFocus, true, std::nullopt},
        {"another window of the program had the keyboard before the paste", keyboardMoved, moveKeyboard, true,
         std::nullopt},
        {"another window of the program took the keyboard once the draft was on the pasteboard", keyboardMoved,
         [&](PasteHarness& h) { h.scripted->afterDraftCounted = [&h, moveKeyboard] { moveKeyboard(h); }; }, false,
         std::nullopt},
        {"the user clicked during the snapshot", pressed,
         [](PasteHarness& h) { h.scripted->afterSnapshot = [&h] { h.platform.keyPoster->userPresses(); }; }, true,
         std::nullopt},
        {"the user clicked once the draft was on the pasteboard", pressed,
         [](PasteHarness& h) { h.scripted->afterDraftCounted = [&h] { h.platform.keyPoster->userPresses(); }; }, false,
         std::nullopt},
        {"posting is not permitted", "posting key presses is not permitted",
         [](PasteHarness& h) { h.platform.keyPoster->allowed = false; }, true, std::nullopt},
        {"another program holds the keyboard", "another program holds the keyboard",
         [](PasteHarness& h) { h.platform.secureInput->enabled = true; }, true, std::nullopt},
        {"a type's data cannot be read", "the clipboard could not be read",
         [](PasteHarness& h) { h.pasteboard.makeUnreadable("image/png"); }, true, std::nullopt},
        {"someone copied during the snapshot", "the clipboard changed while it was read",
         [](PasteHarness& h) { h.scripted->afterSnapshot = [&h] { h.pasteboard.copyTextAsUser("theirs"); }; }, false,
         "theirs"},
        {"the focus moved during the snapshot", focusMoved,
         [&](PasteHarness& h) { h.scripted->afterSnapshot = [&h, moveFocus] { moveFocus(h); }; }, true, std::nullopt},
        {"the draft could not be written", "the draft could not be put on the clipboard",
         [](PasteHarness& h) { h.scripted->refusesText = true; }, false, std::nullopt},
        {"the focus moved once the draft was on the pasteboard", focusMoved,
         [&](PasteHarness& h) { h.scripted->afterDraftCounted = [&h, moveFocus] { moveFocus(h); }; }, false,
         std::nullopt},
        {"a keyboard grab began once the draft was on the pasteboard", "another program holds the keyboard",
         [](PasteHarness& h) { h.scripted->afterDraftCounted = [&h] { h.platform.secureInput->enabled = true; }; },
         false, std::nullopt},
        {"the focus moved and someone else wrote meanwhile", focusMoved,
         [&](PasteHarness& h) {
             h.scripted->afterDraftCounted = [&h, moveFocus] {
                 h.pasteboard.copyTextAsUser("theirs");
                 moveFocus(h);
             };
         },
         false, "theirs"},
        {"the key press could not be posted", "the paste key press could not be posted",
         [](PasteHarness& h) { h.platform.keyPoster->failsToPost = true; }, false, std::nullopt},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteHarness harness;
        c.arrange(harness);
        const std::int64_t changeCount = harness.pasteboard.changeCount();

        const auto result = harness.paste("draft");
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->posted);
        EXPECT_EQ(result->refusal, c.refusal);
        EXPECT_THAT(harness.platform.keyPoster->pastes(), IsEmpty());
        if (c.untouched) {
            EXPECT_EQ(harness.pasteboard.changeCount(), changeCount);
        }
        // Nothing is restored later either.
        harness.advance(PasteDestination::fetchBound);
        if (c.othersText) {
            EXPECT_EQ(harness.pasteboard.plainText(), c.othersText);
        } else {
            EXPECT_EQ(harness.pasteboard.items(), userItems);
        }
    }
}

// The user still holds a modifier (the shortcut's, or Alt while switching windows) when the draft
// is ready: the paste waits without blocking and checks everything again once it is let go.
TEST(GuardedPaste, WaitsForHeldModifiersAndChecksThePlaceAfterTheWait) {
    struct WaitCase {
        const char* name;
        // What happens 0.2 s into the wait, before the modifiers are let go.
        std::function<void(PasteHarness&)> meanwhile;
        double releasedAfter;
        std::optional<std::string> refusal;
    };
    const WaitCase cases[] = {
        {"nothing changes", [](PasteHarness&) {}, 0.3, std::nullopt},
        {"the focus moves to another field", [](PasteHarness& h) { h.desktop.focus(h.otherField); }, 0.3,
         "the focus is no longer in the captured field"},
        {"a menu takes the keyboard", [](PasteHarness& h) { h.platform.secureInput->enabled = true; }, 0.3,
         "another program holds the keyboard"},
        {"the user clicks", [](PasteHarness& h) { h.platform.keyPoster->userPresses(); }, 0.3,
         "a key or mouse button was pressed during the paste"},
        {"another window of the program takes the keyboard",
         [](PasteHarness& h) { h.platform.keyPoster->keyboardWindow = 2; }, 0.3,
         "the keyboard focus is no longer in the captured window"},
        {"the modifiers stay held too long", [](PasteHarness&) {}, 0.6, "a modifier key is still held"},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteHarness harness;
        harness.platform.keyPoster->holdsModifiers = true;
        const std::int64_t changeCount = harness.pasteboard.changeCount();
        EXPECT_FALSE(harness.paste("draft")) << "waits";
        harness.advance(0.2);
        c.meanwhile(harness);
        EXPECT_EQ(harness.pasteboard.changeCount(), changeCount) << "the clipboard is untouched while waiting";
        harness.advance(c.releasedAfter - 0.2);
        harness.platform.keyPoster->holdsModifiers = false;
        harness.advance(PasteDestination::modifierPollInterval);
        ASSERT_TRUE(harness.result);
        EXPECT_EQ(harness.result->posted, !c.refusal);
        EXPECT_EQ(harness.platform.keyPoster->pastes().size(), c.refusal ? 0u : 1u);
        if (c.refusal) {
            EXPECT_EQ(harness.result->refusal, *c.refusal);
            EXPECT_EQ(harness.pasteboard.items(), userItems);
        }
    }
}

TEST(GuardedPaste, ADestinationDroppedDuringAWaitEndsThePasteUntouched) {
    struct DropCase {
        const char* name;
        std::function<void(PasteHarness&)> arrange;
        // Ends the wait once the destination is gone.
        std::function<void(PasteHarness&)> endWait;
    };
    const DropCase cases[] = {
        {"for held modifiers", [](PasteHarness& h) { h.platform.keyPoster->holdsModifiers = true; },
         [](PasteHarness& h) { h.platform.keyPoster->holdsModifiers = false; }},
        {"for the clipboard", [](PasteHarness& h) { h.scripted->answersLater = true; },
         [](PasteHarness& h) { h.scripted->answerRead(); }},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteHarness harness;
        c.arrange(harness);
        const std::int64_t changeCount = harness.pasteboard.changeCount();
        harness.paste("draft");
        harness.advance(0.1);
        harness.destination.reset();
        c.endWait(harness);
        harness.advance(1.0);
        EXPECT_FALSE(harness.result);
        EXPECT_THAT(harness.platform.keyPoster->pastes(), IsEmpty());
        EXPECT_EQ(harness.pasteboard.changeCount(), changeCount);
        EXPECT_EQ(harness.platform.mainThread->pendingCount(), 0u);
    }
}

TEST(GuardedPaste, PastesIntoAChatWindowOnlyWhileItIsInFrontAndKeyboardEntryIsOpen) {
    constexpr ProcessID chatPid = 9;
    EditorDesktop desk;
    desk.desktop.activate(desk.desktop.addApplication(
        chatPid, std::string(ChatWindowDestination::chatApplicationBundleIdentifier), "Chat"));
    desk.platform.windowList->windows = {{0, chatPid, 77}};
    ChatWindowDestination chatWindow(desk.services, chatPid, 77);

    std::vector<PasteResult> results;
    const auto record = [&](const PasteResult& result) { results.push_back(result); };
    desk.platform.secureInput->enabled = true;
    chatWindow.paste("draft", record);
    desk.platform.secureInput->enabled = false;
    chatWindow.paste("draft", record);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].posted);
    EXPECT_TRUE(results[1].posted);
    ASSERT_EQ(desk.platform.keyPoster->pastes().size(), 1u);
    EXPECT_EQ(desk.platform.keyPoster->pastes()[0].pid, chatPid);
}

} // namespace
} // namespace talkwren
