#include "DesktopTesting.h"
#include "ProviderStandIn.h"

#include "app/Program.h"
#include "platform/linux/LibsecretStore.h"
#include "platform/linux/QtAudioPlayer.h"
#include "platform/linux/SettingsDefaults.h"
#include "services/APIKeyStore.h"
#include "session/DiagnosticApp.h"
#include "ui/DesktopSessionView.h"
#include "ui/setup/SetupGuide.h"
#include "ui/style/SetupButton.h"

#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

// Debian's pocketsphinx-testdata: a person reading.
const std::string humanSpeech =
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0870.wav";
const std::string practiceDraft = "Help me plan a weekend trip by train: routes, times and a budget.";

// A new user's first launch: no setup finished, a key already in the desktop's Secret Service, the
// providers on a loopback stand-in and the fake microphone hearing whatever plays into the speaker.
class SetupGuideOnTheDesktop : public ::testing::Test {
protected:
    SetupGuideOnTheDesktop() {
        const QString file = QString::fromStdString(scratchFile("talkwren-guide.conf", ""));
        defaults = std::make_shared<SettingsDefaults>(std::make_unique<QSettings>(file, QSettings::IniFormat));
        APIKeyStore(std::make_shared<LibsecretStore>(), APIProvider::openAI).save("sk-desktop-guide");
    }

    SetupGuide& guide() { return *program->view().setupGuide(); }
    QString state() { return guide().stateLabel()->text(); }
    // Continue, once the step allows it.
    void moveOn(const QString& nextTitle) {
        ASSERT_TRUE(waitUntil([&] { return guide().nextButton()->isEnabled(); })) << state().toStdString();
        EXPECT_EQ(guide().nextButton()->text(), nextTitle);
        guide().nextButton()->click();
    }

    std::shared_ptr<SettingsDefaults> defaults;
    testing::ProviderStandIn standIn;
    std::unique_ptr<talkwren::Program> program;
    SyntheticUser user;
};

TEST_F(SetupGuideOnTheDesktop, ANewUserWalksToAPracticeDraftMadeFromTheirVoice) {
    standIn.enqueue(200, R"({"text":"help me plan a weekend trip by train"})");
    standIn.enqueue(200, R"({"status":"completed","output":[{"type":"message","role":"assistant","status":"completed",)"
                         R"("content":[{"type":"output_text","text":")" +
                             practiceDraft + R"("}]}]})");
    program = std::make_unique<talkwren::Program>(ProviderSession{standIn.endpoints(), HttpTransport()}, defaults);
    program->start();
    ASSERT_TRUE(
        waitUntil([&] { return program->view().setupGuide() && guide().isVisible() && guide().isActiveWindow(); }));
    DiagnosticApp& app = program->controller();

    // The microphone: a level that follows the speech playing into it.
    EXPECT_TRUE(waitUntil([&] { return state() == "Microphone allowed"; })) << state().toStdString();
    QtAudioPlayer player;
    ASSERT_EQ(player.play(humanSpeech), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return guide().levelMeter()->isVisible() && guide().levelMeter()->value() > 20; }))
        << guide().levelMeter()->value();
    player.stop();
    moveOn("Continue");

    // Accessibility: Talkwren turned the desktop's switch on and found this page's own explanation through it.
    EXPECT_TRUE(waitUntil([&] { return guide().accessibilityProof().proven(); }));
    EXPECT_EQ(state(), "Accessibility allowed");
    moveOn("Continue");

    // The shortcut: armed with the saved key; a press while the guide is in front reaches Talkwren and
    // records nothing.
    ASSERT_TRUE(waitUntil([&] { return app.isMonitorEnabled(); })) << app.statusText();
    ASSERT_TRUE(waitUntil([&] { return guide().isActiveWindow(); }));
    const unsigned rightControl = user.keyCode(XK_Control_R);
    user.press(rightControl);
    user.release(rightControl);
    EXPECT_TRUE(waitUntil([&] { return state().endsWith("Right Ctrl reached Talkwren."); })) << state().toStdString();
    EXPECT_FALSE(app.isRecording());
    moveOn("Continue");

    // The key is found in the Secret Service.
    EXPECT_EQ(guide().titleLabel()->text(), "Connect your provider");
    moveOn("Continue");

    // The practice: record the person reading through the real recorder, then draft.
    EXPECT_EQ(guide().actionButton()->text(), "Record");
    guide().actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return app.isRecording(); })) << app.statusText();
    EXPECT_EQ(app.gate().reason(), "Setup recording \u00b7 draft available in Get started");
    ASSERT_EQ(player.play(humanSpeech), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return guide().actionButton()->text() == "Stop and draft"; }));
    EXPECT_FALSE(waitUntil([&] { return !app.isRecording(); }, 1500ms));
    guide().actionButton()->click();
    player.stop();
    ASSERT_TRUE(waitUntil([&] { return !guide().output()->toPlainText().isEmpty(); }, 20s)) << app.statusText();
    EXPECT_EQ(guide().output()->toPlainText().toStdString(), practiceDraft);
    EXPECT_EQ(state(), "Your prompt is also in Saved drafts.");
    ASSERT_EQ(app.drafts().items().size(), 1u);
    EXPECT_EQ(app.drafts().items()[0].text, practiceDraft);
    const auto requests = standIn.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_GT(requests[0].body.size(), 5'000u) << "the recording carried the speech";

    moveOn("Finish setup");
    EXPECT_TRUE(waitUntil([&] { return !guide().isVisible(); }));
    EXPECT_EQ(defaults->read(stored::standaloneSetupComplete), true);
}

} // namespace
} // namespace talkwren::desktop
