#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/QtMainThread.h"
#include "platform/linux/QtPasteboard.h"
#include "platform/linux/XDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

using ::testing::UnorderedElementsAre;

class PasteboardOnTheDesktop : public testing::Test {
protected:
    std::shared_ptr<QtMainThread> mainThread = std::make_shared<QtMainThread>();
    QtPasteboard pasteboard{mainThread};
    AtspiAccessibility accessibility{x11::XDisplay::open(), mainThread};
    SyntheticUser user;

    // Selects everything in the editor once it has the focus, copies it as its user would, and reads
    // the clipboard back; absent when the editor never took the focus or the copy never came.
    std::optional<std::vector<PasteboardItem>> copyAll(const Program& editor) {
        const bool focused = waitUntil([&] {
            const auto field =
                accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
            return field && accessibility.processIdentifier(*field) == editor.pid();
        });
        if (!focused) return std::nullopt;
        const auto beforeCopy = pasteboard.changeCount();
        user.tap(XK_a, {XK_Control_L});
        user.tap(XK_c, {XK_Control_L});
        if (!waitUntil([&] { return pasteboard.changeCount() != beforeCopy; })) return std::nullopt;
        return snapshotOf(pasteboard);
    }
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
    const auto own = snapshotOf(pasteboard);
    ASSERT_TRUE(own);
    EXPECT_EQ(dataOf(*own, "text/plain"), "own text");

    // Another application copies.
    const auto editor = mousepad("copied by mousepad");
    const auto copied = copyAll(*editor);
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->size(), 1u);
    EXPECT_EQ(dataOf(*copied, "text/plain"), "copied by mousepad");
    EXPECT_FALSE(listsBookkeeping(*copied));
    // Its plain text once, from the best of its text targets; its other types as it names them.
    std::vector<std::string> types;
    for (const auto& representation : copied->front().representations) types.push_back(representation.type);
    EXPECT_THAT(types, UnorderedElementsAre("GTK_TEXT_BUFFER_CONTENTS", "application/x-gtk-text-buffer-rich-text",
                                            "text/plain", "COMPOUND_TEXT", "text/plain;charset=utf-8"));

    // Written back as it was, then cleared.
    const auto beforeRestore = pasteboard.changeCount();
    ASSERT_TRUE(pasteboard.writeItems(*copied));
    EXPECT_EQ(pasteboard.changeCount(), beforeRestore + 1);
    EXPECT_EQ(clipboardText(pasteboard), "copied by mousepad");
    pasteboard.clear();
    EXPECT_EQ(pasteboard.changeCount(), beforeRestore + 2);
    EXPECT_EQ(snapshotOf(pasteboard), std::vector<PasteboardItem>{});
}

TEST_F(PasteboardOnTheDesktop, ReadsALargeClipboardThatComesInParts) {
    // GTK hands over more than 256 KiB in parts.
    std::string large;
    while (large.size() < 300'000) large += "a line of a long letter\n";
    const auto editor = mousepad(large);
    const auto copied = copyAll(*editor);
    ASSERT_TRUE(copied);
    EXPECT_EQ(dataOf(*copied, "text/plain"), large);
}

// A program that holds the clipboard but hangs (here stopped) never answers: its clipboard is
// unreadable, not empty, and reading it neither blocks the main thread nor changes it.
TEST_F(PasteboardOnTheDesktop, AHungOwnersClipboardIsUnreadableWithinTheBoundAndTheMainThreadRunsOn) {
    const auto owner = clipboardOwner(QStringLiteral("the hung program's text"));
    ASSERT_TRUE(waitUntil([&] { return clipboardText(pasteboard) == "the hung program's text"; }));
    owner->suspend();

    expectUnreadableWithinTheBound(pasteboard, *mainThread, QtPasteboard::readBound);

    // The resumed program answers the reads that waited for it first.
    owner->resume();
    EXPECT_TRUE(waitUntil([&] { return clipboardText(pasteboard) == "the hung program's text"; }));
}

} // namespace
} // namespace talkwren::desktop
