/*
 * Checks how a job started with runInBackground reports back when it returns, throws, is stopped
 * or loses its owner. The fixture's start() queues the work on a fake main thread and stores what
 * comes back in `delivered`. Both the work and the callback run inside runPending(), so a test
 * starts the job, changes owner or stop state if it needs to, drains the queue and only then looks
 * at the outcome.
 */
#include "platform/Background.h"
#include "platform/fake/FakeMainThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace talkwren {
namespace {

class BackgroundTest : public ::testing::Test {
protected:
    // Runs the work as a job of `owner` and keeps what comes back.
    void start(std::function<std::string(std::stop_token)> work, std::stop_token stop = {}) {
        // The callback writes into the fixture, so a test drains the queue before it ends. A
        // default stop token has no stop state behind it and never reports a request.
        runInBackground<std::string>(main, {.lane = Lane::slow, .owner = owner->token(), .stop = stop}, std::move(work),
                                     [this](Outcome<std::string> outcome) { delivered.emplace(std::move(outcome)); });
    }

    std::shared_ptr<FakeMainThread> main = std::make_shared<FakeMainThread>();
    // Optional so that a test can end the owner's life with reset() while a job is still queued.
    std::optional<Lifetime> owner{std::in_place};
    std::optional<Outcome<std::string>> delivered;
};

TEST_F(BackgroundTest, TheResultComesBackOnTheMainThreadAfterTheWork) {
    bool worked = false;
    start([&](std::stop_token) {
        worked = true;
        return std::string("sk-key");
    });
    EXPECT_FALSE(worked) << "nothing runs inside the call that starts it";

    main->runPending();

    ASSERT_TRUE(delivered);
    ASSERT_TRUE(delivered->succeeded());
    EXPECT_EQ(delivered->value(), "sk-key");
    EXPECT_FALSE(delivered->cancelled());
}

// Whatever the work throws reaches the caller as an error it can show; nothing escapes the worker.
TEST_F(BackgroundTest, WhatTheWorkThrowsComesBackAsAnErrorToShow) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string description;
        bool cancelled;
    };
    const Case cases[] = {
        {"a described failure", [] { throw std::runtime_error("Keyring could not read the API key (-25293)."); },
         "Keyring could not read the API key (-25293).", false},
        {"a cancellation", [] { throw OperationCancelled(); }, "The operation was cancelled.", true},
        {"something that is no exception class", [] { throw 7; }, "An unexpected error occurred.", false},
    };
    for (const auto& [name, fail, description, cancelled] : cases) {
        SCOPED_TRACE(name);
        // Without this, an outcome left over from the case before could pass for this one.
        delivered.reset();
        // Capturing `fail` by reference works because the job runs within the same iteration. The
        // return below is not reached, as each case throws.
        start([&fail](std::stop_token) -> std::string {
            fail();
            return "never";
        });

        // The work runs on the calling thread here, so an exception the job did not catch would
        // come out of runPending().
        EXPECT_NO_THROW(main->runPending());

        ASSERT_TRUE(delivered);
        EXPECT_FALSE(delivered->succeeded());
        EXPECT_EQ(describe(delivered->error()), description);
        EXPECT_EQ(delivered->cancelled(), cancelled);
    }
}

TEST_F(BackgroundTest, AnOutcomeThatArrivesAfterItsOwnerIsGoneIsDropped) {
    bool worked = false;
    start([&](std::stop_token) {
        worked = true;
        return std::string("late");
    });
    // Losing the owner does not stop the work, which still runs to its end; only the delivery is
    // dropped.
    owner.reset();

    main->runPending();

    EXPECT_TRUE(worked);
    EXPECT_FALSE(delivered);
}

// A stopped job answers as cancelled, whether it was stopped before a worker took it or while it ran.
TEST_F(BackgroundTest, AStoppedJobComesBackCancelled) {
    struct Case {
        const char* name;
        bool stopFirst;
        bool runs;
    };
    for (const auto& [name, stopFirst, runs] :
         {Case{"stopped before it starts", true, false}, Case{"stopped while it runs", false, true}}) {
        SCOPED_TRACE(name);
        delivered.reset();
        // A stop request cannot be taken back, so each case needs a source of its own.
        std::stop_source stop;
        if (stopFirst) stop.request_stop();
        bool worked = false;
        // In the second case the work requests the stop itself and still returns a string. The
        // outcome is cancelled all the same, so a finished result does not win over a stop.
        start(
            [&](std::stop_token) {
                worked = true;
                stop.request_stop();
                return std::string("transcript");
            },
            stop.get_token());

        main->runPending();

        EXPECT_EQ(worked, runs);
        ASSERT_TRUE(delivered);
        EXPECT_TRUE(delivered->cancelled());
    }
}

} // namespace
} // namespace talkwren
