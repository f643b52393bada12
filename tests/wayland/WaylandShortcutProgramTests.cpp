// Talkwren's own program where the desktop's GlobalShortcuts portal binds the held shortcut (KWin):
// a key with modifiers records for exactly as long as it is held, and what the desktop will not
// bind is said, not left silent.
#include "DesktopTesting.h"
#include "ProgramTesting.h"
#include "WaylandTesting.h"

#include "platform/linux/PortalShortcutTap.h"
#include "platform/linux/QtMainThread.h"
#include "session/DiagnosticApp.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace talkwren::desktop {
namespace {

using namespace std::chrono_literals;

class PortalShortcutProgram : public ProgramTest {
protected:
    void SetUp() override {
        QtMainThread mainThread;
        if (!PortalShortcutTap::offered(mainThread)) GTEST_SKIP() << "this desktop's portal binds no shortcuts";
        if (const auto reason = WaylandKeyboard::unavailableReason()) GTEST_SKIP() << *reason;
        ASSERT_NO_FATAL_FAILURE(startProgram(readyToRecord));
    }

    // The key pressed with Ctrl and Alt in the settings window once Change… was clicked, as the
    // window passes it on: its X key code and modifier state, and the character it types.
    void chooseCtrlAlt(unsigned key, const char* character) {
        DiagnosticApp& app = program->controller();
        app.captureShortcut();
        ASSERT_EQ(app.captureKeyPress(key + 8, ControlMask | Mod1Mask, character), "");
        ASSERT_TRUE(waitUntil([&] { return app.isMonitorEnabled() || app.statusText().starts_with("Shortcut"); }))
            << app.statusText();
    }

    // How often the session heard the shortcut go down.
    long presses(const std::string& title) {
        const auto lines = program->controller().logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.ends_with(title + " down"); });
    }
};

TEST_F(PortalShortcutProgram, RightCtrlAloneIsRefusedWithTheReasonAndAKeyWithModifiersIsBound) {
    const DiagnosticApp& app = program->controller();
    EXPECT_EQ(app.statusText(),
              "Shortcut unavailable \u00b7 Right Ctrl cannot be held alone here; choose a key shortcut in Settings");
    ASSERT_TRUE(app.modifierOnlyUnavailable());
    EXPECT_NE(app.modifierOnlyUnavailable()->english().find("either Ctrl key"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(chooseCtrlAlt(KEY_R, "r"));
    EXPECT_EQ(app.statusText(), "Ready \u00b7 hold \u2303\u2325R to record");
}

struct HoldCase {
    const char* name;
    std::function<std::unique_ptr<Program>()> launch;
    std::chrono::milliseconds held;
};

TEST_F(PortalShortcutProgram, AHeldCtrlAltRIsOneRecordingForTheWholeHoldAndItsDraftGoesIntoTheQtOrGtkField) {
    ASSERT_NO_FATAL_FAILURE(chooseCtrlAlt(KEY_R, "r"));
    const DiagnosticApp& app = program->controller();
    const std::string title = "\u2303\u2325R";
    const HoldCase cases[] = {
        {"Qt area, a short hold", [] { return testEditor("area", "Dear team, ", 11, 0); }, 0ms},
        // Past the desktop's key repeat, which repeats the portal's activation every 40 ms.
        {"GTK text view, held for 3 s", [] { return mousepad("Dear team, ", 11); }, 3000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = presses(title);
        WaylandKeyboard::HeldKey chord(KEY_R, {KEY_LEFTCTRL, KEY_LEFTALT});
        const auto editor = c.launch();
        ASSERT_TRUE(inFront(*editor, "Dear team, ")) << whatIsInFront();
        expectDraft("Thanks, everyone.");

        ASSERT_TRUE(chord.press());
        ASSERT_TRUE(waitUntil([&] { return app.isRecording(); })) << app.statusText();
        speakAMoment();
        EXPECT_FALSE(waitUntil([&] { return !app.isRecording() || presses(title) > before + 1; }, c.held))
            << "the hold ended or began again: " << app.statusText();
        ASSERT_TRUE(chord.letGo());
        EXPECT_TRUE(insertedAndVerified("Dear team, Thanks, everyone."))
            << app.statusText() << "; the field holds " << fieldText().value_or("nothing readable");
        EXPECT_EQ(presses(title), before + 1) << "one press per hold";
    }
}

// The desktop keeps the key it bound first for Talkwren's shortcut: a new one is not heard, and the
// status says which key the desktop keeps.
TEST_F(PortalShortcutProgram, ANewKeyTheDesktopDoesNotTakeIsToldWithTheKeyItKeeps) {
    const DiagnosticApp& app = program->controller();
    ASSERT_NO_FATAL_FAILURE(chooseCtrlAlt(KEY_R, "r"));
    ASSERT_TRUE(app.isMonitorEnabled()) << app.statusText();
    ASSERT_NO_FATAL_FAILURE(chooseCtrlAlt(KEY_T, "t"));
    EXPECT_FALSE(app.isMonitorEnabled());
    EXPECT_EQ(app.statusText(), "Shortcut unavailable \u00b7 the desktop keeps Ctrl+Alt+R for Talkwren instead of "
                                "\u2303\u2325T; change it in the desktop\u2019s shortcut settings");
    ASSERT_NO_FATAL_FAILURE(chooseCtrlAlt(KEY_R, "r"));
    EXPECT_TRUE(app.isMonitorEnabled()) << app.statusText();
}

} // namespace
} // namespace talkwren::desktop
