#include "SessionHarness.h"

#include "core/Translatable.h"

#include <functional>

namespace talkwren::testing {
namespace {

// At rest the program sleeps until an event: the 0.1 s tick runs only while a recording, a run or a
// shown window with permission rows needs it. Every tick refreshes the shown rows, so the view's
// count of refreshes counts the ticks.
class Idle : public SessionTest {
public:
    std::size_t repeating() const { return platform.mainThread->repeatingCount(); }

    void showPermissions(bool shown) {
        view->permissionsShown = shown;
        app->permissionsWindowShownOrHidden();
    }

    // The tick ran during the last tenth of a second.
    bool ticks() {
        const int before = view->permissionRefreshes;
        advance(0.1);
        return view->permissionRefreshes > before;
    }

    // Nothing repeats, and a minute passes without a tick.
    void expectAtRest() {
        EXPECT_EQ(repeating(), 0u);
        const int before = view->permissionRefreshes;
        advance(60);
        EXPECT_EQ(view->permissionRefreshes, before);
    }
};

TEST_F(Idle, NothingRepeatsOrWaitsAfterLaunch) {
    launchArmed();
    EXPECT_EQ(platform.mainThread->pendingCount(), 0u);
    expectAtRest();
    EXPECT_EQ(platform.mainThread->pendingCount(), 0u);
}

TEST_F(Idle, TheTickRunsWhileSomethingNeedsItAndStopsAfter) {
    struct Case {
        std::string name;
        std::function<void(Idle&)> begin;
        std::function<void(Idle&)> end;
    };
    const auto startRun = [](Idle& t) {
        t.expectDictationReplies(APIProvider::openAI);
        t.press();
        t.advance(0.5);
        t.release();
        ASSERT_TRUE(t.app->isProcessing());
    };
    const Case cases[] = {
        {"a recording whose run fails",
         [](Idle& t) {
             t.standIn.enqueue(500, "{}");
             t.press();
         },
         [](Idle& t) {
             t.release();
             t.advance(0.1);
             EXPECT_EQ(t.view->current.kind, SessionStatus::Kind::problem) << t.view->status();
         }},
        {"a recording cancelled", [](Idle& t) { t.press(); },
         [](Idle& t) { t.app->cancel(QT_TRANSLATE_NOOP("talkwren::Message", "Recording or processing cancelled")); }},
        {"a run that inserts its draft", startRun,
         [](Idle& t) {
             t.advance(1.0);
             EXPECT_EQ(t.view->status(), "Inserted and verified \u00b7 edit and send yourself");
         }},
        {"a run cancelled while its paste is read back", startRun,
         [](Idle& t) {
             ASSERT_TRUE(t.app->isProcessing());
             t.app->cancelClicked();
             EXPECT_FALSE(t.app->isProcessing());
         }},
        {"a shown permissions window", [](Idle& t) { t.showPermissions(true); },
         [](Idle& t) { t.showPermissions(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchArmed();
        c.begin(*this);
        EXPECT_GE(repeating(), 1u);
        EXPECT_TRUE(ticks());
        EXPECT_TRUE(ticks());
        c.end(*this);
        advance(0.1);
        expectAtRest();
        app.reset();
    }
}

// A window that opens is brought up to date at once, not at the next tick.
TEST_F(Idle, AShownWindowIsRefreshedAtOnce) {
    launchArmed();
    const int before = view->permissionRefreshes;
    showPermissions(true);
    platform.mainThread->runPending();
    EXPECT_EQ(view->permissionRefreshes, before + 1);
}

// Each need keeps the tick on its own: a window closed during a recording leaves it running for the
// recording, and a recording that ends leaves it running for a window still shown.
TEST_F(Idle, TheTickStopsOnlyWhenTheLastNeedEnds) {
    launchArmed();
    showPermissions(true);
    press();
    showPermissions(false);
    EXPECT_TRUE(ticks()) << "the recording still needs it";
    showPermissions(true);
    release();
    EXPECT_FALSE(app->isRecording());
    EXPECT_TRUE(ticks()) << "the window still needs it";
    showPermissions(false);
    expectAtRest();
}

} // namespace
} // namespace talkwren::testing
