#pragma once

#include "ProviderStandIn.h"

#include "core/InMemoryDefaults.h"
#include "platform/fake/FakePlatform.h"
#include "session/DiagnosticApp.h"
#include "session/SessionView.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace talkwren::testing {

// The session view of the tests: what concerns the settings window goes to it, the rest is dropped.
class SettingsOnlyView final : public SessionView {
public:
    std::function<std::unique_ptr<SettingsWindow>()> makeWindow;
    std::unique_ptr<SettingsWindow> window;

    void buildInterface() override { window = makeWindow(); }
    void stateChanged() override { window->stateChanged(); }
    void showStatus(const SessionStatus& status, bool) override { window->showStatus(status); }
    void showLog(const std::vector<std::string>& lines) override {
        if (window) window->showLog(lines);
    }
    void showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected) override {
        window->showDrafts(drafts, selected);
    }
    void showLoginState(const Message& label, LoginSwitchState state) override {
        window->showLoginState(QString::fromStdString(label.english()), state);
    }
    void showShortcutTitle(const std::string& title) override {
        if (window) window->showShortcutTitle(title);
    }
    void openRecordingIndicator() override {}
    void closeRecordingIndicator() override {}
    void showWaveform(double, bool) override {}
    void showInputLevel(double level) override { window->showInputLevel(level); }
    bool showsPermissions() const override { return window && window->isVisible(); }
    void refreshPermissions() override { window->refreshPermissions(); }
    void openTermEditor(const std::string& spelling, const std::string& heardAs) override {
        window->openTermEditor(spelling, heardAs);
    }
    std::string selectedDraftText() const override { return window->selectedDraftText(); }
    std::string selectedTranscriptText() const override { return window->selectedTranscriptText(); }
    void beginShortcutCapture() override { window->beginShortcutCapture(); }
    void endShortcutCapture() override { window->endShortcutCapture(); }
    void showSetupGuide() override {}
    bool setupGuideBlocksRecording() const override { return false; }
    bool setupGuideIsPractising() const override { return false; }
    bool offerPracticeRecording(const Uuid&, bool) override { return false; }
    bool isPracticeRecording(const Uuid&) const override { return false; }
    void practiceFinished(const Uuid&, const std::string&) override {}
    void dictationNotInserted(const SessionStatus&) override {}
};

// The controller on the fake platform, the providers on a loopback stand-in, the user defaults in
// memory, and the real settings window built at launch. Background work waits for runPending().
class SettingsTest : public ::testing::Test {
public:
    SettingsTest() : defaults(std::make_shared<InMemoryDefaults>()), view(std::make_shared<SettingsOnlyView>()) {
        defaults->write(stored::standaloneSetupComplete, true);
        view->makeWindow = [this] {
            auto window = std::make_unique<SettingsWindow>(
                *app, SettingsWindow::Environment{.services = app->services(),
                                                  .defaults = app->defaults(),
                                                  .providerClient = app->providerClient(),
                                                  .version = app->appVersion(),
                                                  .build = app->appBuild()});
            // As the program's view does: a shown window is kept up to date.
            QObject::connect(window.get(), &SettingsWindow::shownOrHidden,
                             [this] { app->permissionsWindowShownOrHidden(); });
            return window;
        };
    }

    ~SettingsTest() override {
        view->window.reset();
        app.reset();
        std::filesystem::remove_all(keptDirectory);
    }

    // `services` replaces the fakes' where a test needs a real one.
    void launch(std::optional<PlatformServices> services = std::nullopt) {
        app = std::make_unique<DiagnosticApp>(SessionEnvironment{services.value_or(platform.services()), defaults, view,
                                                                 ProviderSession{standIn.endpoints(), HttpTransport()},
                                                                 std::filesystem::temp_directory_path(), "1.4", "27",
                                                                 keptDirectory});
        app->applicationDidFinishLaunching();
        runPending();
    }

    void runPending() {
        platform.mainThread->runPending();
        QApplication::processEvents();
    }

    // Runs the event loop until the condition holds; false when it does not within the limit.
    static bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > milliseconds) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return true;
    }

    // Runs the event loop for a while.
    static void pump(int milliseconds) {
        waitUntil([] { return false; }, milliseconds);
    }

    SettingsWindow& window() const { return *view->window; }

    // The dialog a window-modal question opened, if any.
    static QMessageBox* openQuestion() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
        }
        return nullptr;
    }

    static void answer(QMessageBox& box, const QString& title) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == title) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    FakePlatform platform;
    ProviderStandIn standIn;
    std::shared_ptr<InMemoryDefaults> defaults;
    std::shared_ptr<SettingsOnlyView> view;
    // Where recordings whose transcription failed are kept; made when a test keeps one.
    std::filesystem::path keptDirectory =
        std::filesystem::temp_directory_path() / ("talkwren-kept-" + Uuid::random().toString());
    std::unique_ptr<DiagnosticApp> app;
};

} // namespace talkwren::testing
