#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/QtMainThread.h"
#include "platform/linux/XDisplay.h"
#include "platform/linux/XTestKeyPoster.h"
#include "platform/linux/QtPasteboard.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

class PasteboardOnTheDesktop : public testing::Test {
protected:
    std::shared_ptr<QtMainThread> mainThread = std::make_shared<QtMainThread>();
    std::shared_ptr<OwnInput> ownInput = std::make_shared<OwnInput>();
    QtPasteboard pasteboard{ownInput, mainThread};
    AtspiAccessibility accessibility{x11::XDisplay::open(), mainThread};
    SyntheticUser user;
};

std::optional<std::string> dataOf(const std::vector<PasteboardItem>& items, std::string_view type) {
    if (items.empty()) return std::nullopt;
    for (const auto& representation : items.front().representations) {
        if (representation.type == type) return representation.data;
    }
    return std::nullopt;
}

bool listsBookkeeping(const std::vector<PasteboardItem>& items) {
    for (const auto& item : items) {
        for (const auto& representation : item.representations) {
            for (const char* target : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"}) {
                if (representation.type == target) return true;
            }
        }
    }
    return false;
}

TEST_F(PasteboardOnTheDesktop, CountsEveryChangeOnceWhoeverMakesIt) {
    const auto start = pasteboard.changeCount();
    ASSERT_TRUE(pasteboard.setString("own text"));
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasteboard.changeCount(), start + 1) << "the server's report of the own change counts no more";
    const auto own = pasteboard.snapshot();
    ASSERT_TRUE(own);
    EXPECT_EQ(dataOf(*own, "text/plain"), "own text");

    // Another application copies.
    const auto editor = mousepad("copied by mousepad");
    ASSERT_TRUE(waitUntil([&] {
        const auto field = accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
        return field && accessibility.processIdentifier(*field) == editor->pid();
    }));
    const auto beforeCopy = pasteboard.changeCount();
    user.tap(XK_a, {XK_Control_L});
    user.tap(XK_c, {XK_Control_L});
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() != beforeCopy; }));
    const auto copied = pasteboard.snapshot();
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->size(), 1u);
    EXPECT_EQ(dataOf(*copied, "text/plain"), "copied by mousepad");
    EXPECT_FALSE(listsBookkeeping(*copied));

    // Written back as it was, then cleared.
    const auto beforeRestore = pasteboard.changeCount();
    ASSERT_TRUE(pasteboard.writeItems(*copied));
    EXPECT_EQ(pasteboard.changeCount(), beforeRestore + 1);
    EXPECT_EQ(dataOf(pasteboard.snapshot().value(), "text/plain"), "copied by mousepad");
    pasteboard.clear();
    EXPECT_EQ(pasteboard.changeCount(), beforeRestore + 2);
    EXPECT_EQ(pasteboard.snapshot(), std::vector<PasteboardItem>{});
}

std::vector<PasteboardItem> textItem(const std::string& text) {
    return {PasteboardItem{{{"text/plain", text}}}};
}

TEST_F(PasteboardOnTheDesktop, RestoresOnlyOnceThePastedTextWasFetched) {
    const auto editor = testEditor("field", "", 0, 0);
    std::optional<AccessibleElement> field;
    ASSERT_TRUE(waitUntil([&] {
        field = accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
        return field && accessibility.processIdentifier(*field) == editor->pid();
    }));
    XTestKeyPoster poster(x11::XDisplay::open(), ownInput, mainThread);
    ASSERT_TRUE(pasteboard.setString("draft"));
    ASSERT_TRUE(poster.postPaste(editor->pid()));
    // Restored at once, before the editor could have fetched the draft: it still pastes the draft.
    ASSERT_TRUE(pasteboard.writeItems(textItem("the user's text")));
    ASSERT_TRUE(waitUntil([&] { return accessibility.textAttribute(*field, AXAttribute::value) == "draft"; }));
    EXPECT_TRUE(waitUntil([&] { return dataOf(pasteboard.snapshot().value(), "text/plain") == "the user's text"; }));
}

TEST_F(PasteboardOnTheDesktop, RestoresAtOnceWhenNothingWasPastedAndGivesUpWaitingForAFetch) {
    ASSERT_TRUE(pasteboard.setString("draft"));
    ASSERT_TRUE(pasteboard.writeItems(textItem("restored at once")));
    EXPECT_EQ(dataOf(pasteboard.snapshot().value(), "text/plain"), "restored at once");

    // A paste chord that no application answers: the restore waits, but not for ever.
    ASSERT_TRUE(pasteboard.setString("draft"));
    ownInput->pasteChordPosted({}, mainThread->now());
    ASSERT_TRUE(pasteboard.writeItems(textItem("restored later")));
    EXPECT_EQ(dataOf(pasteboard.snapshot().value(), "text/plain"), "draft");
    EXPECT_TRUE(waitUntil([&] { return dataOf(pasteboard.snapshot().value(), "text/plain") == "restored later"; },
                          std::chrono::milliseconds(static_cast<int>(QtPasteboard::fetchWait * 1000) + 2000)));
}

} // namespace
} // namespace talkwren::desktop
