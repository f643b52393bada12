#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "services/Destination.h"
#include "services/Failure.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

class GuardedPasteOnTheDesktop : public testing::Test {
protected:
    PlatformServices services = makePlatformServices();
    SyntheticUser user;

    // The focused field once the program is in front and its focus shows this value.
    bool focusReady(const Program& program, std::string_view value) {
        return waitUntil([&] {
            auto& accessibility = *services.accessibility;
            const auto field =
                accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
            return field && accessibility.processIdentifier(*field) == program.pid() &&
                   accessibility.textAttribute(*field, AXAttribute::value) == value;
        });
    }

    // Pastes and waits for the paste to end; answers whether the key press was posted.
    static bool pasted(PasteDestination& destination, std::string_view text) {
        std::optional<PasteResult> result;
        destination.paste(text, [&](const PasteResult& ended) { result = ended; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        if (result && !result->posted) ADD_FAILURE() << "refused: " << result->refusal;
        return result && result->posted;
    }

    // Waits for the read-back of the draft, as the session makes it; answers whether it was seen.
    static bool arrived(PasteDestination& destination, const std::string& text) {
        std::optional<bool> seen;
        destination.verifyOnArrival(text, [&](bool verified) { seen = verified; });
        EXPECT_TRUE(waitUntil([&] { return seen.has_value(); }));
        return seen.value_or(false);
    }

    // Runs the event loop until every task due within `seconds` on the main thread has run.
    void letTimePass(double seconds) {
        bool passed = false;
        services.mainThread->runAfter(seconds, [&] { passed = true; });
        ASSERT_TRUE(waitUntil([&] { return passed; }));
    }
};

TEST_F(GuardedPasteOnTheDesktop, PastesOnceVerifiesAndRestoresTheClipboardInBothToolkits) {
    const std::pair<const char*, std::function<std::unique_ptr<Program>()>> programs[] = {
        {"Qt", [] { return testEditor("area", "Dear team, \nthanks", 11, 0); }},
        {"GTK", [] { return mousepad("Dear team, \nthanks", 11); }},
    };
    for (const auto& [toolkit, launch] : programs) {
        SCOPED_TRACE(toolkit);
        const auto program = launch();
        ASSERT_TRUE(focusReady(*program, "Dear team, \nthanks"));
        ASSERT_TRUE(services.pasteboard->setString("the user's own clipboard"));
        const auto destination = Destination::capture(services);
        ASSERT_TRUE(destination->matches());

        const std::string draft = "the meeting moves to Tuesday \U0001F4C5";
        ASSERT_TRUE(pasted(*destination, draft));
        const auto draftChangeCount = services.pasteboard->changeCount();
        EXPECT_TRUE(arrived(*destination, draft));
        EXPECT_TRUE(waitUntil([&] { return clipboardText(*services.pasteboard) == "the user's own clipboard"; }))
            << "back once the draft shows";
        EXPECT_EQ(services.pasteboard->changeCount(), draftChangeCount + 1) << "in one change, never empty in between";
    }
}

TEST_F(GuardedPasteOnTheDesktop, LeavesANewerClipboardAlone) {
    const auto editor = testEditor("field", "", 0, 0);
    ASSERT_TRUE(focusReady(*editor, ""));
    ASSERT_TRUE(services.pasteboard->setString("older clipboard"));
    const auto destination = Destination::capture(services);
    ASSERT_TRUE(pasted(*destination, "draft"));
    ASSERT_TRUE(waitUntil([&] { return destination->verify("draft"); }));
    // The user copies in the editor before the restore is due.
    const auto beforeCopy = services.pasteboard->changeCount();
    user.tap(XK_a, {XK_Control_L});
    user.tap(XK_c, {XK_Control_L});
    ASSERT_TRUE(waitUntil([&] { return services.pasteboard->changeCount() != beforeCopy; }));
    letTimePass(PasteDestination::fetchBound + 0.2);
    EXPECT_EQ(clipboardText(*services.pasteboard), "draft") << "the user's copy of the field stays";
}

// Any program may read the draft off the clipboard, as a clipboard manager does at once; the
// user's clipboard, which may hold a password, comes back only once the draft shows in the field,
// even when the application fetches it late, as browsers do.
TEST_F(GuardedPasteOnTheDesktop, AnEarlyReaderLeavesTheDraftForATargetThatFetchesLate) {
    const auto editor = lateFetchingEditor(1400ms);
    ASSERT_TRUE(focusReady(*editor, ""));
    ASSERT_TRUE(services.pasteboard->setString("the user's password"));
    const auto destination = Destination::capture(services);
    ASSERT_TRUE(pasted(*destination, "the draft"));
    EXPECT_EQ(clipboardTextOfAnotherProgram(), "the draft");
    EXPECT_TRUE(arrived(*destination, "the draft")) << "the field got the draft, not the user's clipboard";
    EXPECT_EQ(clipboardText(*services.pasteboard), "the user's password");
}

TEST_F(GuardedPasteOnTheDesktop, RefusesPasswordFieldsAndTerminals) {
    const std::pair<std::function<std::unique_ptr<Program>()>, std::string> cases[] = {
        {[] { return testEditor("password", "secret"); },
         "Focused control does not expose editable text; draft will be saved"},
        {[] { return xfceTerminal(); }, "Terminal destinations require manual copying; draft will be saved"},
    };
    for (const auto& [launch, message] : cases) {
        SCOPED_TRACE(message);
        const auto program = launch();
        ASSERT_TRUE(waitUntil([&] {
            const auto front = services.workspace->frontmostApplication();
            const auto& accessibility = *services.accessibility;
            const auto field =
                accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
            return front && front->pid == program->pid() && field;
        }));
        try {
            Destination::capture(services);
            ADD_FAILURE() << "captured";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.errorDescription(), message);
        }
    }
}

} // namespace
} // namespace talkwren::desktop
