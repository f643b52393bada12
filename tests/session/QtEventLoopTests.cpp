#include "QtSessionTest.h"

namespace talkwren::testing {
namespace {

// The same dictation as on the fake scheduler, but with real threads and timers.
using OnTheQtEventLoop = QtSessionTest;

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
