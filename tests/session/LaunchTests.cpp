/*
 * Starts the controller on in-memory settings and fake platform parts, then checks what a launch
 * shows, logs, stores and arms. Each test puts the stored values and the fakes' answers in place
 * before launch(), because the launch itself is what reads them. The results are read from the
 * controller, the view, the defaults and the secret store. Several tests drop the controller with
 * app.reset() and launch again on the same defaults, which shows what one launch leaves behind for
 * the next.
 */
#include "SessionHarness.h"

#include <regex>

namespace talkwren::testing {
namespace {

class Launch : public SessionTest {};

TEST_F(Launch, AFirstLaunchOpensTheGuideLogsTheVersionAndArms) {
    // With the mark of a finished setup gone, the guide has to open, and exactly once.
    defaults->remove(stored::standaloneSetupComplete);
    platform.microphoneAccess->authorization = MicrophoneAuthorization::notDetermined;
    launch();

    EXPECT_EQ(app->shortcut(), Shortcut::fn);
    EXPECT_EQ(view->shortcutTitle, "Fn / Globe");
    EXPECT_TRUE(app->drafts().items().empty());
    EXPECT_EQ(view->setupGuideShown, 1);
    const std::vector<std::string> lines = app->logLines();
    // This has to stop the test on failure, because lines[0] is read below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(logged("Talkwren 1.4 (build 27)."));
    EXPECT_TRUE(logged("Provider transcription and drafting enabled. Credentials and content are excluded from "
                       "diagnostics."));
    // regex_match must match the whole line: a time with milliseconds, two spaces, then the text,
    // as in "09:05:07.123  Talkwren 1.4 (build 27)."
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d\d:\d\d:\d\d\.\d{3}  Talkwren .*)"))) << lines[0];
    EXPECT_EQ(view->status(), "Setup needed \u00b7 allow microphone access in Settings");
    // calls() records reads as well, so this launch ended without asking the store for a key.
    EXPECT_TRUE(platform.secretStore->calls().empty());
    EXPECT_EQ(view->loginLabel, "Launch at login is off.");
}

// All cases share one fixture, so each must undo its changes before the next one launches.
TEST_F(Launch, ArmsWithTheStoredKeyOrSaysWhatIsMissing) {
    struct Case {
        std::string name;
        std::function<void(Launch&)> setUp;
        std::string status;
        SessionStatus::Kind kind;
        bool armed;
    };
    using Kind = SessionStatus::Kind;
    const Case cases[] = {
        {"a stored key", [](Launch& t) { t.useProvider(APIProvider::groq); }, "Ready \u00b7 hold Fn / Globe to record",
         Kind::ready, true},
        {"no key", [](Launch&) {}, "Setup needed \u00b7 add a project key in API Settings", Kind::setupNeeded, false},
        {"the store refuses",
         [](Launch& t) { t.platform.secretStore->injectStatus(SecretOperation::read, SecretStatus::userCanceled); },
         "Keychain access needed \u00b7 open API Settings", Kind::setupNeeded, false},
        {"no keyboard monitoring",
         [](Launch& t) {
             // A usable provider is set up first, so that the refused keyboard access is what
             // decides the status, not a missing key.
             t.useProvider(APIProvider::openAI);
             t.platform.eventTap->listenAccessGranted = false;
         },
         "Setup needed \u00b7 allow keyboard monitoring in Settings", Kind::setupNeeded, false},
        {"paused", [](Launch& t) { t.defaults->write(stored::shortcutPaused, true); },
         "Paused \u00b7 resume from the tray", Kind::paused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(*this);
        launch();
        EXPECT_EQ(view->status(), c.status);
        EXPECT_EQ(view->current.kind, c.kind);
        EXPECT_EQ(app->isMonitorEnabled(), c.armed);
        EXPECT_FALSE(app->isUnlocking());
        // The controller goes first, then the settings and the injected answers are put back.
        // Without this a pause or a refused read would carry over and give the next case the wrong
        // status. New defaults lack the mark of a finished setup, so it is written again. The
        // secret store itself is not replaced: anything a case puts there stays for the later
        // ones.
        app.reset();
        defaults = std::make_shared<InMemoryDefaults>();
        defaults->write(stored::standaloneSetupComplete, true);
        platform.secretStore->injectStatus(SecretOperation::read, std::nullopt);
        platform.eventTap->listenAccessGranted = true;
    }
}

TEST_F(Launch, APausedLaunchStartsNoKeyReadUntilResumed) {
    useProvider(APIProvider::openAI);
    defaults->write(stored::shortcutPaused, true);
    // Counts reads alone, so that other store calls made by the setup or the launch do not disturb
    // the comparison.
    auto keyReads = [this] {
        const std::vector<FakeSecretStore::Call> calls = platform.secretStore->calls();
        return std::count_if(calls.begin(), calls.end(),
                             [](const FakeSecretStore::Call& call) { return call.operation == SecretOperation::read; });
    };
    // Taken after the setup and before the launch, so the difference is what the launch and the
    // resume add.
    const auto readsBefore = keyReads();
    launch();
    // Gives a read that was merely put off time to show itself.
    advance(1.0);
    EXPECT_EQ(keyReads(), readsBefore);
    EXPECT_FALSE(app->isUnlocking());
    EXPECT_FALSE(app->hasCachedKey());
    EXPECT_EQ(view->status(), "Paused \u00b7 resume from the tray");

    // Resuming makes the read that the paused launch left out: one more than the baseline, after
    // which the monitor is armed.
    app->enableMonitoring();
    advance(0.1);
    EXPECT_EQ(keyReads(), readsBefore + 1);
    EXPECT_TRUE(app->isMonitorEnabled());
}

TEST_F(Launch, LoadsTheStoredShortcutAndIgnoresOneThatDoesNotDecode) {
    const Shortcut saved = Shortcut::captured(KeyCode::space, ModifierFlag::control | ModifierFlag::option, " ");
    defaults->write(stored::shortcut, saved.encode());
    launch();
    EXPECT_EQ(app->shortcut(), saved);
    EXPECT_EQ(view->shortcutTitle, saved.title);

    app.reset();
    // Well-formed JSON that still does not decode as a shortcut. The launch falls back to Fn /
    // Globe, and the shortcut loaded by the launch before does not linger.
    defaults->write(stored::shortcut, "{\"keyCode\": \"space\"}");
    launch();
    EXPECT_EQ(app->shortcut(), Shortcut::fn);
}

// The old single draft becomes the first item of the list, with text but no transcript. The launch
// also selects it, stores the new list and removes the old key, so the same text cannot be
// migrated twice.
TEST_F(Launch, MigratesAPendingDraftOnlyWhenNoSavedDraftsExist) {
    defaults->write(stored::pendingDraft, "left by an earlier version");
    launch();
    ASSERT_EQ(app->drafts().items().size(), 1u);
    EXPECT_EQ(app->drafts().items()[0].text, "left by an earlier version");
    EXPECT_EQ(app->drafts().items()[0].transcript, std::nullopt);
    EXPECT_FALSE(defaults->contains(stored::pendingDraft.key));
    EXPECT_EQ(defaults->read(stored::drafts), app->drafts().encode());
    EXPECT_EQ(app->selectedDraftID(), app->drafts().items()[0].id);

    app.reset();
    // The list stored by the first launch is still there, so this text is dropped. Its key is
    // removed all the same, and the count stays at 1.
    defaults->write(stored::pendingDraft, "ignored");
    launch();
    EXPECT_EQ(app->drafts().items().size(), 1u);
    EXPECT_FALSE(defaults->contains(stored::pendingDraft.key));
}

// The stored text is copied unchanged to its own key, and an empty list takes its place, so the
// next launch finds something it can decode.
TEST_F(Launch, SavedDraftsThatDoNotDecodeAreKeptAsideOnce) {
    defaults->write(stored::drafts, "[{\"private\": \"words of the user\"}]");
    launch();
    EXPECT_TRUE(app->drafts().items().empty());
    EXPECT_EQ(defaults->read(stored::unreadableDrafts), "[{\"private\": \"words of the user\"}]");
    EXPECT_EQ(defaults->read(stored::drafts), DraftStore().encode());
    EXPECT_TRUE(logged("Saved drafts could not be read; they were set aside and the list starts empty."));

    app.reset();
    // A second unreadable value must not overwrite the copy kept from the first, which may be all
    // that is left of the user's drafts.
    defaults->write(stored::drafts, "second failure");
    launch();
    EXPECT_EQ(defaults->read(stored::unreadableDrafts), "[{\"private\": \"words of the user\"}]");
    // The log may say that drafts were unreadable, but it must not quote them.
    expectPrivateLog({"words of the user"});
}

// The file name decides: the first two are deleted, while a stored path that points to
// "holiday.m4a" leaves that file alone. The stored path is forgotten in each case.
TEST_F(Launch, RemovesOnlyItsOwnEarlierRecordings) {
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {{"talkwren-1.m4a", true}, {"quillhum-2.m4a", true}, {"holiday.m4a", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = directory / c.name;
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the launch looks at it.
        std::ofstream(file) << "audio";
        defaults->write(stored::temporaryAudio, file.string());
        launch();
        EXPECT_EQ(std::filesystem::exists(file), !c.removed);
        EXPECT_FALSE(defaults->contains(stored::temporaryAudio.key));
        app.reset();
    }
}

TEST_F(Launch, TerminationForgetsTheKeyClosesTheKeyringAndDeletesTheRecording) {
    launchArmed();
    press();
    advance(0.5);
    // Read while the recording still runs, because termination deletes the file and forgets its
    // path.
    const std::filesystem::path file = recordedFile();
    app->applicationWillTerminate();
    EXPECT_FALSE(app->hasCachedKey());
    // A store call waiting for an unlock prompt would hold the exit: the store answers at once now.
    const APIKeyStore keys(platform.secretStore, APIProvider::openAI);
    EXPECT_EQ(platform.secretStore->read(keys.service(), APIKeyStore::account).status, SecretStatus::userCanceled);
    EXPECT_FALSE(app->isRecording());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(defaults->contains(stored::temporaryAudio.key));
    EXPECT_FALSE(platform.eventTap->isInstalled());
}

TEST_F(Launch, TheLogKeepsTheNewest200Lines) {
    launch();
    for (int i = 0; i < 200; ++i) app->log("line " + std::to_string(i));
    const std::vector<std::string> lines = app->logLines();
    ASSERT_EQ(lines.size(), 200u);
    // Compares the end only, because each line starts with the time it was logged.
    EXPECT_TRUE(lines.front().ends_with("  line 0"));
    EXPECT_TRUE(lines.back().ends_with("  line 199"));
    EXPECT_EQ(view->log, lines);
}

TEST_F(Launch, TheLoginSwitchReportsFailuresInTheLabelStatusAndLog) {
    launch();
    app->toggleLogin();
    EXPECT_EQ(view->loginLabel, "Launch at login is enabled.");
    EXPECT_EQ(view->loginState, LoginSwitchState::on);

    platform.loginItem->failure = "no autostart directory";
    app->toggleLogin();
    EXPECT_EQ(view->loginLabel, "Could not change login startup: no autostart directory");
    EXPECT_EQ(view->status(), "Could not change login startup: no autostart directory");
    EXPECT_TRUE(logged("Login registration failed: no autostart directory"));

    // The injected failure is still set, yet a login item that waits for approval takes another
    // path: the toggle opens the system settings once and the switch shows the mixed state.
    platform.loginItem->itemStatus = LoginItemStatus::requiresApproval;
    app->toggleLogin();
    EXPECT_EQ(platform.loginItem->settingsOpened(), 1);
    EXPECT_EQ(view->loginState, LoginSwitchState::mixed);
}

} // namespace
} // namespace talkwren::testing
