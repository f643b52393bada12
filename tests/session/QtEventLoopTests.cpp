#include "SessionHarness.h"

#include "platform/linux/QtMainThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace talkwren::testing {
namespace {

// The controller on Qt's event loop, with its work on Qt's thread pool: the same dictation as on
// the fake scheduler, but with real threads and timers. Only the recorder's length still follows
// the fake clock.
class OnTheQtEventLoop : public SessionTest {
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
            services, defaults, view, ProviderSession{standIn.endpoints(), HttpTransport()}, directory, "1.4", "27"});
        app->applicationDidFinishLaunching();
    }

    // Runs the event loop until the condition holds; false after ten seconds without it.
    static bool waitFor(const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(10000);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }
};

TEST_F(OnTheQtEventLoop, ADictationEndsInAVerifiedInsertion) {
    useProvider(APIProvider::openAI);
    launchOnQt();
    ASSERT_TRUE(waitFor([this] { return app->isMonitorEnabled(); })) << view->status();
    expectDictationReplies(APIProvider::openAI);

    press();
    platform.mainThread->advance(1.0);
    release();
    ASSERT_TRUE(waitFor([this] { return !app->isProcessing(); })) << view->status();

    EXPECT_EQ(view->status(), "Inserted and verified \u00b7 edit and send yourself");
    EXPECT_TRUE(app->drafts().items().empty());
    EXPECT_EQ(platform.keyPoster->pastes().size(), 1u);
    expectPrivateLog();
}

} // namespace
} // namespace talkwren::testing
