#include "DesktopTesting.h"
#include "ProgramTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "platform/linux/LibsecretStore.h"
#include "platform/linux/SettingsDefaults.h"
#include "services/APIKeyStore.h"
#include "session/DiagnosticApp.h"
#include "ui/DesktopSessionView.h"
#include "ui/hud/CameraIndicator.h"
#include "ui/hud/ProcessingPill.h"
#include "ui/tray/StatusPopover.h"
#include "ui/tray/TrayItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <utility>

namespace talkwren::desktop {
namespace {

// The window the window manager calls active, read straight from the root window.
class ActiveWindow {
public:
    ActiveWindow() : display_(XOpenDisplay(nullptr)), atom_(XInternAtom(display_, "_NET_ACTIVE_WINDOW", False)) {}
    ~ActiveWindow() { XCloseDisplay(display_); }
    unsigned long now() const { return property(DefaultRootWindow(display_), atom_); }
    // The process that owns the active window.
    ProcessID pid() const {
        // Zero means no window is active; asking the server for a property of window 0 would raise
        // an X error, so the process is reported as 0 too.
        const unsigned long window = now();
        return window ? static_cast<ProcessID>(property(window, pidAtom_)) : 0;
    }

private:
    // Reads the first item of a property, and gives 0 when the property is missing or empty. Any
    // type is accepted, as the active window is a WINDOW and the process a CARDINAL.
    unsigned long property(unsigned long window, Atom name) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, window, name, 0, 1, False, AnyPropertyType, &type, &format, &count, &remaining,
                           &data);
        unsigned long value = 0;
        if (data) {
            // Xlib hands 32-bit items over as longs, 8 bytes each on 64-bit Linux, so the read
            // must be as wide as a long.
            if (count == 1) value = *reinterpret_cast<unsigned long*>(data);
            XFree(data);
        }
        return value;
    }

    // Must stay the first member: members are initialised in this order, and both atoms are looked
    // up on the open display.
    Display* display_;
    Atom atom_;
    Atom pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
};

// The program with the recording shortcut held and let go through XTest, as a user's keyboard does.
class ProgramOnTheDesktop : public ProgramTest {
protected:
    // Ready means the shortcut monitor is on; a key pressed earlier could go unheard.
    void start() {
        startProgram([](const DiagnosticApp& app) { return app.isMonitorEnabled(); });
    }

    // Holds the recording shortcut until the recording holds a moment of sound, then lets go of it.
    void speak() {
        const unsigned rightControl = user.keyCode(XK_Control_R);
        user.press(rightControl);
        ASSERT_TRUE(waitUntil([&] { return program->controller().isRecording(); }))
            << program->controller().statusText();
        speakAMoment();
        user.release(rightControl);
    }

    SyntheticUser user;
};

TEST_F(ProgramOnTheDesktop, TheTrayIconOpensThePopoverAtItselfAndASecondClickClosesIt) {
    start();
    TrayItem* tray = program->view().tray();
    ASSERT_NE(tray, nullptr) << "the virtual desktop has a tray";
    // The tray gives the icon its place some time after the start; until then there is nothing to
    // click.
    ASSERT_TRUE(waitUntil([&] { return tray->icon().geometry().isValid() && !tray->icon().geometry().isEmpty(); }));
    const QRect icon = tray->icon().geometry();
    const auto clickIcon = [&] {
        // The move goes through Qt, so its events are processed before the click, which lands
        // wherever the pointer is by then.
        QCursor::setPos(icon.center());
        QCoreApplication::processEvents();
        user.click(1);
    };
    clickIcon();
    StatusPopover* popover = program->view().popover();
    ASSERT_TRUE(waitUntil([&] { return popover->isVisible(); }));
    const QRect placed = popover->geometry();
    // QRect's bottom is the last row inside: an icon at row 0 that is 24 high has bottom 23, so
    // the popover's top may lie from 23 to 35.
    EXPECT_GE(placed.top(), icon.bottom()) << "under the icon of a tray at the top";
    EXPECT_LE(placed.top() - icon.bottom(), 12);
    EXPECT_TRUE(placed.left() <= icon.center().x() && icon.center().x() <= placed.right());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(placed));

    clickIcon();
    EXPECT_TRUE(waitUntil([&] { return !popover->isVisible(); }));
    // Expected to time out, so a passing run spends the whole 600 ms here.
    EXPECT_FALSE(waitUntil([&] { return popover->isVisible(); }, 600ms)) << "the closing click must not reopen it";
}

TEST_F(ProgramOnTheDesktop, ADictationEndsVerifiedAndTheIndicatorAndPillNeverTakeTheFocus) {
    // Answered in the order queued: the first request gets the transcript, the second the draft.
    standIn.enqueue(200, R"({"text":"please thank the team"})");
    standIn.enqueue(200, R"({"status":"completed","output":[{"type":"message","role":"assistant","status":"completed",)"
                         R"("content":[{"type":"output_text","text":" Thanks, everyone."}]}]})");
    const auto editor = mousepad("Dear team,", 10);
    ActiveWindow active;
    // Until the window manager has made the editor the active window.
    ASSERT_TRUE(waitUntil([&] { return active.pid() == editor->pid(); }));
    start();
    const unsigned long editorWindow = active.now();

    std::set<unsigned long> seen;
    bool indicatorShown = false;
    bool pillShown = false;
    QTimer sampler;
    // Both overlays are up only for part of the dictation, so each flag stays set once it was
    // seen. The timer fires while the waits below let the event loop turn.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        seen.insert(active.now());
        indicatorShown |= program->view().recordingIndicator()->isOpen();
        pillShown |= program->view().processingPill()->isVisible();
    });
    sampler.start(5);

    speak();
    DiagnosticApp& app = program->controller();
    EXPECT_TRUE(
        waitUntil([&] { return app.statusText() == "Inserted and verified \u00b7 edit and send yourself"; }, 20s))
        << app.statusText();
    sampler.stop();

    EXPECT_TRUE(indicatorShown);
    EXPECT_TRUE(pillShown);
    // A set with one member: a second window, or 0 for a moment with none active, would add an
    // entry and fail.
    EXPECT_EQ(seen, std::set<unsigned long>{editorWindow}) << "nothing but the editor was ever the active window";
    for (QWidget* overlay : {static_cast<QWidget*>(program->view().processingPill())}) {
        // Samples 5 ms apart can miss a brief change of focus, so the window's own settings are
        // checked too.
        EXPECT_TRUE(overlay->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        EXPECT_TRUE(overlay->testAttribute(Qt::WA_ShowWithoutActivating));
    }
}

// The program answering the toggle as the installed one does, with the tests' Qt editor in front.
class ToggleOnTheDesktop : public ProgramOnTheDesktop {
protected:
    static constexpr std::string_view loadedText = "Dear team, ";

    // The editor runs in front before Talkwren starts, as when a user starts Talkwren to dictate into
    // it; the backend made here turns the desktop's accessibility on first, as a Qt program needs.
    void startWithTheEditorInFront() {
        const PlatformServices accessibilityOn = makePlatformServices();
        editor = testEditor("area", QString::fromUtf8(loadedText.data(), qsizetype(loadedText.size())),
                            int(loadedText.size()), 0);
        ActiveWindow active;
        ASSERT_TRUE(waitUntil([&] { return active.pid() == editor->pid(); }));
        startAnsweringToggles([](const DiagnosticApp& app) { return app.isMonitorEnabled(); });
        ASSERT_TRUE(waitUntil([&] { return fieldText() == loadedText; })) << "the editor's field has the focus";
    }

    // A member, so that the editor outlives the function that starts it and runs until the test
    // ends.
    std::unique_ptr<Program> editor;
};

TEST_F(ToggleOnTheDesktop, TwoTogglesDictateIntoTheEditorOverTheCommandLineAndTheBus) {
    startWithTheEditorInFront();
    const DiagnosticApp& app = program->controller();
    std::string expected(loadedText);
    for (const auto& [command, draft] :
         {std::pair(commandLineToggle, "Thanks, everyone."), std::pair(busToggle, "See you on Monday.")}) {
        SCOPED_TRACE(command.name);
        expectDraft(draft);
        QElapsedTimer sinceToggle;
        sinceToggle.start();
        toggle(command);
        ASSERT_TRUE(waitUntil([&] { return app.isRecording(); })) << app.statusText();
        std::cout << "A toggle over " << command.name << " started the recording in " << sinceToggle.elapsed()
                  << " ms.\n";
        speakAMoment();
        // The key the desktop binds to the toggle, which Talkwren hears too, just before the command.
        user.tap(XK_F9);
        toggle(command);
        // Grows with each round, and no space is added between drafts: the second round expects
        // "Dear team, Thanks, everyone.See you on Monday."
        expected += draft;
        EXPECT_TRUE(insertedAndVerified(expected))
            << app.statusText() << "; the field holds " << fieldText().value_or("nothing readable");
    }
}

// Whichever began a recording must end it. The first half starts with the key and sends a toggle
// into it, the second starts with a toggle and presses the key.
TEST_F(ToggleOnTheDesktop, AToggleBesideTheHeldShortcutLeavesEachItsOwnRecording) {
    startWithTheEditorInFront();
    const DiagnosticApp& app = program->controller();
    const unsigned rightControl = user.keyCode(XK_Control_R);

    expectDraft("Thanks, everyone.");
    user.press(rightControl);
    ASSERT_TRUE(waitUntil([&] { return app.isRecording(); })) << app.statusText();
    toggle(commandLineToggle);
    // The log line shows that the toggle has been handled; only then does a recording still
    // running mean that it was ignored.
    EXPECT_TRUE(logged("Toggle ignored: the held shortcut ends this recording when it is let go."));
    EXPECT_TRUE(app.isRecording());
    speakAMoment();
    user.release(rightControl);
    EXPECT_TRUE(insertedAndVerified(std::string(loadedText) + "Thanks, everyone.")) << app.statusText();

    expectDraft("See you on Monday.");
    toggle(commandLineToggle);
    ASSERT_TRUE(waitUntil([&] { return app.isRecording(); })) << app.statusText();
    user.press(rightControl);
    speakAMoment();
    user.release(rightControl);
    EXPECT_TRUE(logged("Shortcut release ignored: the toggle command ends this recording."));
    EXPECT_TRUE(app.isRecording());
    toggle(commandLineToggle);
    EXPECT_TRUE(insertedAndVerified(std::string(loadedText) + "Thanks, everyone.See you on Monday."))
        << app.statusText();
}

// A program that holds the clipboard but hangs (here stopped) cannot give it: the dictation ends
// without a paste and with its draft saved, the interface answers throughout, and the program's
// clipboard is still its own once it runs again.
TEST_F(ProgramOnTheDesktop, AHungClipboardOwnerGetsNoPasteTheDraftIsSavedAndItsClipboardStays) {
    standIn.enqueue(200, R"({"text":"please thank the team"})");
    standIn.enqueue(200, R"({"status":"completed","output":[{"type":"message","role":"assistant","status":"completed",)"
                         R"("content":[{"type":"output_text","text":"Thanks, everyone."}]}]})");
    const auto owner = clipboardOwner(QStringLiteral("the hung program's clipboard"));
    // Must hold before the owner is stopped, since a stopped one could not answer this read.
    ASSERT_TRUE(waitUntil([&] { return clipboardTextOfAnotherProgram() == "the hung program's clipboard"; }));
    const auto editor = mousepad("Dear team,", 10);
    ActiveWindow active;
    ASSERT_TRUE(waitUntil([&] { return active.pid() == editor->pid(); }));
    start();
    DiagnosticApp& app = program->controller();
    // Stopped before the recording, so that the owner is silent by the time the paste wants to
    // read the clipboard.
    owner->suspend();

    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer ticker;
    // Each tick measures the gap since the one before and keeps the longest: about 10 ms while the
    // thread is free, about 1500 if something held it for a second and a half.
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
    speak();
    // Started after speak() returns, so the recording does not count as a gap; the clock must run
    // before the first tick restarts it.
    sinceTick.start();
    ticker.start(10);
    EXPECT_TRUE(waitUntil([&] { return app.statusText() == "Insertion unavailable \u00b7 draft saved"; }, 20s))
        << app.statusText();
    ticker.stop();

    EXPECT_LT(longestPause, 1000) << "the interface answered while the clipboard was read";
    const auto logs = app.logLines();
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& line) {
        return line.ends_with("Paste aborted: the clipboard could not be read.");
    }));
    ASSERT_EQ(app.drafts().items().size(), 1u);
    EXPECT_NE(app.drafts().items().front().text.find("Thanks, everyone."), std::string::npos);
    auto& accessibility = *app.services().accessibility;
    const auto field = accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
    ASSERT_TRUE(field);
    EXPECT_EQ(accessibility.textAttribute(*field, AXAttribute::value), "Dear team,") << "nothing was pasted";

    // A draft put on the clipboard would have taken it from the owner, and the text read here
    // would be another.
    owner->resume();
    EXPECT_TRUE(waitUntil([&] { return clipboardTextOfAnotherProgram() == "the hung program's clipboard"; }));
}

// The user's own server, here the stand-in behind a path prefix, with no key saved: the dictation
// goes to it alone in OpenAI's forms without any Authorization header, and ends in the editor.
TEST_F(ProgramOnTheDesktop, ADictationThroughTheUsersOwnServerWithoutAKeyEndsInsertedAndVerified) {
    constexpr APIProvider local = APIProvider::localServer;
    defaults->write(stored::apiProvider, APIProvider(local).rawValue());
    defaults->write(stored::localServerURL, standIn.origin() + "/own/v1");
    defaults->write(stored::draftModel(local), "llama-3.1-8b");
    // Any key saved earlier goes, as its presence could put in the header that the last check
    // rules out.
    APIKeyStore(std::make_shared<LibsecretStore>(), local).deleteKey();
    standIn.enqueue(200, R"({"text":"please thank the team"})");
    // The local server is answered in the chat completions form, with choices, unlike the output
    // list of the other tests.
    standIn.enqueue(200, R"({"choices":[{"finish_reason":"stop","message":{"content":" Thanks, everyone."}}]})");
    const auto editor = mousepad("Dear team,", 10);
    ActiveWindow active;
    ASSERT_TRUE(waitUntil([&] { return active.pid() == editor->pid(); }));
    start();

    speak();
    DiagnosticApp& app = program->controller();
    EXPECT_TRUE(
        waitUntil([&] { return app.statusText() == "Inserted and verified \u00b7 edit and send yourself"; }, 20s))
        << app.statusText();
    auto& accessibility = *app.services().accessibility;
    const auto field = accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
    ASSERT_TRUE(field);
    // The answer's leading space is gone: the draft follows the comma directly.
    EXPECT_EQ(accessibility.textAttribute(*field, AXAttribute::value), "Dear team,Thanks, everyone.");

    const std::vector<talkwren::testing::RecordedRequest> requests = standIn.requests();
    // Exactly one request for the transcript and one for the draft; it also guards the indexing
    // below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/own/v1/audio/transcriptions");
    EXPECT_EQ(requests[1].target, "/own/v1/chat/completions");
    EXPECT_NE(requests[1].body.find(R"("model":"llama-3.1-8b")"), std::string::npos) << requests[1].body;
    for (const auto& request : requests) EXPECT_FALSE(request.headers.contains("Authorization")) << request.target;
}

// The installed program itself: one per user, and a quit that ends it the orderly way.
TEST(TheProgram, AStartAtLoginShowsNothingASecondStartBringsTheFirstForwardAndATerminationSignalEndsItInOrder) {
    ASSERT_TRUE(QDir(scratchDirectory().path()).mkpath("second-start/Talkwren"));
    // Setup is marked as done in the file the child will read, and the temporary is gone, its
    // settings written, before the first start.
    SettingsDefaults(std::make_unique<QSettings>(scratchDirectory().filePath("second-start/Talkwren/Talkwren.conf"),
                                                 QSettings::IniFormat))
        .write(stored::standaloneSetupComplete, true);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", scratchDirectory().filePath("second-start"));
    const auto talkwren = [&](const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(TALKWREN_PROGRAM, arguments);
        return process;
    };
    const auto settingsWindowShown = [] {
        QProcess search;
        // xdotool prints one window id a line, so any output at all means a visible window whose
        // title begins this way.
        search.start("xdotool", {"search", "--onlyvisible", "--name", "^Talkwren Settings"});
        search.waitForFinished();
        return !search.readAllStandardOutput().trimmed().isEmpty();
    };
    // Must come out the same here as in the program, as the socket's existence is the sign that
    // the first one is up.
    const QString socket = SingleInstance(SingleInstance::defaultDirectory().value_or("")).socketPath();
    auto first = talkwren({"--login-item"});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(socket); }));
    EXPECT_FALSE(waitUntil(settingsWindowShown, 1500ms)) << "a start at login shows nothing";

    auto second = talkwren({});
    ASSERT_TRUE(waitUntil([&] { return second->state() == QProcess::NotRunning; }));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(waitUntil(settingsWindowShown)) << "the first one's settings window came forward";
    EXPECT_EQ(first->state(), QProcess::Running);

    // On Unix this sends SIGTERM; a process that did not handle it would be killed by it and
    // reported as CrashExit, not NormalExit.
    first->terminate();
    ASSERT_TRUE(waitUntil([&] { return first->state() == QProcess::NotRunning; }));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(socket)) << "the event loop ended and the program closed down in order";
}

} // namespace
} // namespace talkwren::desktop
