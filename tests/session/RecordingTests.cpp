#include "SessionHarness.h"

#include "core/AudioCodecsModule.h"
#include "core/ProviderErrors.h"

namespace talkwren::testing {
namespace {

class Recording : public SessionTest {};

// A refused start must leave nothing behind: no recording, no open indicator and no file.
TEST_F(Recording, StartsOnlyWhenEverythingItNeedsIsThere) {
    struct Case {
        std::string name;
        std::function<void(Recording&)> setUp;
        std::string status;
        std::string logLine;
    };
    const Case cases[] = {
        {"the setup guide is in front on another step, silently",
         [](Recording& t) { t.view->guideBlocksRecording = true; }, "Ready \u00b7 hold Fn / Globe to record", ""},
        {"no microphone permission",
         [](Recording& t) { t.platform.microphoneAccess->authorization = MicrophoneAuthorization::denied; },
         "Microphone permission required", ""},
        {"an invalid provider configuration",
         [](Recording& t) { t.defaults->write(stored::apiOrganization, "bad org"); },
         OpenAIError(OpenAIError::Kind::configuration).errorDescription(), ""},
        {"a recorder that will not start",
         [](Recording& t) {
             // With a message alone, the status stays general and the message goes to the log.
             t.platform.audioRecorder->startFailure = RecordingStartFailure{"Microphone could not start recording"};
         },
         "Recording failed", "Microphone could not start recording"},
        {"codecs that cannot be loaded",
         [](Recording& t) {
             // With two texts, what() is the log line and description() is the part the status
             // shows after "Recording failed".
             const AudioCodecsMissing missing("no such file");
             t.platform.audioRecorder->startFailure = RecordingStartFailure{missing.what(), missing.description()};
         },
         "Recording failed \u00b7 Talkwren's audio codecs could not be loaded (no such file). Reinstall Talkwren.",
         "Talkwren's audio codecs could not be loaded: no such file"},
        {"a recordings folder that others can open",
         [](Recording& t) { std::filesystem::permissions(t.directory, std::filesystem::perms::all); },
         "Recording failed \u00b7 no private folder for recordings",
         "Recording stopped: no folder that only you can open could be made for it, and recordings never go to a "
         "shared folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The launch comes before the case's change, so the controller is armed first and the
        // refusal comes from the press alone.
        launchArmed();
        c.setUp(*this);
        press();
        EXPECT_EQ(view->status(), c.status);
        EXPECT_FALSE(app->isRecording());
        EXPECT_FALSE(view->recordingIndicatorOpen);
        // logged() compares the end of a line, so an empty message would match whatever line is
        // there. Cases without a message skip the check.
        if (!c.logLine.empty()) {
            EXPECT_TRUE(logged(c.logLine));
        }
        // keptDirectory() lies inside this folder, so even an empty kept folder would fail here.
        EXPECT_TRUE(std::filesystem::is_empty(directory));
        release();
        app.reset();
        // These settings outlive the controller. Left in place, the organization "bad org" would
        // refuse the next case before its recorder failure could show.
        platform.microphoneAccess->authorization = MicrophoneAuthorization::authorized;
        platform.audioRecorder->startFailure.reset();
        defaults->remove(stored::apiOrganization);
        view->guideBlocksRecording = false;
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
    }
}

// A cancel from outside differs from a release: the audio stays on disk, but nothing is sent to
// the provider.
TEST_F(Recording, EveryCancelEndsTheRecordingAndKeepsItsFile) {
    struct Case {
        std::string name;
        std::function<void(Recording&)> cancel;
        std::string reason;
    };
    const Case cases[] = {
        {"the microphone stops by itself", [](Recording& t) { t.platform.audioRecorder->interrupt(); },
         "Microphone recording interrupted"},
        {"the encoder fails", [](Recording& t) { t.platform.audioRecorder->failEncoding("disk full"); },
         "Audio recording error: disk full"},
        {"the encoder fails without a reason",
         [](Recording& t) { t.platform.audioRecorder->failEncoding(std::nullopt); },
         "Audio recording error: unknown error"},
        {"the computer goes to sleep", [](Recording& t) { t.platform.workspace->sleep(); },
         "Computer is going to sleep"},
        {"the API settings change", [](Recording& t) { t.app->apiSettingsChanged(); }, "API settings updated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchArmed();
        press();
        advance(0.5);
        EXPECT_EQ(view->status(), "Recording \u00b7 release to finish");
        EXPECT_TRUE(view->recordingIndicatorOpen);
        c.cancel(*this);
        // Gives work that the cancel put off a chance to run before the checks.
        advance(0.1);
        EXPECT_TRUE(logged(c.reason));
        // Searches the whole history, because a later status may have replaced the reason. The
        // view keeps statuses from earlier cases too, so the reasons in the table must stay
        // distinct.
        EXPECT_NE(std::find(view->statuses.begin(), view->statuses.end(), HeadlessSessionView::Status{c.reason, false}),
                  view->statuses.end());
        EXPECT_FALSE(app->isRecording());
        EXPECT_FALSE(view->recordingIndicatorOpen);
        EXPECT_EQ(view->inputLevel, 0);
        EXPECT_TRUE(std::filesystem::exists(recordedFile()));
        // The defaults must name the same file that was kept, not an earlier case's recording.
        EXPECT_EQ(defaults->read(stored::temporaryAudio), recordedFile().string());
        // The key is still down after the cancel. Letting go must not count as finishing, which
        // would send the recording.
        release();
        advance(1.0);
        EXPECT_TRUE(standIn.requests().empty());
        app.reset();
    }
}

TEST_F(Recording, ShowsTheLevelAndStillsTheWaveformAfterwards) {
    launchArmed();
    platform.audioRecorder->level = -20;
    press();
    advance(0.2);
    // The level is in decibels and the view gets an amplitude: 10^(-20/20) = 0.1.
    EXPECT_NEAR(view->inputLevel, 0.1, 1e-6);
    ASSERT_FALSE(view->waveform.empty());
    EXPECT_GT(view->waveform.back().first, 0.5);
    app->cancelClicked();
    EXPECT_EQ(view->waveform.back(), std::make_pair(0.0, true));
    // Counted after the final still frame, so one more frame from a timer left running would show.
    const std::size_t frames = view->waveform.size();
    advance(1.0);
    EXPECT_EQ(view->waveform.size(), frames);
}

TEST_F(Recording, PlaysTheLastRecordingOnlyWhenNothingRuns) {
    launchArmed();
    app->playRecording();
    EXPECT_TRUE(logged("No completed recording available for playback."));

    // A cancelled recording is enough for playback, since its file is kept.
    press();
    advance(0.5);
    app->cancelClicked();
    release();
    app->playRecording();
    EXPECT_TRUE(logged("Playing local recording."));
    EXPECT_EQ(platform.audioPlayer->playedFiles().back(), recordedFile().string());

    // The failure text is set only after one playback has worked, so both log lines come from the
    // same file.
    platform.audioPlayer->playFailure = "no output device";
    app->playRecording();
    EXPECT_TRUE(logged("Playback failed: no output device"));

    // A new recording stops the playback and replaces the file.
    const std::filesystem::path earlier = recordedFile();
    // The earlier path had to be copied before this press, because recordedFile() answers with the
    // newest one.
    press();
    EXPECT_FALSE(platform.audioPlayer->isPlaying());
    EXPECT_FALSE(std::filesystem::exists(earlier));
    release();
}

// The seconds of speech open the provider's connection, and the dictation's requests go over it;
// the key goes with them only.
TEST_F(Recording, OpensTheProvidersConnectionWhileTheUserSpeaksForTheRequestsThatFollow) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    dictate();
    const std::vector<RecordedRequest> preparations = standIn.preparations();
    ASSERT_EQ(preparations.size(), 1u);
    EXPECT_EQ(preparations[0].target, "/");
    EXPECT_FALSE(preparations[0].headers.contains("Authorization"));
    const std::vector<RecordedRequest> requests = standIn.requests();
    ASSERT_EQ(requests.size(), 2u);
    // A client port belongs to one connection, so equal ports show that both requests reused the
    // one opened during speech.
    for (const RecordedRequest& request : requests) EXPECT_EQ(request.clientPort, preparations[0].clientPort);
    EXPECT_EQ(platform.keyPoster->pastes().size(), 1u);
}

TEST_F(Recording, OpensNoConnectionWhenNoRequestFollows) {
    struct Case {
        std::string name;
        std::function<void(Recording&)> record;
    };
    const Case cases[] = {
        {"a recording cancelled at once",
         [](Recording& t) {
             // No time passes between press and cancel, so an opening that was only planned must
             // be dropped with the recording.
             t.launchArmed();
             t.press();
             t.app->cancelClicked();
         }},
        {"Anthropic transcribing on the device for the verbatim style",
         [](Recording& t) {
             // Anthropic gets no transcription request, and the verbatim style asks for no draft,
             // so a connection would serve nothing.
             DraftingPreferences verbatim;
             verbatim.defaultStyle = DraftingStyle::verbatim;
             t.defaults->write(stored::draftingStyles, verbatim.encode());
             t.launchArmed(APIProvider::anthropic);
             t.press();
         }},
        {"a practice recording before the key is read",
         [](Recording& t) {
             // The verbatim style from the case before is still stored. It has to go, or it could
             // be the reason that no connection opens.
             t.defaults->remove(stored::draftingStyles);
             t.useProvider(APIProvider::openAI);
             // useProvider() selects the provider but also saves a key, so the key is deleted
             // again before the launch.
             APIKeyStore(t.platform.secretStore, APIProvider::openAI).deleteKey();
             t.defaults->write(stored::shortcutPaused, true);
             // launchArmed() would save the key again and assert an enabled monitor, which a
             // paused shortcut does not give.
             t.launch();
             t.view->guideTakesPractice = true;
             t.view->guidePractising = true;
             t.app->startRecording(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.record(*this);
        advance(1.0);
        EXPECT_TRUE(standIn.preparations().empty());
        app.reset();
    }
}

} // namespace
} // namespace talkwren::testing
