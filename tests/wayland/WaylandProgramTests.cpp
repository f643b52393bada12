// Talkwren's own program in a Wayland session, recording by the toggle command as a desktop's key
// binding runs it: the draft goes into the field that had the focus at the first toggle, over the
// accessibility bus, and is read back; a terminal and a change of focus keep it in Saved drafts.
#include "DesktopTesting.h"
#include "ProgramTesting.h"
#include "WaylandTesting.h"

#include "session/DiagnosticApp.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace talkwren::desktop {
namespace {

class ProgramOnWayland : public ProgramTest {
protected:
    void SetUp() override { startAnsweringToggles(readyToRecord); }

    static bool onSway() {
        const char* sway = std::getenv("SWAYSOCK");
        return sway && *sway;
    }

    // A toggle to start, a moment's speech and a toggle to end, with `meanwhile` between the two.
    void dictate(
        const ToggleCommand& command, const std::function<void()>& meanwhile = [] {}) {
        const DiagnosticApp& app = program->controller();
        toggle(command);
        ASSERT_TRUE(waitUntil([&] { return app.isRecording(); })) << app.statusText();
        speakAMoment();
        meanwhile();
        toggle(command);
    }

    // Once the run has ended with its draft kept; answers the status it ended with.
    std::string keptDraft(const std::string& draft) {
        const DiagnosticApp& app = program->controller();
        EXPECT_TRUE(waitUntil(
            [&] {
                return !app.isProcessing() && !app.drafts().items().empty() &&
                       app.drafts().items().front().text.find(draft) != std::string::npos;
            },
            20s))
            << app.statusText();
        return app.statusText();
    }
};

struct ToolkitCase {
    const char* name;
    std::function<std::unique_ptr<Program>()> launch;
    const ToggleCommand& command;
    std::string before;
    std::string after;
};

TEST_F(ProgramOnWayland, TogglesDictateIntoTheQtOrGtkFieldThatHadTheFocusAndReadItBack) {
    const ToolkitCase cases[] = {
        {"Qt area, over the command line", [] { return testEditor("area", "Dear team, ", 11, 0); }, commandLineToggle,
         "Dear team, ", "Dear team, Thanks, everyone."},
        {"GTK text view, over the session bus", [] { return mousepad("Dear team, ", 11); }, busToggle, "Dear team, ",
         "Dear team, Thanks, everyone."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto editor = c.launch();
        ASSERT_TRUE(inFront(*editor, c.before)) << "the editor did not come to the front; " << whatIsInFront();
        expectDraft("Thanks, everyone.");
        dictate(c.command);
        EXPECT_TRUE(insertedAndVerified(c.after))
            << program->controller().statusText() << "; the field holds " << fieldText().value_or("nothing readable");
    }
}

TEST_F(ProgramOnWayland, ATerminalInFrontGetsNothingAndTheDraftIsKept) {
    const auto terminal = xfceTerminal();
    ASSERT_TRUE(waitUntil([&] {
        const auto front = program->controller().services().workspace->frontmostApplication();
        return front && front->pid == terminal->pid();
    })) << "the terminal did not come to the front; "
        << whatIsInFront();
    expectDraft("Thanks, everyone.");
    dictate(commandLineToggle);
    EXPECT_EQ(keptDraft("Thanks, everyone."),
              "Draft available \u00b7 Terminal destinations require manual copying; draft will be saved");
}

// The draft stays out of the field the user left and out of the one they went to.
TEST_F(ProgramOnWayland, AFocusChangeDuringTheRecordingKeepsTheDraftOutOfBothFields) {
    const auto captured = testEditor("field", "captured");
    ASSERT_TRUE(inFront(*captured, "captured")) << whatIsInFront();
    std::unique_ptr<Program> elsewhere;
    expectDraft("Thanks, everyone.");
    dictate(commandLineToggle, [&] {
        elsewhere = mousepad("elsewhere");
        ASSERT_TRUE(inFront(*elsewhere, "elsewhere")) << whatIsInFront();
    });
    EXPECT_TRUE(keptDraft("Thanks, everyone.").starts_with("Draft available \u00b7 "));
    EXPECT_EQ(fieldText(), "elsewhere");
    elsewhere.reset();
    EXPECT_TRUE(inFront(*captured, "captured")) << "nothing went into the field the user left";
}

// sway binds the held key for Talkwren: one recording from the press to the release, its draft in
// the field, and the binding gone with the program.
TEST_F(ProgramOnWayland, OnSwayAHeldRightCtrlRecordsUntilItIsLetGoAndItsBindingEndsWithTheProgram) {
    if (!onSway()) GTEST_SKIP() << "this compositor binds no held key for Talkwren";
    if (const auto reason = WaylandKeyboard::unavailableReason()) GTEST_SKIP() << *reason;
    const DiagnosticApp& app = program->controller();
    EXPECT_EQ(app.statusText(), "Ready \u00b7 hold Right Ctrl to record");
    WaylandKeyboard::HeldKey rightControl(KEY_RIGHTCTRL);
    const auto editor = testEditor("area", "Dear team, ", 11, 0);
    ASSERT_TRUE(inFront(*editor, "Dear team, ")) << whatIsInFront();
    expectDraft("Thanks, everyone.");

    ASSERT_TRUE(rightControl.press());
    ASSERT_TRUE(waitUntil([&] { return app.isRecording(); })) << app.statusText();
    speakAMoment();
    EXPECT_TRUE(app.isRecording()) << "one recording for the whole hold";
    ASSERT_TRUE(rightControl.letGo());
    EXPECT_TRUE(insertedAndVerified("Dear team, Thanks, everyone.")) << app.statusText();

    program.reset();
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("unbindsym --no-repeat Control_R")});
    ASSERT_TRUE(swaymsg.waitForFinished(5000));
    EXPECT_NE(swaymsg.exitCode(), 0) << "no binding of Talkwren's was left: " << swaymsg.readAll().toStdString();
}

} // namespace
} // namespace talkwren::desktop
