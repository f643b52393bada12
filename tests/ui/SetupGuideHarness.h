/*
 * Runs a whole session against fakes so that a test can drive the setup guide as a user would. A
 * test seeds the defaults, the key store and the fake platform, then calls launch(), which builds
 * the app, ties it to the view and reports the launch as finished. After that the test moves time
 * with advance() and reads the guide's texts through the short accessors. Test and app share the
 * platform, defaults and view, so the test can change them mid-run.
 */
#pragma once

#include "ProviderStandIn.h"
#include "SessionHarness.h"

#include "core/InMemoryDefaults.h"
#include "platform/fake/FakePlatform.h"
#include "session/DiagnosticApp.h"
#include "ui/DesktopSessionView.h"
#include "ui/setup/SetupGuide.h"
#include "ui/style/SetupButton.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace talkwren::testing {

// The program's own session view on the fake platform, a first launch (setup not finished), the
// providers on a loopback stand-in and the user defaults in memory. Nothing runs in the background
// until advance().
class SetupGuideTest : public ::testing::Test {
public:
    SetupGuideTest()
        : defaults(std::make_shared<InMemoryDefaults>()),
          view(std::make_shared<DesktopSessionView>(platform.services())) {
        std::string pattern = (std::filesystem::temp_directory_path() / "talkwren-guide-XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in place, so directory can be taken from
        // pattern only afterwards.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }

    ~SetupGuideTest() override {
        // The guide is hidden while the app still exists, and the directory goes last because the
        // app was given it.
        if (SetupGuide* shown = guide()) shown->hide();
        app.reset();
        std::filesystem::remove_all(directory);
    }

    void launch() {
        app = std::make_unique<DiagnosticApp>(SessionEnvironment{platform.services(), defaults, view,
                                                                 ProviderSession{standIn.endpoints(), HttpTransport()},
                                                                 directory, "1.4", "27"});
        view->attach(*app);
        app->applicationDidFinishLaunching();
        advance(0);
    }

    void saveKey(APIProvider provider = APIProvider::openAI) {
        defaults->write(stored::apiProvider, provider.rawValue());
        APIKeyStore(platform.secretStore, provider).save(providerKey);
    }

    // Lets the fake clock run, then the Qt events it queued.
    void advance(double seconds) {
        platform.mainThread->advance(seconds);
        QApplication::processEvents();
        // Handling Qt events can post new work to the main thread, so both queues get a second
        // pass with the clock standing still.
        platform.mainThread->runPending();
        QApplication::processEvents();
    }

    SetupGuide* guide() const { return view->setupGuide(); }
    SetupGuide& shown() const { return *view->setupGuide(); }
    std::string title() const { return shown().titleLabel()->text().toStdString(); }
    std::string state() const { return shown().stateLabel()->text().toStdString(); }
    std::string next() const { return shown().nextButton()->text().toStdString(); }
    std::string action() const { return shown().actionButton()->text().toStdString(); }

    // Declared before view, whose initializer calls platform.services().
    FakePlatform platform;
    std::shared_ptr<InMemoryDefaults> defaults;
    std::shared_ptr<DesktopSessionView> view;
    ProviderStandIn standIn;
    std::filesystem::path directory;
    std::unique_ptr<DiagnosticApp> app;
};

} // namespace talkwren::testing
