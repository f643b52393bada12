/*
 * Checks the setup guide from its stored step up to whole practice recordings. The plain tests
 * hand values to the step storage and to SetupPage and compare the answers without opening a
 * window. The fixture tests launch the session on fakes, act through buttons, key events or the
 * guide's own methods, and read back labels, stored defaults and what the fakes recorded. A
 * starting step or permission has to be set before launch(), and a fake changed later is followed
 * by advance() before the guide is read again.
 */
#include "SetupGuideHarness.h"

#include "ui/settings/ProviderKeyEditor.h"
#include "ui/setup/SetupPage.h"
#include "ui/setup/SetupSidebar.h"
#include "ui/setup/SetupStep.h"
#include "ui/style/Appearance.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/SetupColor.h"
#include "ui/style/SetupStepMarker.h"
#include "ui/style/ShortcutIllustration.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTextEdit>

namespace talkwren::testing {
namespace {

// ---- The stored step ----

TEST(SetupStepStorage, ResumesFromTheStoredNameElseTheEarlierIndex) {
    // An empty optional means the key is never written, which is not the same as storing an empty
    // name or index 0.
    struct Case {
        const char* name;
        std::optional<std::string> stage;
        std::optional<std::int64_t> legacy;
        SetupStep expected;
    };
    // A known name wins over the index: "provider" beside index 1 gives provider, while the
    // unknown "keyboard" beside the same 1 gives accessibility. The earlier numbering spent both 2
    // and 3 on the shortcut, so 4 is the practice, and an index outside the range, such as 9 or
    // -1, gives the first step instead of an error.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, std::nullopt, SetupStep::microphone},
        {"a stored name", "provider", 1, SetupStep::provider},
        {"every name round-trips", "practice", std::nullopt, SetupStep::practice},
        {"an unknown name falls back to the index", "keyboard", 1, SetupStep::accessibility},
        {"index 2 is the shortcut", std::nullopt, 2, SetupStep::shortcut},
        {"the old second shortcut step is the shortcut", std::nullopt, 3, SetupStep::shortcut},
        {"index 4 is the practice", std::nullopt, 4, SetupStep::practice},
        {"an index out of range starts over", std::nullopt, 9, SetupStep::microphone},
        {"a negative index starts over", std::nullopt, -1, SetupStep::microphone},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Fresh defaults for each case, so a name stored by one cannot decide the next.
        InMemoryDefaults defaults;
        if (test.stage) defaults.write(stored::setupGuideStage, *test.stage);
        if (test.legacy) defaults.write(stored::setupGuideStep, *test.legacy);
        EXPECT_EQ(storedSetupStep(defaults), test.expected);
    }
}

TEST(SetupStepStorage, WritesTheNameAndLeavesTheEarlierIndexAlone) {
    InMemoryDefaults defaults;
    // Index 4 stands for the practice. If reading preferred the index to the name, the loop below
    // would get practice back for each step and fail on the others.
    defaults.write(stored::setupGuideStep, 4);
    for (const SetupStep step : allSetupSteps) {
        storeSetupStep(defaults, step);
        EXPECT_EQ(defaults.read(stored::setupGuideStage), std::string(setupStepName(step)));
        EXPECT_EQ(storedSetupStep(defaults), step);
    }
    // Still 4 after the whole loop, so storing a name neither updates nor erases the earlier key.
    EXPECT_EQ(defaults.read(stored::setupGuideStep), 4);
}

// ---- Each step's page and completion rule ----

struct PageCase {
    const char* name;
    SetupStep step;
    SetupFacts facts;
    std::string state;
    std::string action;
    bool primary;
    // Moving on and being done are separate answers. Accessibility that is off may be passed
    // although it is not done, and a saved key whose entry is still open counts as done but holds
    // the user on the page.
    bool nextEnabled;
    bool done;
};

// Sets the four texts first and applies the change last, so a case names just the facts that
// differ and may also replace a text, as the recording case does with statusLine. Facts that
// neither touches keep the initial values of SetupFacts.
SetupFacts with(std::function<void(SetupFacts&)> change) {
    SetupFacts facts;
    facts.accessibilityPaneName = "Accessibility";
    facts.shortcutTitle = "Right Ctrl";
    facts.shortcutStatus = "Shortcut inactive";
    facts.statusLine = "Ready to set up";
    change(facts);
    return facts;
}

TEST(SetupPage, EveryStepDecidesItsStateActionAndWhetherItMayMoveOn) {
    using enum MicrophoneAuthorization;
    // In these cases the microphone and provider steps hold the user until they are done, while
    // accessibility, shortcut and practice can be passed undone unless a practice is running. An
    // empty action means the page offers no button of its own. The practice is not done in any of
    // its cases, even with a draft.
    const std::vector<PageCase> cases = {
        {"microphone not asked yet", SetupStep::microphone, with([](auto& f) { f.microphone = notDetermined; }),
         "Microphone access needed", "Allow microphone", true, false, false},
        {"microphone denied", SetupStep::microphone, with([](auto& f) { f.microphone = denied; }),
         "Microphone access needed", "Open microphone settings\u2026", true, false, false},
        {"microphone restricted", SetupStep::microphone, with([](auto& f) { f.microphone = restricted; }),
         "Microphone access needed", "Open microphone settings\u2026", true, false, false},
        {"microphone allowed", SetupStep::microphone, with([](auto& f) { f.microphone = authorized; }),
         "Microphone allowed", "", false, true, true},
        {"accessibility off", SetupStep::accessibility, with([](auto&) {}),
         "Turn on the desktop\u2019s accessibility support, then Talkwren can find the field you are typing in.",
         "Open Accessibility", true, true, false},
        {"accessibility off while practising", SetupStep::accessibility, with([](auto& f) { f.busy = true; }),
         "Turn on the desktop\u2019s accessibility support, then Talkwren can find the field you are typing in.",
         "Open Accessibility", true, false, false},
        {"accessibility on", SetupStep::accessibility, with([](auto& f) { f.accessibilityOn = true; }),
         "Accessibility allowed", "", false, true, true},
        {"no key events", SetupStep::shortcut, with([](auto&) {}),
         "In a Wayland session Talkwren cannot hear a held key: bind the command talkwren --toggle to a key in your "
         "desktop\u2019s keyboard settings, or log in with an X11 (Xorg) session. Setup resumes here.",
         "Open Keyboard Settings", true, true, false},
        {"no key events, a desktop that takes a toggle shortcut", SetupStep::shortcut,
         with([](auto& f) { f.canAddToggleShortcut = true; }),
         "This desktop lets no program hear a held key in a Wayland session, so holding a key to record is not "
         "possible here. Add a shortcut of the desktop\u2019s own that runs talkwren --toggle: press it once to record "
         "and again to draft.",
         "Add Shortcut", true, true, false},
        {"no key events, the toggle on a shortcut of the desktop's", SetupStep::shortcut, with([](auto& f) {
             // The keys are what turn this case from undone to done. With canAddToggleShortcut
             // alone the main button is "Add Shortcut"; once toggleShortcutKeys is filled, the
             // page names those keys and its button falls back to a secondary "Open Keyboard
             // Settings".
             f.canAddToggleShortcut = true;
             f.toggleShortcutKeys = "Ctrl+Alt+Space";
         }),
         "Ctrl+Alt+Space runs talkwren --toggle: press it once to record and again to draft. Change the keys in your "
         "desktop\u2019s keyboard settings.",
         "Open Keyboard Settings", false, true, true},
        {"key events, shortcut off", SetupStep::shortcut, with([](auto& f) { f.keyEventsAllowed = true; }),
         "Shortcut inactive", "Enable shortcut", false, true, true},
        {"key events, Right Ctrl alone not held here", SetupStep::shortcut, with([](auto& f) {
             // Hearing keys is not enough here. A reason in keyShortcutNeeded keeps the step
             // undone until another shortcut is chosen, whereas a shortcut that is merely switched
             // off counts as done.
             f.keyEventsAllowed = true;
             f.keyShortcutNeeded = "This desktop knows Right Ctrl alone only as either Ctrl key.";
         }),
         "Choose Shortcut, then press the keys you want to hold.", "Choose Shortcut", true, true, false},
        {"key events, Right Ctrl alone not held here, the new keys awaited", SetupStep::shortcut, with([](auto& f) {
             // While the new keys are awaited the button disappears and the state line gives way
             // to the session's status line, which tells the user how to cancel.
             f.keyEventsAllowed = f.capturingShortcut = true;
             f.keyShortcutNeeded = "This desktop knows Right Ctrl alone only as either Ctrl key.";
             f.statusLine = "Press a key combination in this window \u00b7 Escape cancels";
         }),
         "Press a key combination in this window \u00b7 Escape cancels", "", true, true, false},
        {"shortcut on, not pressed yet", SetupStep::shortcut, with([](auto& f) {
             // The state is put together from shortcutStatus and a hint with shortcutTitle in it.
             // Seeing the key changes the hint from "Press Right Ctrl to try it." to "Right Ctrl
             // reached Talkwren.", but the step was done before that.
             f.keyEventsAllowed = f.shortcutActive = true;
             f.shortcutStatus = "Shortcut active";
         }),
         "Shortcut active \u00b7 Press Right Ctrl to try it.", "", false, true, true},
        {"shortcut pressed", SetupStep::shortcut, with([](auto& f) {
             f.keyEventsAllowed = f.shortcutActive = f.shortcutSeen = true;
             f.shortcutStatus = "Shortcut active";
         }),
         "Shortcut active \u00b7 Right Ctrl reached Talkwren.", "", false, true, true},
        {"no key", SetupStep::provider, with([](auto&) {}), "", "", false, false, false},
        {"a key, its entry still open", SetupStep::provider, with([](auto& f) { f.keySaved = f.keyEntryOpen = true; }),
         "", "", false, false, true},
        {"a key error", SetupStep::provider, with([](auto& f) { f.keyMessage = "Enter a valid OpenAI API key."; }),
         "Enter a valid OpenAI API key.", "", false, false, false},
        {"a saved key", SetupStep::provider, with([](auto& f) { f.keySaved = true; }), "", "", false, true, true},
        {"practice not tried", SetupStep::practice, with([](auto&) {}), "Ready to set up", "Record", false, true,
         false},
        {"practice recording", SetupStep::practice, with([](auto& f) {
             // recording turns the button into a primary "Stop and draft", and the page may not be
             // left until the run is over.
             f.recording = f.busy = true;
             f.statusLine = "Recording \u00b7 choose Stop and draft to finish";
         }),
         "Recording \u00b7 choose Stop and draft to finish", "Stop and draft", true, false, false},
        {"practice drafted", SetupStep::practice, with([](auto& f) { f.hasDraft = true; }),
         "Your prompt is also in Saved drafts.", "Record again", false, true, false},
    };
    for (const PageCase& test : cases) {
        SCOPED_TRACE(test.name);
        const SetupPage page = SetupPage::decide(test.step, test.facts);
        EXPECT_EQ(page.state, test.state);
        EXPECT_EQ(page.action, test.action);
        EXPECT_EQ(page.actionIsPrimary, test.primary);
        EXPECT_EQ(page.nextEnabled, test.nextEnabled);
        // Asked of the step and facts directly, since the page does not carry this answer.
        EXPECT_EQ(SetupPage::isDone(test.step, test.facts), test.done);
    }
}

// The texts are filled from the facts. The shortcut's title appears twice in its sentence, and
// dataHandling is placed before the fixed sentence about the keyring with one space between,
// giving "Sent to X. Your key is stored".
TEST(SetupPage, TheShortcutAndProviderTextsNameWhatTheUserHas) {
    const SetupPage shortcut = SetupPage::decide(SetupStep::shortcut, with([](auto& f) { f.keyEventsAllowed = true; }));
    EXPECT_EQ(shortcut.detail,
              "Hold Right Ctrl to record and release to draft. Keep Right Ctrl free of other shortcuts "
              "in your desktop\u2019s keyboard settings.");
    const SetupPage provider =
        SetupPage::decide(SetupStep::provider, with([](auto& f) { f.dataHandling = "Sent to X."; }));
    EXPECT_EQ(provider.detail, "Sent to X. Your key is stored in your desktop\u2019s keyring.");
}

// ---- The window ----

TEST_F(SetupGuideTest, OpensAtFirstLaunchOnTheFirstStepAndIsNotShownOnceSetupIsComplete) {
    launch();
    // Fatal on failure, because shown() dereferences the same pointer without a check.
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(shown().isVisible());
    EXPECT_EQ(title(), "Record your voice");
    EXPECT_FALSE(shown().backButton()->isEnabled());
}

// The provider is stored by its raw value, "Groq", while the picker shows the longer "Groq
// Whisper", so this also covers finding the picker's entry from the stored value.
TEST_F(SetupGuideTest, ResumesOnTheStoredProviderStepWithThePickerSetAndTheKeyFieldOpen) {
    defaults->write(stored::setupGuideStage, "provider");
    defaults->write(stored::apiProvider, "Groq");
    launch();
    EXPECT_EQ(title(), "Connect your provider");
    EXPECT_EQ(shown().providerPicker()->currentText().toStdString(), "Groq Whisper");
    ProviderKeyEditor* editor = shown().editor();
    EXPECT_EQ(editor->provider(), APIProvider::groq);
    EXPECT_FALSE(editor->keyEditor()->isHidden());
    // There are several editors, and just the chosen provider's may be showing: for it the right
    // side is false, for the others true.
    for (ProviderKeyEditor* each : shown().keyEditors()) EXPECT_EQ(each->isHidden(), each != editor);
    // No key has been saved, so the step cannot be left forwards.
    EXPECT_FALSE(shown().nextButton()->isEnabled());
}

// The key editors are the settings window's cards; on a light desktop they must not show as white
// cards with dark text inside the dark guide.
TEST_F(SetupGuideTest, ItsKeyCardsStayDarkOnALightDesktop) {
    // The appearance is shared by the whole process, so the forced light mode has to be lifted
    // again at the end or it would reach later tests. The checks in between are EXPECTs, which
    // carry on after a failure and so still reach that line; an ASSERT would return before it.
    Appearance::shared().force(false);
    defaults->write(stored::setupGuideStage, "provider");
    launch();
    ProviderKeyEditor* editor = shown().editor();
    EXPECT_EQ(SettingsStyle::panel(editor), QColor(0x222226));
    for (const QLabel* label : editor->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            // Lightness runs from 0 to 255, so this asks for text in the lighter half. Labels
            // without text are skipped because their colour shows nowhere.
            EXPECT_GT(label->palette().color(QPalette::WindowText).lightness(), 128) << label->text().toStdString();
        }
    }
    for (const QLineEdit* field : editor->findChildren<QLineEdit*>()) {
        const QPalette& palette = field->palette();
        // A placeholder is drawn on the field's own Base colour rather than on the card, so those
        // two are compared.
        EXPECT_GE(SettingsStyle::contrast(palette.color(QPalette::PlaceholderText), palette.color(QPalette::Base)), 4.5)
            << "the placeholder of " << field->placeholderText().toStdString();
    }
    EXPECT_EQ(SettingsStyle::panel(nullptr), QColor(0xFFFFFF)) << "the desktop itself stays light";
    Appearance::shared().force(std::nullopt);
}

// No name is stored, so the index alone decides, and 3 is the earlier second shortcut step.
TEST_F(SetupGuideTest, TheEarlierShortcutIndexOpensTheShortcutStep) {
    defaults->write(stored::setupGuideStep, 3);
    launch();
    EXPECT_EQ(title(), "Check that your dictation shortcut reaches Talkwren.");
    EXPECT_TRUE(shown().illustration()->isVisible());
    EXPECT_EQ(shown().illustration()->shortcut().toStdString(), app->shownShortcutTitle());
}

// The settings window, hidden behind the guide, last read the permissions before access was given:
// the guide says what the shortcut does now.
TEST_F(SetupGuideTest, TheShortcutStepSaysWhatTheShortcutDoesNowNotWhatTheHiddenSettingsWindowLastRead) {
    // takesToggleShortcut is left alone, so the page can only send the user to the keyboard
    // settings and not offer to add a shortcut.
    platform.eventTap->listenAccessGranted = false;
    defaults->write(stored::setupGuideStage, "shortcut");
    launch();
    EXPECT_EQ(action(), "Open Keyboard Settings");
    platform.eventTap->listenAccessGranted = true;
    // Nothing is clicked between the two readings: time passing is enough for the guide to read
    // the permission again.
    advance(1.2);
    EXPECT_EQ(state(), "Shortcut inactive");
    EXPECT_EQ(action(), "Enable shortcut");
}

// Where the desktop holds keys with modifiers only, the step says why and takes the new shortcut's
// keys in the guide itself; then it asks for the new shortcut as for any other.
TEST_F(SetupGuideTest, WhereRightCtrlAloneCannotRecordTheNewShortcutIsPressedInTheGuide) {
    // The refusal comes as a message with a placeholder. The detail label must show it filled in,
    // with "Fn alone" where the pattern has "%1 alone".
    platform.eventTap->modifierOnlyRefusal =
        Message("This desktop knows %1 alone only as either Ctrl key, so every Ctrl shortcut would record.", {"Fn"});
    defaults->write(stored::setupGuideStage, "shortcut");
    launch();
    EXPECT_EQ(shown().detailLabel()->text().toStdString(),
              "This desktop knows Fn alone only as either Ctrl key, so every Ctrl shortcut would record.");
    EXPECT_EQ(action(), "Choose Shortcut");
    shown().actionButton()->click();
    // Without a capture under way the key press below would have nobody waiting for it, so the
    // test stops here.
    ASSERT_TRUE(app->isCapturingShortcut());
    EXPECT_EQ(action(), "");
    EXPECT_EQ(state(), app->statusText());

    // The fake platform's key codes are the stored ones: 15 is R.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, 15, 0,
                    unsigned(ModifierFlag::control | ModifierFlag::option));
    // Sent to the guide's window, with no other window taking part. The event carries Qt's key and
    // modifiers and also native values: scan code 15, and the control and option flags.
    QApplication::sendEvent(&shown(), &press);
    advance(1.2);
    EXPECT_FALSE(app->isCapturingShortcut());
    // The new shortcut contains an ordinary key, so the refusal of lone modifiers no longer
    // applies and the detail goes back to its usual "Hold ..." sentence.
    EXPECT_FALSE(app->shortcut().isModifierOnly());
    EXPECT_TRUE(shown().detailLabel()->text().startsWith("Hold ")) << shown().detailLabel()->text().toStdString();
}

// Where no key is heard and the desktop takes a shortcut of its own, the guide's button adds it once,
// then opens the keyboard settings where its keys can be changed.
TEST_F(SetupGuideTest, TheShortcutStepAddsTheDesktopsToggleShortcutWhereNoKeyIsHeard) {
    // Both settings are needed for "Add Shortcut": no key can be heard, and the desktop accepts a
    // toggle shortcut.
    platform.eventTap->listenAccessGranted = false;
    platform.systemSettings->takesToggleShortcut = true;
    defaults->write(stored::setupGuideStage, "shortcut");
    launch();
    EXPECT_EQ(action(), "Add Shortcut");
    EXPECT_FALSE(shown().illustration()->isVisible()) << "no key to show that would record here";
    shown().actionButton()->click();
    EXPECT_EQ(platform.systemSettings->toggleKeys, "Ctrl+Alt+Space");
    // The first click adds the shortcut and must not open the settings as well. The new state is
    // read without advance(), so the page has to refresh within the click itself.
    EXPECT_TRUE(platform.systemSettings->openedPanes().empty());
    EXPECT_TRUE(state().starts_with("Ctrl+Alt+Space runs talkwren --toggle")) << state();
    EXPECT_EQ(action(), "Open Keyboard Settings");
    EXPECT_TRUE(shown().illustration()->isVisible());
    EXPECT_EQ(shown().illustration()->shortcut().toStdString(), "Ctrl+Alt+Space");
    // The same button now has its second job. The comparison below is with a list of one, so it
    // also shows that the first click opened nothing.
    shown().actionButton()->click();
    EXPECT_EQ(platform.systemSettings->openedPanes(), std::vector{PrivacyPane::inputMonitoring})
        << "the keyboard settings, where no desktop asks a permission for keys";
}

TEST_F(SetupGuideTest, ReturnAsksForTheMicrophoneUntilItIsAllowedThenContinues) {
    platform.microphoneAccess->authorization = MicrophoneAuthorization::notDetermined;
    launch();
    EXPECT_EQ(action(), "Allow microphone");
    EXPECT_TRUE(shown().actionButton()->isPrimary());
    EXPECT_TRUE(shown().nextButton()->isHidden());

    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The window gets the key rather than a button, and the page's main button at this point is
    // the request for access.
    QApplication::sendEvent(&shown(), &returnKey);
    EXPECT_EQ(platform.microphoneAccess->requestCount(), 1);
    // Asking does not grant anything on the fake, so the test plays the user's answer by changing
    // the authorization itself.
    platform.microphoneAccess->authorization = MicrophoneAuthorization::authorized;
    advance(0.2);
    EXPECT_EQ(state(), "Microphone allowed");
    EXPECT_FALSE(shown().nextButton()->isHidden());
    EXPECT_TRUE(shown().nextButton()->isPrimary());
    EXPECT_TRUE(shown().actionButton()->isHidden());

    // sendEvent does not take ownership, so the same event on the stack can be sent twice. The
    // main button is now the next button, and the same key therefore moves on and stores the new
    // step.
    QApplication::sendEvent(&shown(), &returnKey);
    EXPECT_EQ(storedSetupStep(*defaults), SetupStep::accessibility);
}

// Return acts on the focused button as Space does; only where no button has the focus does it
// press the page's main button.
TEST_F(SetupGuideTest, ReturnPressesTheFocusedButtonAndElseThePagesMainOne) {
    defaults->write(stored::setupGuideStage, "accessibility");
    launch();
    shown().show();
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    shown().backButton()->setFocus();
    QApplication::sendEvent(&shown(), &returnKey);
    EXPECT_EQ(storedSetupStep(*defaults), SetupStep::microphone) << "\u2190 Back went back";
    // With no button focused, Return falls to the main button. The fake allows the microphone by
    // default, so on this page that is the one that continues to accessibility.
    shown().backButton()->clearFocus();
    QApplication::sendEvent(&shown(), &returnKey);
    EXPECT_EQ(storedSetupStep(*defaults), SetupStep::accessibility);
}

// Every stop of the Tab key is a control a person sees and can use, on every step.
TEST_F(SetupGuideTest, EveryTabStopIsAVisibleControl) {
    // With a key saved, the provider step is walked in its finished state.
    saveKey();
    launch();
    shown().show();
    for (const SetupStep step : allSetupSteps) {
        shown().moveTo(static_cast<int>(step));
        QApplication::processEvents();
        // The focus chain is a ring through the window's widgets, whether or not Tab would stop at
        // them, so the walk ends when it is back at the guide.
        for (QWidget* widget = shown().nextInFocusChain(); widget != &shown(); widget = widget->nextInFocusChain()) {
            // Drops what Tab would pass over: widgets that do not take Tab focus, are hidden or
            // are disabled. What is left is a real stop and must be one of the control types
            // below.
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(&shown()) || !widget->isEnabled()) {
                continue;
            }
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                                 qobject_cast<QComboBox*>(widget) || qobject_cast<QTextEdit*>(widget);
            EXPECT_TRUE(control) << setupStepName(step) << ": " << widget->metaObject()->className();
        }
    }
}

TEST_F(SetupGuideTest, AccessibilityCanBeSkippedAndItsMarkerKeepsItsNumber) {
    platform.desktop->trusted = false;
    defaults->write(stored::setupGuideStage, "accessibility");
    launch();
    EXPECT_EQ(next(), "Skip for now");
    EXPECT_TRUE(shown().nextButton()->isEnabled());
    // This is the guide's own advance(), which goes to the next step. The fixture's
    // advance(seconds) moves the clock instead.
    shown().advance();

    // Three looks are told apart here: a skipped step keeps its number inside a thin outline, a
    // done one gets a tick on mint, and the current one is lavender. Skipping must not earn the
    // tick.
    const SetupStepMarker::Look skipped = shown().sidebar()->marker(SetupStep::accessibility)->look();
    EXPECT_EQ(skipped.text.toStdString(), "2");
    EXPECT_EQ(skipped.borderWidth, 1);
    EXPECT_EQ(skipped.fill, QColor(51, 32, 62));
    const SetupStepMarker::Look allowed = shown().sidebar()->marker(SetupStep::microphone)->look();
    EXPECT_EQ(allowed.text.toStdString(), "\u2713");
    EXPECT_EQ(allowed.fill, SetupColor::mint());
    EXPECT_EQ(shown().sidebar()->marker(SetupStep::shortcut)->look().fill, SetupColor::lavender());
    EXPECT_EQ(shown().sidebar()->label(SetupStep::shortcut)->accessibleName().toStdString(),
              "Global Shortcut, current step");
    EXPECT_EQ(shown().sidebar()->label(SetupStep::microphone)->accessibleName().toStdString(), "Microphone, allowed");

    // Going back shows the step again, and access given in the meantime is noticed by letting the
    // clock run, with no click.
    shown().previous();
    platform.desktop->trusted = true;
    advance(0.2);
    EXPECT_EQ(state(), "Accessibility allowed");
    EXPECT_EQ(next(), "Continue");
}

// A switch that is on proves nothing by itself: the guide must find its own explanation through the
// interface, as it would find a field of another program.
TEST_F(SetupGuideTest, AccessibilityIsAllowedOnlyOnceTheGuideReadsItsOwnTextThroughTheInterface) {
    // The fake desktop grants access by default, so just the proof is missing here: the guide's
    // own window cannot be found through the interface.
    platform.desktop->ownWindowsPublished = false;
    defaults->write(stored::setupGuideStage, "accessibility");
    launch();
    advance(0.2);
    ASSERT_FALSE(platform.desktop->ownElementSearches().empty());
    // What is searched for is the explanation the page shows at that moment, so changing that text
    // changes the search too.
    EXPECT_EQ(platform.desktop->ownElementSearches().front(), shown().detailLabel()->text().toStdString());
    EXPECT_EQ(action(), "Open Accessibility");
    EXPECT_EQ(next(), "Skip for now");

    platform.desktop->ownWindowsPublished = true;
    // Just past one retry interval, so that the next search has come due.
    advance(AccessibilityProof::retryInterval + 0.2);
    EXPECT_EQ(state(), "Accessibility allowed");
    EXPECT_EQ(next(), "Continue");
}

// A search that breaks down midway found nothing: the guide carries on and searches again later.
TEST_F(SetupGuideTest, AnAccessibilitySearchThatFailsLeavesItUnprovenAndIsMadeAgain) {
    platform.desktop->ownElementSearchFails = true;
    defaults->write(stored::setupGuideStage, "accessibility");
    launch();
    advance(0.2);
    // One search so far. The failure must neither end the launch nor set off another attempt
    // straight away.
    EXPECT_EQ(platform.desktop->ownElementSearches().size(), 1u);
    EXPECT_EQ(action(), "Open Accessibility");
    EXPECT_EQ(next(), "Skip for now");

    platform.desktop->ownElementSearchFails = false;
    advance(AccessibilityProof::retryInterval + 0.2);
    // Exactly two: the failed search and a single repeat after the interval.
    EXPECT_EQ(platform.desktop->ownElementSearches().size(), 2u);
    EXPECT_EQ(state(), "Accessibility allowed");
}

TEST_F(SetupGuideTest, EnablingTheShortcutArmsItAndAPressInFrontIsSeenNotRecorded) {
    saveKey();
    // A stored pause keeps the monitor off at launch, which is the state the guide's button has to
    // lift.
    defaults->write(stored::shortcutPaused, true);
    defaults->write(stored::setupGuideStage, "shortcut");
    launch();
    ASSERT_FALSE(app->isMonitorEnabled());
    EXPECT_EQ(action(), "Enable shortcut");
    shown().act();
    advance(0.2);
    EXPECT_TRUE(app->isMonitorEnabled());
    // The pause is cleared in the defaults as well, so the shortcut does not come back paused at
    // the next launch.
    EXPECT_EQ(defaults->read(stored::shortcutPaused), false);
    EXPECT_TRUE(shown().actionButton()->isHidden());

    shown().activateWindow();
    advance(0);
    // The press below is treated differently only because the guide is in front, so the test is
    // pointless if it is not.
    ASSERT_TRUE(shown().isFront());
    // A held key: the flags go on, half a second passes, then they go back to 0. Elsewhere this
    // could start a recording; in front of the guide it must leave no recording and no file path,
    // and only change the state text.
    platform.eventTap->flagsChanged(KeyCode::function, ModifierFlag::secondaryFn);
    advance(0.5);
    platform.eventTap->flagsChanged(KeyCode::function, 0);
    advance(0.2);
    EXPECT_FALSE(app->isRecording());
    EXPECT_TRUE(platform.audioRecorder->recordedPaths().empty());
    EXPECT_NE(state().find("reached Talkwren."), std::string::npos) << state();
}

TEST_F(SetupGuideTest, TheMicrophoneStepShowsALiveLevelAndKeepsNothing) {
    platform.audioRecorder->level = -6;
    launch();
    shown().activateWindow();
    advance(0.2);
    ASSERT_TRUE(shown().isFront());
    EXPECT_TRUE(shown().levelMeter()->isVisible());
    EXPECT_GT(shown().levelMeter()->value(), 400);
    // The level comes from a real recording into a file. The size is checked fatally because
    // front() on an empty list is undefined.
    ASSERT_EQ(platform.audioRecorder->recordedPaths().size(), 1u);
    const std::filesystem::path scratch = platform.audioRecorder->recordedPaths().front();

    // Leaving the step has to stop the recorder, hide the meter and delete the file, so nothing
    // said during the test of the microphone remains.
    shown().advance();
    EXPECT_FALSE(platform.audioRecorder->isRecording());
    EXPECT_FALSE(shown().levelMeter()->isVisible());
    EXPECT_FALSE(std::filesystem::exists(scratch));
}

TEST_F(SetupGuideTest, FinishingMarksSetupCompleteAndTheNextShowingStartsOver) {
    defaults->write(stored::setupGuideStage, "practice");
    launch();
    EXPECT_EQ(next(), "Finish setup");
    // The practice is the last step, so going on from it closes the guide and sets both completion
    // marks.
    shown().advance();
    EXPECT_FALSE(shown().isVisible());
    EXPECT_EQ(defaults->read(stored::standaloneSetupComplete), true);
    EXPECT_EQ(defaults->read(stored::dailyUseSetupShown), true);

    // The guide can still be asked for after setup is complete, and it opens on the first step
    // although "practice" was stored at launch.
    view->showSetupGuide();
    EXPECT_EQ(title(), "Record your voice");
}

// ---- The practice recording ----

class PracticeTest : public SetupGuideTest {
public:
    // Runs after the fixture's constructor and before each test body. The key and the step must be
    // stored before launch(), which opens the guide on what it finds.
    void SetUp() override {
        saveKey();
        defaults->write(stored::setupGuideStage, "practice");
        launch();
    }

    // act() does what the page's button does, so it starts a recording when idle and stops it when
    // one is running. The ASSERT returns from this helper alone: the calling test is marked as
    // failed but carries on.
    void record() {
        shown().act();
        advance(0.5);
        ASSERT_TRUE(app->isRecording());
    }
};

TEST_F(PracticeTest, TheGuidesButtonRecordsAndTheDraftAppearsHereAndInSavedDrafts) {
    // Replies are queued in the order the run asks for them, first the transcription and then the
    // draft, and before the recording stops.
    standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
    standIn.enqueue(200, draftReply(APIProvider::openAI, draftedText));
    EXPECT_EQ(action(), "Record");
    record();
    EXPECT_EQ(app->gate().reason(), "Setup recording \u00b7 draft available in Get started");
    EXPECT_EQ(action(), "Stop and draft");
    EXPECT_EQ(state(), "Recording \u00b7 choose Stop and draft to finish") << "nothing is held";
    EXPECT_FALSE(shown().nextButton()->isEnabled());
    EXPECT_FALSE(shown().backButton()->isEnabled());

    shown().act();
    advance(1.0);
    EXPECT_EQ(shown().output()->toPlainText().toStdString(), draftedText);
    EXPECT_TRUE(shown().outputPane()->isVisible());
    EXPECT_EQ(state(), "Your prompt is also in Saved drafts.");
    EXPECT_EQ(action(), "Record again");
    ASSERT_EQ(app->drafts().items().size(), 1u);
    // A practice draft stays in the guide and in Saved drafts; it is not pasted anywhere.
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
}

// generation() identifies the current run. practiceFinished() is called on the view directly, so
// the test covers the matching of ids alone: a random id changes nothing and leaves the practice
// open, while the run's own id shows the text and ends it.
TEST_F(PracticeTest, ADraftOfAnotherRunIsNeverShown) {
    record();
    const Uuid practice = app->generation();
    view->practiceFinished(Uuid::random(), "someone else's draft");
    EXPECT_TRUE(shown().output()->toPlainText().isEmpty());
    EXPECT_TRUE(view->isPracticeRecording(practice));

    view->practiceFinished(practice, draftedText);
    EXPECT_EQ(shown().output()->toPlainText().toStdString(), draftedText);
    EXPECT_FALSE(view->isPracticeRecording(practice));
}

TEST_F(PracticeTest, ARecordingStartedElsewhereIsNotThePractice) {
    shown().hide();
    advance(0);
    // With the guide hidden, the second argument decides: a run offered with false is refused, one
    // offered with true is accepted.
    EXPECT_FALSE(view->offerPracticeRecording(Uuid::random(), false));
    EXPECT_TRUE(view->offerPracticeRecording(Uuid::random(), true));
}

TEST_F(PracticeTest, ClosingTheGuideCancelsThePracticeAndEmptiesTheOutput) {
    // No practice has begun yet, so a result arriving now belongs to no run and its text must not
    // turn up later.
    view->practiceFinished(Uuid::random(), "ignored");
    record();
    shown().close();
    advance(0);
    EXPECT_FALSE(app->isRecording());
    EXPECT_EQ(app->statusText(), "Practice recording cancelled");
    EXPECT_TRUE(shown().output()->toPlainText().isEmpty());
    EXPECT_FALSE(view->isPracticeRecording(app->generation()));
}

TEST_F(PracticeTest, ClosingWhileDraftingCancelsTheRunBeforeItSendsAnything) {
    record();
    shown().act();
    // Checked before the clock moves: stopping goes straight over to processing, and the button is
    // disabled meanwhile so that a second press cannot interfere.
    ASSERT_TRUE(app->isProcessing());
    EXPECT_FALSE(shown().actionButton()->isEnabled());
    shown().close();
    advance(1.0);
    EXPECT_FALSE(app->isProcessing());
    EXPECT_EQ(app->statusText(), "Practice recording cancelled");
    EXPECT_TRUE(standIn.requests().empty());
    EXPECT_TRUE(app->drafts().items().empty());
}

} // namespace
} // namespace talkwren::testing
