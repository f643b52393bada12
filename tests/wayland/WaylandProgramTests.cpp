// Talkwren's own program in a Wayland session, recording by the toggle command as a desktop's key
// binding runs it: the draft goes into the field that had the focus at the first toggle, over the
// accessibility bus, and is read back; a terminal and a change of focus keep it in Saved drafts.
// The recording indicator and the processing pill show on the compositor's overlay layer all the
// while, and the field's window never loses the focus to them.
#include "DesktopTesting.h"
#include "ProgramTesting.h"
#include "WaylandTesting.h"

#include "platform/AccessibilityNames.h"
#include "session/DiagnosticApp.h"
#include "ui/DesktopSessionView.h"
#include "ui/hud/ProcessingPill.h"
#include "ui/style/Appearance.h"
#include "ui/tray/StatusPopover.h"

#include <QColor>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talkwren::desktop {
namespace {

constexpr std::string_view indicatorShown =
    "The recording indicator shows on the desktop's overlay layer, without the keyboard focus.";
constexpr std::string_view pillShown =
    "The processing pill shows on the desktop's overlay layer, without the keyboard focus.";

// Every move of the focus within a program, and every activation or deactivation of its windows,
// as its accessibility reports them while this exists.
struct FocusMoves {
    std::vector<std::string> seen;
    std::unique_ptr<AccessibilityObserver> observer;
};

class ProgramOnWayland : public ProgramTest {
protected:
    void SetUp() override {
        startAnsweringToggles(readyToRecord);
        // Without a tray (GNOME) the controls open in a window of their own at the start, which
        // takes the focus: the user closes it before going to the field to dictate into.
        if (StatusPopover* controls = program->view().popover(); controls && !program->view().tray()) {
            controls->close();
        }
    }

    // The whole screen as sway's screen copy gives it (grim); absent when it fails. Kept also in
    // $TALKWREN_KEEP_GRABS, where set, for a person to look at.
    static std::optional<QImage> grabScreen(const std::string& name) {
        const QString path = QString::fromStdString(scratchFile(name + ".png", ""));
        if (!outputOf(QStringLiteral("grim"), {path})) return std::nullopt;
        const QImage image(path);
        if (image.isNull()) return std::nullopt;
        if (const char* keep = std::getenv("TALKWREN_KEEP_GRABS"))
            image.save(QString::fromUtf8(keep) + QLatin1Char('/') + QString::fromStdString(name) + ".png");
        return image.convertToFormat(QImage::Format_RGB32);
    }

    static bool onSway() {
        const char* sway = std::getenv("SWAYSOCK");
        return sway && *sway;
    }

    std::unique_ptr<FocusMoves> watchFocus(const Program& editor) {
        auto moves = std::make_unique<FocusMoves>();
        Accessibility& accessibility = *program->controller().services().accessibility;
        moves->observer = accessibility.makeObserver(
            editor.pid(), [seen = &moves->seen](std::string_view notification, const AccessibleElement&) {
                seen->emplace_back(notification);
            });
        const auto application = accessibility.applicationElement(editor.pid());
        if (!moves->observer || !moves->observer->add(application, AXNotification::focusedWindowChanged) ||
            !moves->observer->add(application, AXNotification::focusedUIElementChanged))
            return nullptr;
        return moves;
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
    // Without a layer shell (mutter) the overlays stay hidden: the tray item and the status tell the state.
    const bool overlays = program->controller().services().overlayLayer != nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto editor = c.launch();
        ASSERT_TRUE(inFront(*editor, c.before)) << "the editor did not come to the front; " << whatIsInFront();
        const auto moves = watchFocus(*editor);
        ASSERT_TRUE(moves) << "the editor's focus cannot be watched";
        expectDraft("Thanks, everyone.");
        dictate(c.command, [&] {
            if (overlays) {
                EXPECT_TRUE(logged(std::string(indicatorShown)));
            }
            EXPECT_TRUE(inFront(*editor, c.before)) << "the indicator took the front; " << whatIsInFront();
        });
        EXPECT_TRUE(insertedAndVerified(c.after))
            << program->controller().statusText() << "; the field holds " << fieldText().value_or("nothing readable");
        if (overlays) {
            EXPECT_TRUE(logged(std::string(pillShown)));
        }
        EXPECT_TRUE(moves->seen.empty()) << "the editor lost the focus, first by " << moves->seen.front();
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
    // The watch that finds no move in a whole dictation sees this one.
    const auto moves = watchFocus(*captured);
    ASSERT_TRUE(moves);
    std::unique_ptr<Program> elsewhere;
    expectDraft("Thanks, everyone.");
    dictate(commandLineToggle, [&] {
        elsewhere = mousepad("elsewhere");
        ASSERT_TRUE(inFront(*elsewhere, "elsewhere")) << whatIsInFront();
    });
    EXPECT_TRUE(waitUntil([&] { return !moves->seen.empty(); })) << "the captured editor's deactivation went unseen";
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

// A pixel of the screen once the overlays show, and what it must be.
struct ScreenProbe {
    const char* what;
    // From the top centre of the screen, or from the bottom centre.
    bool fromTop;
    QPoint offset;
    // Else the pixel is the window's below, as it was before the overlays showed.
    std::function<QColor()> colour;
};

// Talkwren draws the overlays into the compositor's buffers itself: the screen must show their
// shapes alone over the window below, corners and surroundings as clear as without them, in the
// light appearance and the dark, and on a screen of two device pixels to the point.
TEST_F(ProgramOnWayland, OnSwayTheIndicatorAndThePillShowAsTheirShapesOverTheWindowBelow) {
    if (!onSway()) GTEST_SKIP() << "only sway lends the test a copy of the screen";
    const auto editor = testEditor("area", "Dear team, ", 11, 0);
    ASSERT_TRUE(inFront(*editor, "Dear team, ")) << whatIsInFront();
    const auto pillFill = [] { return ProcessingPill::fillColor(ProcessingPill::Look::plain); };
    // In points: the indicator's window is 224 by 60, its shape 136 by 24 hanging from the top edge;
    // the pill's window is 152 by 54, 24 above the bottom edge, the pill inside it 128 by 30.
    const ScreenProbe probes[] = {
        {"the indicator's band between its bars", true, {0, 12}, [] { return QColor(Qt::black); }},
        {"the indicator's upper left corner", true, {-110, 1}, nullptr},
        {"the indicator's upper right corner", true, {109, 1}, nullptr},
        {"the indicator's lower left corner", true, {-110, 57}, nullptr},
        {"the indicator's lower right corner", true, {109, 57}, nullptr},
        {"beside the indicator's shape", true, {-100, 12}, nullptr},
        {"the pill left of its text", false, {-56, -51}, pillFill},
        {"the pill's upper left corner", false, {-75, -77}, nullptr},
        {"the pill's upper right corner", false, {74, -77}, nullptr},
        {"the pill's lower left corner", false, {-75, -25}, nullptr},
    };
    struct Round {
        const char* name;
        bool dark;
        int scale;
    };
    const Round rounds[] = {{"light", false, 1}, {"dark", true, 1}, {"light-scale-2", false, 2}};
    DesktopSessionView& view = program->view();
    const auto scaleScreen = [](int scale) {
        return outputOf(QStringLiteral("swaymsg"), {QStringLiteral("output * scale %1").arg(scale)}).has_value();
    };
    for (const auto& round : rounds) {
        const std::string name = round.name;
        SCOPED_TRACE(name);
        Appearance::shared().force(round.dark);
        ASSERT_TRUE(scaleScreen(round.scale));
        const auto at = [&](const QImage& screen, const ScreenProbe& probe) {
            return QPoint(screen.width() / 2, probe.fromTop ? 0 : screen.height()) + probe.offset * round.scale;
        };
        // Once the last round's indicator has folded away and the screen has its scale.
        std::optional<QImage> before;
        ASSERT_TRUE(waitUntil([&] {
            before = grabScreen("before-" + name);
            return before && QColor(before->pixel(at(*before, probes[0]))) != QColor(Qt::black);
        })) << "grim could not copy the screen, or the indicator stayed";
        view.openRecordingIndicator();
        view.processingPill()->showText(QStringLiteral("Transcribing"));
        const auto holds = [&](const QImage& shown, const ScreenProbe& probe) {
            const QColor want = probe.colour ? probe.colour() : QColor(before->pixel(at(*before, probe)));
            const QColor got(shown.pixel(at(shown, probe)));
            return std::abs(got.red() - want.red()) <= 2 && std::abs(got.green() - want.green()) <= 2 &&
                   std::abs(got.blue() - want.blue()) <= 2;
        };
        // The indicator opens and its glow settles within a second.
        std::optional<QImage> shown;
        const bool settled = waitUntil([&] {
            shown = grabScreen("shown-" + name);
            return shown && shown->size() == before->size() &&
                   std::ranges::all_of(probes, [&](const ScreenProbe& probe) { return holds(*shown, probe); });
        });
        ASSERT_TRUE(shown) << "grim could not copy the screen";
        for (const auto& probe : probes) {
            EXPECT_TRUE(holds(*shown, probe))
                << probe.what << " is " << QColor(shown->pixel(at(*shown, probe))).name().toStdString();
        }
        EXPECT_TRUE(settled);
        view.closeRecordingIndicator();
        view.processingPill()->hide();
    }
    Appearance::shared().force(std::nullopt);
    EXPECT_TRUE(scaleScreen(1));
}

} // namespace
} // namespace talkwren::desktop
