/*
 * Checks how the session gets from a saved API key to an armed shortcut, and what it shows when it
 * cannot. Arming takes two steps: a key read is started, and its answer, which arrives once the
 * test advances time, either arms the event tap or is dropped because the settings, the provider
 * or the pause changed meanwhile. Tests therefore issue their commands before advance() to overlap
 * them with a read, and after it to act on the result. The rest covers choosing a shortcut, which
 * pauses arming until it is stored or cancelled.
 */
#include "SessionHarness.h"

namespace talkwren::testing {
namespace {

class Arming : public SessionTest {};

TEST_F(Arming, OneKeyReadAtATimeAndStaleAnswersAreDropped) {
    useProvider(APIProvider::openAI);
    launch();
    // Counted after the launch, so that only calls made from here on are compared.
    const std::size_t reads = platform.secretStore->calls().size();

    app->armShortcut();
    app->armShortcut();
    app->pauseMonitoring();
    app->enableMonitoring();
    app->armShortcut();
    advance(0.1);
    // The pause and resume came while the first read ran: no second read started, and its answer,
    // still current, armed the shortcut.
    EXPECT_EQ(platform.secretStore->calls().size(), reads + 1);
    EXPECT_TRUE(app->isMonitorEnabled());

    defaults->write(stored::apiProvider, APIProvider(APIProvider::groq).rawValue());
    app->apiSettingsChanged();
    // Checked before time moves: the change of provider drops the old key at once, without waiting
    // for the new read.
    EXPECT_FALSE(app->hasCachedKey());
    advance(0.1);
    EXPECT_EQ(view->status(), "Setup needed \u00b7 add a project key in API Settings");
    EXPECT_EQ(platform.secretStore->calls().back().service, "app.talkwren.keys.groq");
    expectPrivateLog();
}

TEST_F(Arming, AProviderChangeDuringAReadDropsItsAnswerAndReadsAgain) {
    useProvider(APIProvider::openAI);
    // Starting paused leaves the read to enableMonitoring below, so the test knows which one is
    // under way.
    defaults->write(stored::shortcutPaused, true);
    launch();
    app->enableMonitoring();
    // Shows that the read is still unanswered when the provider changes on the next lines.
    EXPECT_EQ(view->status(), "Unlocking saved API key\u2026");
    defaults->write(stored::apiProvider, APIProvider(APIProvider::gemini).rawValue());
    app->apiSettingsChanged();
    advance(0.1);

    std::vector<std::string> services;
    for (const FakeSecretStore::Call& call : platform.secretStore->calls()) {
        if (call.operation == SecretOperation::read) services.push_back(call.service);
    }
    // Guards the index below: with fewer than two entries the unsigned subtraction would wrap
    // round.
    ASSERT_GE(services.size(), 2u);
    EXPECT_EQ(services[services.size() - 2], "app.talkwren.keys.openai");
    EXPECT_EQ(services.back(), "app.talkwren.keys.gemini");
    // The OpenAI key that was found is not used for Gemini.
    EXPECT_FALSE(app->hasCachedKey());
    EXPECT_FALSE(app->isMonitorEnabled());
    EXPECT_EQ(view->status(), "Setup needed \u00b7 add a project key in API Settings");
}

TEST_F(Arming, AReadThatEndsDuringAShortcutRecordingKeepsItsRelease) {
    launchArmed();
    press();
    ASSERT_TRUE(app->isRecording());
    // Starts a key read in the middle of a hold. Starting the monitor again forgets the hold, so
    // arming when the answer comes would lose the release that has to end this recording.
    app->enableMonitoring();
    advance(0.1);
    EXPECT_TRUE(app->isRecording());
    EXPECT_EQ(view->status(), "Recording \u00b7 release to finish");
    release();
    EXPECT_FALSE(app->isRecording()) << "the release ended the recording";
}

TEST_F(Arming, AShortcutAnotherProgramHoldsIsReportedPlainly) {
    useProvider(APIProvider::openAI);
    platform.eventTap->shortcutsTaken = true;
    // Has to be a key shortcut: Fn takes nothing from other programs and would arm regardless.
    defaults->write(stored::shortcut, Shortcut::captured(KeyCode::space, ModifierFlag::option, " ").encode());
    launch();
    advance(0.1);
    EXPECT_FALSE(app->isMonitorEnabled());
    EXPECT_EQ(view->status(),
              "Shortcut unavailable \u00b7 \u2325Space is taken by another program; choose another in Settings");
    EXPECT_TRUE(logged("Shortcut monitoring unavailable: another program holds \u2325Space."));
}

TEST_F(Arming, ASessionWithoutGlobalShortcutsSaysSoOnceAndStartsNoTap) {
    useProvider(APIProvider::openAI);
    platform.eventTap->limitation = SessionLimitation{
        .headline = "Wayland session", .detail = std::nullopt, .explanation = "What works and what to do."};
    launch();
    advance(0.1);
    // A second attempt to arm, which must show the headline again without logging the explanation
    // again.
    app->enableMonitoring();
    advance(0.1);
    EXPECT_EQ(view->status(), "Wayland session");
    EXPECT_FALSE(platform.eventTap->isInstalled());
    EXPECT_TRUE(logged("What works and what to do."));
    std::size_t explained = 0;
    // Log lines begin with a timestamp, so the text is matched at the end; each match adds one.
    for (const std::string& line : app->logLines()) explained += line.ends_with("What works and what to do.");
    EXPECT_EQ(explained, 1u);
}

TEST_F(Arming, PausingDuringAReadKeepsThePause) {
    useProvider(APIProvider::openAI);
    launch();
    app->pauseMonitoring();
    app->enableMonitoring();
    // The last command wins. The read begun by enableMonitoring is still out, and its answer may
    // neither be cached nor install the tap.
    app->pauseMonitoring();
    advance(0.1);
    EXPECT_EQ(view->status(), "Paused \u00b7 resume from the tray");
    EXPECT_FALSE(app->hasCachedKey());
    EXPECT_FALSE(platform.eventTap->isInstalled());
}

TEST_F(Arming, CapturingANewShortcutStoresItAndResumes) {
    launchArmed();
    app->pauseMonitoring();
    app->captureShortcut();
    EXPECT_EQ(view->status(), "Press a key combination in this window \u00b7 Escape cancels");
    EXPECT_TRUE(view->capturingShortcut);

    // A plain letter without modifiers is refused, and the capture goes on waiting.
    EXPECT_FALSE(app->shortcutCaptureKeyDown(0, 0, "a", false));
    EXPECT_TRUE(app->isCapturingShortcut());

    const std::uint64_t controlOption = ModifierFlag::control | ModifierFlag::option;
    // The extra 0x100 bit must make no difference: the shortcut expected below is built without
    // it.
    EXPECT_TRUE(app->shortcutCaptureKeyDown(KeyCode::space, controlOption | 0x100, " ", true));
    advance(0.1);
    const Shortcut expected = Shortcut::captured(KeyCode::space, controlOption, " ");
    EXPECT_EQ(app->shortcut(), expected);
    EXPECT_EQ(defaults->read(stored::shortcut), expected.encode());
    // The session was paused before the capture; storing a new shortcut also ends the pause.
    EXPECT_EQ(defaults->read(stored::shortcutPaused), false);
    EXPECT_EQ(view->shortcutTitle, expected.title);
    EXPECT_TRUE(logged("Shortcut set to " + expected.title + "."));
    EXPECT_TRUE(app->isMonitorEnabled());

    app->useFn();
    advance(0.1);
    EXPECT_EQ(app->shortcut(), Shortcut::fn);
    EXPECT_TRUE(logged("Shortcut set to Fn / Globe."));
    EXPECT_EQ(view->status(), "Ready \u00b7 hold Fn / Globe to record");
    expectPrivateLog();
}

TEST_F(Arming, TheModifierOnlyShortcutIsShownByTheSystemsNameForItsKey) {
    // Set before the launch, so that the name is there when the title is first shown.
    platform.eventTap->modifierOnlyKey = "Right Ctrl";
    launchArmed();
    EXPECT_EQ(view->shortcutTitle, "Right Ctrl");
    EXPECT_EQ(view->status(), "Ready \u00b7 hold Right Ctrl to record");

    app->captureShortcut();
    app->useFn();
    advance(0.1);
    EXPECT_TRUE(logged("Shortcut set to Right Ctrl."));
    EXPECT_EQ(defaults->read(stored::shortcut), Shortcut::fn.encode()) << "the stored form stays the same everywhere";

    press();
    release();
    EXPECT_TRUE(logged("Right Ctrl down"));
    EXPECT_TRUE(logged("Right Ctrl up"));
}

TEST_F(Arming, EscapeOrClosingTheWindowRestoresTheEarlierPauseState) {
    launchArmed();
    app->pauseMonitoring();
    app->captureShortcut();
    // Escape is handled by the capture, hence true, but stores no shortcut.
    EXPECT_TRUE(app->shortcutCaptureKeyDown(53, 0, std::nullopt, true));
    EXPECT_EQ(view->status(), "Paused \u00b7 resume from the tray");
    // The session was paused before the capture, so cancelling starts no key read.
    EXPECT_FALSE(app->isUnlocking());

    app->enableMonitoring();
    advance(0.1);
    app->captureShortcut();
    // This time monitoring was on before the capture, so closing the window has to arm again,
    // which needs another read and time for it.
    app->settingsWindowWillClose();
    EXPECT_FALSE(app->isCapturingShortcut());
    advance(0.1);
    EXPECT_TRUE(app->isMonitorEnabled());
    EXPECT_EQ(app->shortcut(), Shortcut::fn);
}

TEST_F(Arming, WithoutAKeyThePressAsksForOne) {
    launch();
    platform.eventTap->listenAccessGranted = true;
    useProvider(APIProvider::openAI);
    app->armShortcut();
    advance(0.1);
    // Removes the key behind the session's back, after it has been read. The call below makes the
    // session drop its cached copy, and no time passes before the press, so the press finds no
    // key.
    platform.secretStore->remove(APIKeyStore(platform.secretStore, APIProvider::openAI).service(),
                                 APIKeyStore::account);
    app->apiSettingsChanged();
    press();
    EXPECT_EQ(view->status(), "Add your project API key in API Settings");
    EXPECT_FALSE(app->isRecording());
}

} // namespace
} // namespace talkwren::testing
