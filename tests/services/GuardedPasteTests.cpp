#include "EditorDesktop.h"

#include "services/ChatWindowDestination.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
// another application may act.
class ScriptedPasteboard final : public Pasteboard {
public:
    explicit ScriptedPasteboard(std::shared_ptr<FakePasteboard> pasteboard) : pasteboard_(std::move(pasteboard)) {}

    std::function<void()> afterSnapshot;
    // Runs once the paste has noted the change count of its draft.
    std::function<void()> afterDraftCounted;
    // setString() fails while writing items back still works.
    bool refusesText = false;

    std::int64_t changeCount() const override {
        const std::int64_t count = pasteboard_->changeCount();
        if (std::exchange(draftWritten_, false) && afterDraftCounted) afterDraftCounted();
        return count;
    }
    std::optional<std::vector<PasteboardItem>> snapshot() const override {
        auto items = pasteboard_->snapshot();
        if (afterSnapshot) afterSnapshot();
        return items;
    }
    void clear() override { pasteboard_->clear(); }
    bool setString(std::string_view text) override {
        if (refusesText) return false;
        draftWritten_ = pasteboard_->setString(text);
        return draftWritten_;
    }
    bool writeItems(const std::vector<PasteboardItem>& items) override { return pasteboard_->writeItems(items); }

private:
    std::shared_ptr<FakePasteboard> pasteboard_;
    mutable bool draftWritten_ = false;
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

    FakePasteboard& pasteboard;
    std::shared_ptr<ScriptedPasteboard> scripted;
    std::unique_ptr<Destination> destination;
};

TEST(GuardedPaste, PostsOnePasteAndPutsTheUserContentsBackOneSecondLater) {
    PasteHarness harness;
    harness.platform.keyPoster->onPaste = [&](ProcessID) {
        harness.field.setText(AXAttribute::value, "Hello" + harness.pasteboard.plainText().value_or(""));
    };

    EXPECT_TRUE(harness.destination->paste(" world"));
    ASSERT_EQ(harness.platform.keyPoster->pastes().size(), 1u);
    EXPECT_EQ(harness.platform.keyPoster->pastes()[0].pid, EditorDesktop::editorPid);
    EXPECT_EQ(harness.platform.keyPoster->pastes()[0].pasteboardText, " world");
    EXPECT_TRUE(harness.destination->verify(" world"));

    harness.advance(0.999);
    EXPECT_EQ(harness.pasteboard.plainText(), " world");
    harness.advance(0.001);
    EXPECT_EQ(harness.pasteboard.items(), userItems);
    EXPECT_EQ(harness.platform.mainThread->pendingCount(), 0u);
}

TEST(GuardedPaste, AnEmptyPasteboardIsEmptyAgainAfterThePaste) {
    PasteHarness harness(std::vector<PasteboardItem>{});
    EXPECT_TRUE(harness.destination->paste("draft"));
    EXPECT_EQ(harness.pasteboard.plainText(), "draft");
    harness.advance(1.0);
    EXPECT_THAT(harness.pasteboard.items(), IsEmpty());
}

TEST(GuardedPaste, LeavesAloneWhatTheUserCopiesWithinTheSecond) {
    PasteHarness harness;
    ASSERT_TRUE(harness.destination->paste("draft"));
    harness.advance(0.5);
    harness.pasteboard.copyTextAsUser("newer");
    harness.advance(1.0);
    EXPECT_EQ(harness.pasteboard.plainText(), "newer");
    EXPECT_EQ(harness.pasteboard.items().size(), 1u);
}

struct StopCase {
    const char* name;
    std::function<void(PasteHarness&)> arrange;
    // The pasteboard was never written.
    bool untouched;
    // The text left on the pasteboard when someone else wrote meanwhile; absent: the user's items.
    std::optional<std::string> othersText;
};

TEST(GuardedPaste, EveryStopPostsNothingAndLeavesThePasteboardAsItWas) {
    const auto moveFocus = [](PasteHarness& h) { h.desktop.focus(h.otherField); };
    const StopCase cases[] = {
        {"the focus moved before the paste", moveFocus, true, std::nullopt},
        {"posting is not permitted", [](PasteHarness& h) { h.platform.keyPoster->allowed = false; }, true,
         std::nullopt},
        {"a type's data cannot be read", [](PasteHarness& h) { h.pasteboard.makeUnreadable("image/png"); }, true,
         std::nullopt},
        {"someone copied during the snapshot",
         [](PasteHarness& h) { h.scripted->afterSnapshot = [&h] { h.pasteboard.copyTextAsUser("theirs"); }; }, false,
         "theirs"},
        {"the focus moved during the snapshot",
         [&](PasteHarness& h) { h.scripted->afterSnapshot = [&h, moveFocus] { moveFocus(h); }; }, true, std::nullopt},
        {"the draft could not be written", [](PasteHarness& h) { h.scripted->refusesText = true; }, false,
         std::nullopt},
        {"the focus moved once the draft was on the pasteboard",
         [&](PasteHarness& h) { h.scripted->afterDraftCounted = [&h, moveFocus] { moveFocus(h); }; }, false,
         std::nullopt},
        {"the focus moved and someone else wrote meanwhile",
         [&](PasteHarness& h) {
             h.scripted->afterDraftCounted = [&h, moveFocus] {
                 h.pasteboard.copyTextAsUser("theirs");
                 moveFocus(h);
             };
         },
         false, "theirs"},
        {"the key press could not be posted", [](PasteHarness& h) { h.platform.keyPoster->failsToPost = true; }, false,
         std::nullopt},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteHarness harness;
        c.arrange(harness);
        const std::int64_t changeCount = harness.pasteboard.changeCount();

        EXPECT_FALSE(harness.destination->paste("draft"));
        EXPECT_THAT(harness.platform.keyPoster->pastes(), IsEmpty());
        if (c.untouched) {
            EXPECT_EQ(harness.pasteboard.changeCount(), changeCount);
        }
        // Nothing is restored later either.
        harness.advance(2.0);
        if (c.othersText) {
            EXPECT_EQ(harness.pasteboard.plainText(), c.othersText);
        } else {
            EXPECT_EQ(harness.pasteboard.items(), userItems);
        }
    }
}

TEST(GuardedPaste, PastesIntoAChatWindowOnlyWhileItIsInFrontAndKeyboardEntryIsOpen) {
    constexpr ProcessID chatPid = 9;
    EditorDesktop desk;
    desk.desktop.activate(desk.desktop.addApplication(chatPid, std::string(ChatWindowDestination::chatApplicationBundleIdentifier), "Chat"));
    desk.platform.windowList->windows = {{0, chatPid, 77}};
    ChatWindowDestination chatWindow(desk.services, chatPid, 77);

    desk.platform.secureInput->enabled = true;
    EXPECT_FALSE(chatWindow.paste("draft"));
    desk.platform.secureInput->enabled = false;
    EXPECT_TRUE(chatWindow.paste("draft"));
    ASSERT_EQ(desk.platform.keyPoster->pastes().size(), 1u);
    EXPECT_EQ(desk.platform.keyPoster->pastes()[0].pid, chatPid);
}

} // namespace
} // namespace talkwren
