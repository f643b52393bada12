/*
 * Tests the settings window as a whole: its tabs, permission rows, sidebar status and the capture
 * of a new shortcut. The fake platform services are set to a state, the window is worked through
 * its buttons or sent key events, and the labels, the controller and the services' counters are
 * then compared. Answers from the controller arrive only when the test moves the fake main thread
 * on, with runPending() for waiting work or advance() for its timed tick. What has to be known at
 * startup, such as a saved key or a kept recording, is put in place before launch().
 */
#include "SettingsHarness.h"

#include "platform/linux/KeyCodes.h"
#include "platform/linux/XInputEventTap.h"
#include "services/APIKeyStore.h"
#include "session/RecordingFiles.h"
#include "ui/settings/PermissionRow.h"
#include "ui/settings/SavedDraftsPage.h"
#include "ui/style/SettingsTabButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <fstream>

namespace talkwren::testing {
namespace {

using WindowTest = SettingsTest;

TEST_F(WindowTest, ExactlyOneTabIsSelectedWhicheverPageIsShown) {
    launch();
    const auto& tabs = window().tabButtons();
    // The tabs stand in the order of SettingsPage, so an index serves as both tab and page. A
    // mismatch in number stops the test before the casts below.
    ASSERT_EQ(tabs.size(), 7u);
    for (std::size_t chosen = 0; chosen < tabs.size(); ++chosen) {
        // Every second page by clicking its tab, as a user does, the rest as the controller does.
        if (chosen % 2) {
            tabs[chosen]->click();
        } else {
            window().selectPage(static_cast<SettingsPage>(chosen));
        }
        EXPECT_EQ(window().currentPage(), static_cast<SettingsPage>(chosen));
        for (std::size_t tab = 0; tab < tabs.size(); ++tab) {
            // The drawn selection and the button's checked state, which assistive technology
            // reads, are separate values and have to agree on each tab.
            EXPECT_EQ(tabs[tab]->isSelected(), tab == chosen) << "page " << chosen << ", tab " << tab;
            EXPECT_EQ(tabs[tab]->isChecked(), tab == chosen) << "page " << chosen << ", tab " << tab;
        }
    }
}

TEST_F(WindowTest, ClosingHidesTheWindowAndKeepsItsPage) {
    launch();
    window().selectPage(SettingsPage::dictionary);
    window().bringToFront();
    // Closing only hides the window: the same object is brought back below, so its page is still
    // the one chosen before.
    window().close();
    EXPECT_FALSE(window().isVisible());
    window().bringToFront();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().currentPage(), SettingsPage::dictionary);
    EXPECT_EQ(window().minimumSize(), QSize(700, 560));
}

// The guide is not the settings window's: it asks for it. The keyboard settings are the system's.
TEST_F(WindowTest, TheGeneralPageAsksForTheGuideAndOpensTheKeyboardSettingsOrSaysWhereToLook) {
    launch();
    int guideRequests = 0;
    QObject::connect(&window(), &SettingsWindow::setupGuideRequested, [&] { ++guideRequests; });
    // Presses the first button with exactly this text. A missing button is reported as a failure,
    // but the test goes on.
    const auto click = [this](const QString& title) {
        for (QPushButton* button : window().findChildren<QPushButton*>()) {
            if (button->text() == title) return button->click();
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    };
    click(QStringLiteral("Open setup guide\u2026"));
    EXPECT_EQ(guideRequests, 1);
    click(QStringLiteral("Keyboard settings\u2026"));
    EXPECT_EQ(platform.systemSettings->keyboardSettingsOpened(), 1);
    // Opening the keyboard settings must neither ask for the guide again nor show a message when
    // it succeeds.
    EXPECT_EQ(guideRequests, 1);
    EXPECT_EQ(openQuestion(), nullptr);

    // A desktop without a keyboard settings program: the user is told where to look instead.
    platform.systemSettings->opens = false;
    click(QStringLiteral("Keyboard settings\u2026"));
    QMessageBox* explanation = openQuestion();
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->text().toStdString(), "Keyboard settings not found");
    EXPECT_TRUE(explanation->informativeText().contains("talkwren --toggle"));
    // The message is closed here so that it does not outlive the test's checks.
    explanation->button(QMessageBox::Ok)->click();
}

TEST_F(WindowTest, TheComparisonStacksBelowNineHundredTwentyPointsAndSitsSideBySideFromThere) {
    launch();
    window().show();
    // 919 and 920 lie on either side of the switch. The step back from 1200 to 800 shows that the
    // panels also stack again after having been side by side.
    for (const auto& [width, sideBySide] :
         {std::pair{700, false}, {919, false}, {920, true}, {1200, true}, {800, false}}) {
        window().resize(width, 600);
        QApplication::processEvents();
        EXPECT_EQ(window().savedDrafts().isSideBySide(), sideBySide) << width;
    }
}

// One combination of the three access readings, followed by the state text and button title
// expected in each row.
struct PermissionCase {
    MicrophoneAuthorization microphone;
    bool trusted;
    bool listening;
    const char* microphoneState;
    const char* microphoneButton;
    const char* accessibilityState;
    const char* accessibilityButton;
    const char* inputState;
    const char* inputButton;
};

TEST_F(WindowTest, PermissionRowsShowEachReadingWithItsButton) {
    // The readings are deliberately out of step with each other: in the third case, for instance,
    // only input access is granted, so a row wired to another row's reading would show the wrong
    // state.
    const PermissionCase cases[] = {
        {MicrophoneAuthorization::notDetermined, false, false, "\u25cb Not requested", "Allow microphone",
         "\u25cb Not allowed", "Open Settings\u2026", "\u25cb Not allowed", "Open Settings\u2026"},
        {MicrophoneAuthorization::restricted, true, true, "\u25cb Restricted", "Open Settings\u2026", "\u2713 Allowed",
         "Manage\u2026", "\u2713 Allowed", "Manage\u2026"},
        {MicrophoneAuthorization::denied, false, true, "\u25cb Not allowed", "Open Settings\u2026",
         "\u25cb Not allowed", "Open Settings\u2026", "\u2713 Allowed", "Manage\u2026"},
        {MicrophoneAuthorization::authorized, true, false, "\u2713 Allowed", "Manage\u2026", "\u2713 Allowed",
         "Manage\u2026", "\u25cb Not allowed", "Open Settings\u2026"},
    };
    launch();
    // Only a shown window is kept up to date.
    window().show();
    for (const PermissionCase& reading : cases) {
        platform.microphoneAccess->authorization = reading.microphone;
        platform.desktop->trusted = reading.trusted;
        platform.eventTap->listenAccessGranted = reading.listening;
        // The controller's tick refreshes the rows; input access, which costs a display connection to
        // ask, is asked again once a second.
        platform.mainThread->advance(1.0);
        const std::pair<PermissionRow*, std::pair<const char*, const char*>> rows[] = {
            {window().microphoneRow(), {reading.microphoneState, reading.microphoneButton}},
            {window().accessibilityRow(), {reading.accessibilityState, reading.accessibilityButton}},
            {window().inputMonitoringRow(), {reading.inputState, reading.inputButton}},
        };
        for (const auto& [row, expected] : rows) {
            EXPECT_EQ(row->stateLabel()->text().toStdString(), expected.first) << row->name().toStdString();
            EXPECT_EQ(row->actionButton()->text().toStdString(), expected.second) << row->name().toStdString();
            // Several rows can carry the same button title, such as "Manage…", so the accessible
            // name puts the row's name before it to tell them apart.
            EXPECT_EQ(row->actionButton()->accessibleName(), row->name() + ": " + QString::fromUtf8(expected.second));
            EXPECT_TRUE(row->actionButton()->isEnabled());
        }
    }
}

TEST_F(WindowTest, PermissionButtonsAskOnceThenOpenTheSettingsOrExplain) {
    platform.microphoneAccess->authorization = MicrophoneAuthorization::notDetermined;
    platform.desktop->trusted = false;
    launch();
    // While access is undetermined the button asks for it. The answer is delivered by
    // runPending(), after which the row reads as allowed.
    window().microphoneRow()->actionButton()->click();
    runPending();
    EXPECT_EQ(platform.microphoneAccess->requestCount(), 1);
    EXPECT_EQ(window().microphoneRow()->stateLabel()->text().toStdString(), "\u2713 Allowed");
    // Access is settled now, so the same button opens the microphone pane and the request count
    // stays at one.
    window().microphoneRow()->actionButton()->click();
    EXPECT_EQ(platform.microphoneAccess->requestCount(), 1);
    EXPECT_EQ(platform.systemSettings->openedPanes(), std::vector{PrivacyPane::microphone});

    window().accessibilityRow()->actionButton()->click();
    // The desktop's request for trust is made on the first click only, although trust is still
    // missing at the second.
    window().accessibilityRow()->actionButton()->click();
    EXPECT_EQ(platform.desktop->trustRequests(), 1);

    // Where the desktop has no keyboard settings to open, the words follow what hears the shortcut.
    platform.systemSettings->opens = false;
    const std::pair<ShortcutService, const char*> explanations[] = {
        {ShortcutService::displayServer, "from the X server"},
        {ShortcutService::compositorBindings, "Your compositor binds the recording shortcut"},
        {ShortcutService::desktopShortcuts, "through its global shortcuts service"},
        {ShortcutService::none, "bind the command talkwren --toggle to a key"},
    };
    for (const auto& [service, words] : explanations) {
        // The service is changed between clicks, so the explanation has to be worded at the moment
        // of the click and not once at launch.
        platform.eventTap->service = service;
        window().inputMonitoringRow()->actionButton()->click();
        QMessageBox* explanation = openQuestion();
        ASSERT_NE(explanation, nullptr);
        EXPECT_EQ(explanation->text().toStdString(), "Key events of this session");
        EXPECT_TRUE(explanation->informativeText().contains(QLatin1String(words)))
            << explanation->informativeText().toStdString();
        EXPECT_EQ(explanation->parentWidget(), &window()) << "over the window that asked";
        // Closing the message lets the next round find its own and not this one.
        explanation->button(QMessageBox::Ok)->click();
    }
}

TEST_F(WindowTest, SidebarExplainsWhyTheShortcutIsNotActive) {
    launch();
    window().show();
    // No key saved: allowed to listen, but not armed.
    EXPECT_EQ(window().shortcutStatus()->text().toStdString(), "Shortcut inactive");
    EXPECT_EQ(window().resumeShortcutButton()->text().toStdString(), "Enable shortcut");
    EXPECT_FALSE(window().resumeShortcutButton()->isHidden());
    // A deliberate pause is worded differently from a shortcut that lacks something, and its
    // button offers to resume.
    app->pauseMonitoring();
    runPending();
    EXPECT_EQ(window().shortcutStatus()->text().toStdString(), "Shortcut paused");
    EXPECT_EQ(window().resumeShortcutButton()->text().toStdString(), "Resume shortcut");
    platform.eventTap->listenAccessGranted = false;
    platform.mainThread->advance(1.0);
    // The pause still decides the text when access is lost as well, but the button goes away,
    // since resuming could not make the shortcut work without access.
    EXPECT_EQ(window().shortcutStatus()->text().toStdString(), "Shortcut paused");
    EXPECT_TRUE(window().resumeShortcutButton()->isHidden());
    // Written straight to the defaults, past the controller, so the next tick has to notice it.
    // With the pause gone, the missing access shows through and the sidebar names the command to
    // bind instead.
    defaults->write(stored::shortcutPaused, false);
    platform.mainThread->advance(0.1);
    EXPECT_EQ(window().shortcutStatus()->text().toStdString(), "Bind talkwren --toggle to a key to record.");
}

// Its own answer to "Enable shortcut" takes the user where the missing step is set up; other statuses
// that need setting up move nothing.
TEST_F(WindowTest, EnableShortcutShowsWhereTheMissingStepIsSetUp) {
    launch();
    window().selectPage(SettingsPage::about);
    // The key is read on a worker, whose answer the fake main thread delivers.
    const auto settled = [this](const std::function<bool()>& condition) {
        return waitUntil([&] {
            runPending();
            return condition();
        });
    };
    // The missing key has to be known before the click below. The page must still be the one
    // chosen, because the controller found this out by itself.
    ASSERT_TRUE(settled([this] { return app->currentStatus().missing == SessionStatus::Missing::apiKey; }));
    EXPECT_EQ(window().currentPage(), SettingsPage::about) << "no key at launch, and nobody asked";

    window().resumeShortcutButton()->click();
    EXPECT_TRUE(settled([this] { return window().currentPage() == SettingsPage::api; }));

    // The key is still missing as well, yet the user is taken to the general page: microphone
    // access is dealt with before the key.
    platform.microphoneAccess->authorization = MicrophoneAuthorization::denied;
    window().selectPage(SettingsPage::about);
    window().resumeShortcutButton()->click();
    runPending();
    EXPECT_EQ(window().currentPage(), SettingsPage::general);
    EXPECT_EQ(window().statusLabel()->text().toStdString(), "Setup needed \u00b7 allow microphone access in Settings");
}

// Where the status line shows a failed transcription, the recording it kept can be sent again.
TEST_F(WindowTest, TheSidebarOffersRetryAudioWhileAKeptRecordingWaits) {
    // The recording and the key are both in place before launch, so the window offers the retry
    // from the start. The file's content does not matter here, as the answers are queued below.
    ASSERT_TRUE(RecordingFiles::makePrivateDirectory(keptDirectory));
    std::ofstream(keptDirectory / "talkwren-kept.m4a") << "audio";
    APIKeyStore(platform.secretStore, APIProvider::openAI).save("sk-window-Key");
    launch();
    QPushButton* retry = window().retryAudioButton();
    EXPECT_EQ(retry->text().toStdString(), "Retry audio");
    EXPECT_FALSE(retry->isHidden());

    // Two answers are taken in turn: the first is the transcription of the audio, the second the
    // draft made from its words.
    standIn.enqueue(200, R"({"text":"the kept words"})");
    standIn.enqueue(200, R"({"status":"completed","output":[{"type":"message","role":"assistant","status":)"
                         R"("completed","content":[{"type":"output_text","text":"Kept."}]}]})");
    retry->click();
    runPending();
    // Once the draft is stored, the recording has served its purpose: the button goes and the file
    // is deleted.
    EXPECT_EQ(app->drafts().items().size(), 1u) << app->statusText();
    EXPECT_TRUE(retry->isHidden());
    EXPECT_FALSE(std::filesystem::exists(keptDirectory / "talkwren-kept.m4a"));
}

// The window's key presses carry the X key code and modifier state; the Linux tap's table turns
// them into the stored codes.
class ShortcutCaptureTest : public SettingsTest {
public:
    // Replaces the event tap alone and keeps the other fakes, so the key table is the real one
    // while storage, permissions and the main thread stay under the test's control.
    void launchWithLinuxKeyTable() {
        PlatformServices services = platform.services();
        services.eventTap =
            std::make_shared<XInputEventTap>(":none", std::make_shared<OwnInput>(), platform.mainThread);
        launch(services);
        window().show();
    }

    // The native scan code carries the X key code and the native modifiers the X state; the native
    // virtual key is left at 0. sendEvent() returns after the event was handled, so the result can
    // be checked on the next line.
    void press(int qtKey, unsigned xKeyCode, unsigned xState, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, xKeyCode, 0, xState);
        QApplication::sendEvent(window().shortcutLabel(), &event);
    }

    // X key codes (evdev codes plus 8) of K, Escape and the left Shift key.
    static constexpr unsigned xKeyK = 45;
    static constexpr unsigned xEscape = 9;
    static constexpr unsigned xShiftL = 50;
    // The X state bit that AltGr sets on the usual layouts.
    static constexpr unsigned xMod5 = 1u << 7;
};

TEST_F(ShortcutCaptureTest, AKeyWithModifiersBecomesTheStoredShortcut) {
    launchWithLinuxKeyTable();
    app->captureShortcut();
    ASSERT_TRUE(window().isCapturingShortcut());
    // A modifier on its own is not a shortcut: capture goes on.
    press(Qt::Key_Shift, xShiftL, 0);
    EXPECT_TRUE(app->isCapturingShortcut());
    // The X state comes from the tap's own modifier mapping, so the bits sent are the ones the
    // capture will translate back.
    press(Qt::Key_K, xKeyK, x11::ModifierMapping().xMask(ModifierFlag::control | ModifierFlag::shift).value(),
          Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(app->isCapturingShortcut());
    EXPECT_FALSE(window().isCapturingShortcut());
    // K arrives as X key code 45 and is stored as 40, so this comparison also proves that the
    // table was applied.
    const Shortcut expected{40, ModifierFlag::control | ModifierFlag::shift, "\u2303\u21e7K"};
    EXPECT_EQ(app->shortcut(), expected);
    // The new shortcut has to arrive in three places: the controller, the stored defaults and the
    // label in the window.
    EXPECT_EQ(Shortcut::decode(defaults->read(stored::shortcut).value()), expected);
    EXPECT_EQ(window().shortcutLabel()->text().toStdString(), "\u2303\u21e7K");
}

TEST_F(ShortcutCaptureTest, AKeyThatTypesNothingIsNamedAsTheKeyboardNamesIt) {
    launchWithLinuxKeyTable();
    const unsigned control = x11::ModifierMapping().xMask(ModifierFlag::control).value();
    // X key codes of F8 and Home.
    for (const auto& [qtKey, xKeyCode, title] :
         {std::tuple{Qt::Key_F8, 74u, "\u2303F8"}, std::tuple{Qt::Key_Home, 110u, "\u2303Home"}}) {
        // An accepted key ends the capture, so each round starts a new one.
        app->captureShortcut();
        press(qtKey, xKeyCode, control, Qt::ControlModifier);
        EXPECT_EQ(app->shortcut().title, title);
    }
}

// AltGr (the third-level shift, Mod5) has no stored modifier: a shortcut without it would start on
// the bare key.
TEST_F(ShortcutCaptureTest, AKeyWithAltGrIsRefusedWithTheReasonAndCaptureGoesOn) {
    launchWithLinuxKeyTable();
    app->captureShortcut();
    press(Qt::Key_K, xKeyK, xMod5);
    EXPECT_TRUE(app->isCapturingShortcut());
    // The refusal leaves the shortcut in force untouched and writes nothing to the defaults.
    EXPECT_EQ(app->shortcut(), Shortcut::fn);
    EXPECT_FALSE(defaults->read(stored::shortcut));
    EXPECT_EQ(window().shortcutStatus()->text().toStdString(),
              "AltGr cannot be part of a shortcut; use Ctrl, Alt, Shift or Super");
    // The same key with Control is accepted without another captureShortcut(), which shows that
    // the capture was still running.
    press(Qt::Key_K, xKeyK, x11::ModifierMapping().xMask(ModifierFlag::control).value(), Qt::ControlModifier);
    EXPECT_FALSE(app->isCapturingShortcut());
    EXPECT_EQ(app->shortcut().modifiers, ModifierFlag::control);
}

TEST_F(ShortcutCaptureTest, EscapeCancelsAndKeysAfterwardsAreNotCaptured) {
    launchWithLinuxKeyTable();
    app->captureShortcut();
    // Escape arrives here without modifiers and ends the capture; it is not taken as the new
    // shortcut.
    press(Qt::Key_Escape, xEscape, 0);
    EXPECT_FALSE(app->isCapturingShortcut());
    EXPECT_EQ(app->shortcut(), Shortcut::fn);
    // This is a combination that the capture would have accepted, sent to the same label, so only
    // the ended capture can explain that nothing changes.
    press(Qt::Key_K, xKeyK, x11::ModifierMapping().xMask(ModifierFlag::control).value());
    EXPECT_EQ(app->shortcut(), Shortcut::fn);
    EXPECT_FALSE(defaults->read(stored::shortcut));
}

TEST_F(ShortcutCaptureTest, ClosingTheWindowEndsTheCapture) {
    launchWithLinuxKeyTable();
    app->captureShortcut();
    // The capture lives in both the controller and the window. If only the window's side ended,
    // the controller would go on waiting for a key that a hidden window cannot receive.
    window().close();
    EXPECT_FALSE(app->isCapturingShortcut());
    EXPECT_FALSE(window().isCapturingShortcut());
}

} // namespace
} // namespace talkwren::testing
