/*
 * Drives recordings through the toggle command on the harness's platform and checks the status
 * text, the log, the recorded files and the posted pastes. A dictation launches the app, lines up
 * the provider's replies, toggles on, advances the clock, toggles off and then advances past the
 * last wait for the paste. The table tests launch a new app for each row on the same platform, so
 * whatever a row leaves behind there has to be reset or subtracted.
 */
#include "SessionHarness.h"

#include "services/Destination.h"

namespace talkwren::testing {
namespace {

const std::string inserted = "Inserted and verified \u00b7 edit and send yourself";

class Toggle : public SessionTest {
public:
    void toggle() { app->toggleRecording(); }
    // Past the read-back and the whole wait for a paste that shows late.
    void letTheRunEnd() { advance(0.5 + Destination::lateArrivalBound); }
};

TEST_F(Toggle, TwoTogglesDictateIntoTheFieldThatHadTheFocusAtTheFirst) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    toggle();
    ASSERT_TRUE(app->isRecording());
    EXPECT_TRUE(app->isRecordingByToggle());
    EXPECT_EQ(view->status(), "Recording \u00b7 toggle again to finish");
    // The recording needs some length: two toggles with no time between them are too short to
    // send, as the end of the next test shows.
    advance(1.0);
    toggle();
    EXPECT_FALSE(app->isRecording());
    letTheRunEnd();

    EXPECT_EQ(view->status(), inserted);
    // Asserted, not merely expected, because the next lines index the first paste.
    ASSERT_EQ(platform.keyPoster->pastes().size(), 1u);
    EXPECT_EQ(platform.keyPoster->pastes()[0].pid, editorPid);
    EXPECT_EQ(platform.keyPoster->pastes()[0].pasteboardText, draftedText);
    EXPECT_EQ(platform.audioRecorder->recordedPaths().size(), 1u);
    expectPrivateLog();
}

// Where no tap can hear the shortcut (a Wayland session), the key is read all the same and the
// toggle is how the user records; the status says so before and after.
TEST_F(Toggle, ASessionWithoutGlobalShortcutsDictatesByToggle) {
    // Set before launch, so the app meets the limited tap as it starts.
    platform.eventTap->limitation = SessionLimitation{.headline = "Wayland session",
                                                      .detail = "bind talkwren --toggle to a key to record",
                                                      .explanation = "What works and what to do."};
    useProvider(APIProvider::openAI);
    launch();
    advance(0.1);
    // The headline and detail from above joined by a middle dot; the explanation is not part of
    // the status line.
    const std::string limited = "Wayland session \u00b7 bind talkwren --toggle to a key to record";
    EXPECT_EQ(view->status(), limited);
    EXPECT_FALSE(platform.eventTap->isInstalled());
    ASSERT_TRUE(app->hasCachedKey());

    expectDictationReplies(APIProvider::openAI);
    toggle();
    advance(1.0);
    toggle();
    letTheRunEnd();
    EXPECT_EQ(view->status(), inserted);
    EXPECT_EQ(platform.keyPoster->pastes().size(), 1u);

    // A recording too short to send goes back to the session's own words, not to a shortcut it lacks.
    toggle();
    toggle();
    advance(0.1);
    EXPECT_EQ(view->status(), limited);
}

// Whatever mixes the held shortcut and the toggle, one recording is made, ended by what started it,
// and inserted once.
TEST_F(Toggle, TheHeldShortcutAndTheToggleEachEndOnlyTheirOwnRecording) {
    struct Case {
        std::string name;
        std::function<void(Toggle&)> dictate;
        std::string logLine;
    };
    const Case cases[] = {
        {"a toggle during a hold",
         [](Toggle& t) {
             // The hold owns this recording. The toggle at 0.5 s neither ends it nor turns it into
             // a toggled one, and the release at 1.0 s finishes it.
             t.press();
             t.advance(0.5);
             t.toggle();
             EXPECT_TRUE(t.app->isRecording());
             EXPECT_FALSE(t.app->isRecordingByToggle());
             t.advance(0.5);
             t.release();
         },
         "Toggle ignored: the held shortcut ends this recording when it is let go."},
        {"a hold during a toggled recording",
         [](Toggle& t) {
             // The reverse case: the toggle starts the recording, the press at 0.3 s and the
             // release at 0.6 s leave it running, and the toggle at 0.9 s ends it.
             t.toggle();
             t.advance(0.3);
             t.press();
             t.advance(0.3);
             t.release();
             EXPECT_TRUE(t.app->isRecording());
             t.advance(0.3);
             t.toggle();
         },
         "Shortcut release ignored: the toggle command ends this recording."},
        {"a toggle while the recording is processed",
         [](Toggle& t) {
             // The second toggle ends the recording. The third follows with no time passing, so it
             // meets the processing and must not start another recording.
             t.toggle();
             t.advance(1.0);
             t.toggle();
             t.toggle();
             EXPECT_FALSE(t.app->isRecording());
         },
         "Toggle ignored while the last recording is processed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same field: five characters, with an empty selection after the
        // last.
        field.setText(AXAttribute::value, "Hello").setRange(AXAttribute::selectedTextRange, TextRange{5, 0});
        launchArmed();
        expectDictationReplies(APIProvider::openAI);
        const std::size_t recordingsBefore = platform.audioRecorder->recordedPaths().size();
        const std::size_t pastesBefore = platform.keyPoster->pastes().size();

        c.dictate(*this);
        letTheRunEnd();

        EXPECT_TRUE(logged(c.logLine));
        EXPECT_EQ(view->status(), inserted);
        EXPECT_EQ(platform.audioRecorder->recordedPaths().size() - recordingsBefore, 1u);
        EXPECT_EQ(platform.keyPoster->pastes().size() - pastesBefore, 1u);
        EXPECT_FALSE(app->isRecording());
        // Only the app is replaced between rows. The platform keeps its recordings and pastes,
        // which is why the counts above are differences.
        app.reset();
        advance(2.0);
    }
}

// The key or button bound to the toggle is heard as interference just before the toggle arrives.
TEST_F(Toggle, OnlyInterferenceJustBeforeTheEndingToggleIsTakenAsItsBinding) {
    struct Case {
        std::string name;
        std::function<void(Toggle&)> beforeTheToggle;
        std::string status;
    };
    const Case cases[] = {
        {"a key press a moment before",
         [](Toggle& t) {
             // The two rows with a key press lie on either side of the allowance: a press 1.3 s
             // before the ending toggle is put down to its binding, one 2.0 s before is not.
             t.platform.eventTap->keyDown(0);
             t.advance(1.3);
         },
         inserted},
        {"a mouse press a moment before",
         [](Toggle& t) {
             t.platform.eventTap->mouseDown(InputEventType::otherMouseDown);
             t.advance(0.3);
         },
         inserted},
        {"a key press a while before",
         [](Toggle& t) {
             t.platform.eventTap->keyDown(0);
             t.advance(2.0);
         },
         "Draft available \u00b7 Keyboard or mouse interaction occurred"},
        {"the field's text changes a moment before",
         [](Toggle& t) {
             // A changed text is not excused however recent it is: 0.3 s is as close as the mouse
             // press that passes.
             t.field.setText(AXAttribute::value, "Hello typed");
             t.advance(0.3);
         },
         "Draft available \u00b7 The text in the field changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field.setText(AXAttribute::value, "Hello").setRange(AXAttribute::selectedTextRange, TextRange{5, 0});
        launchArmed();
        expectDictationReplies(APIProvider::openAI);
        toggle();
        // Keeps the interference a second away from the toggle that starts the recording, so only
        // the ending toggle can account for it.
        advance(1.0);
        c.beforeTheToggle(*this);
        toggle();
        letTheRunEnd();
        EXPECT_EQ(view->status(), c.status);
        app.reset();
        advance(2.0);
    }
}

// An ignored toggle excuses nothing. The key press comes 0.3 s before the release, close enough to
// pass as a binding had a toggle ended the recording, but here the release ends it and the draft
// is kept instead of pasted.
TEST_F(Toggle, KeystrokesAfterAnIgnoredToggleStillCloseTheGateOfAHold) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    press();
    advance(0.3);
    toggle();
    platform.eventTap->keyDown(0);
    advance(0.3);
    release();
    letTheRunEnd();
    EXPECT_EQ(view->status(), "Draft available \u00b7 Keyboard or mouse interaction occurred");
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
}

TEST_F(Toggle, StartsNothingWhilePaused) {
    launchArmed();
    app->pauseMonitoring();
    toggle();
    EXPECT_FALSE(app->isRecording());
    EXPECT_TRUE(logged("Toggle ignored while paused: choose On to resume."));
    EXPECT_TRUE(platform.audioRecorder->recordedPaths().empty());
    // The refusal shows only in the log; the status keeps telling the user how to resume.
    EXPECT_EQ(view->status(), "Paused \u00b7 resume from the tray");
}

} // namespace
} // namespace talkwren::testing
