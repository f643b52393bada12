#pragma once

#include "SessionHarness.h"

#include "platform/linux/QtMainThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <functional>

namespace talkwren::testing {

// The controller on Qt's event loop, with its work on Qt's thread pool: real threads and timers,
// so the test can act while a request is under way. Only the recorder's length still follows the
// fake clock.
class QtSessionTest : public SessionTest {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "session_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    void launchOnQt() {
        PlatformServices services = platform.services();
        services.mainThread = std::make_shared<QtMainThread>();
        app = std::make_unique<DiagnosticApp>(SessionEnvironment{
            services, defaults, view, ProviderSession{standIn.endpoints(), HttpTransport(transferLimits)}, directory,
            "1.4", "27"});
        app->applicationDidFinishLaunching();
    }

    // Runs the event loop until the condition holds; false after `limit` without it.
    static bool waitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const QDeadlineTimer deadline(limit);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }
};

} // namespace talkwren::testing
