#include "platform/Background.h"
#include "platform/linux/QtMainThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace talkwren {
namespace {

// Holds the jobs that wait on it until released.
class Gate {
public:
    void release() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class QtMainThreadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "linux_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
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

    std::shared_ptr<QtMainThread> main = std::make_shared<QtMainThread>();
    Lifetime owner;
};

// Uploads that keep every core's worker busy leave a keyring read free to run at once.
TEST_F(QtMainThreadTest, AQuickJobDoesNotQueueBehindSlowOnesThatHoldEveryCore) {
    // Shared with the jobs and opened however the test ends, so that no worker waits for good.
    const auto uploads = std::make_shared<Gate>();
    const auto openAtEnd = qScopeGuard([uploads] { uploads->release(); });
    const int held = std::max(2, QThread::idealThreadCount());
    int uploaded = 0;
    for (int index = 0; index < held; ++index) {
        runInBackground<bool>(
            main, {.lane = Lane::slow, .owner = owner.token()},
            [uploads](std::stop_token) {
                uploads->wait();
                return true;
            },
            [&uploaded](Outcome<bool>) { ++uploaded; });
    }
    std::optional<std::string> key;
    runInBackground<std::string>(
        main, {.lane = Lane::quick, .owner = owner.token()}, [](std::stop_token) { return std::string("sk-key"); },
        [&key](Outcome<std::string> outcome) { key = outcome.value(); });

    EXPECT_TRUE(waitFor([&] { return key.has_value(); })) << "the read waited behind the uploads";
    EXPECT_EQ(uploaded, 0);

    uploads->release();
    EXPECT_TRUE(waitFor([&] { return uploaded == held; }));
}

// On Qt's pools an exception that leaves a worker ends the program; the job's caller gets it instead.
TEST_F(QtMainThreadTest, AJobThatThrowsHandsItsErrorBackAndTheProgramGoesOn) {
    const std::function<void()> failures[] = {
        [] { throw std::runtime_error("The accessibility bus closed the connection"); },
        [] { throw 7; },
    };
    for (const Lane lane : {Lane::quick, Lane::slow}) {
        for (const auto& fail : failures) {
            std::optional<Outcome<bool>> delivered;
            runInBackground<bool>(
                main, {.lane = lane, .owner = owner.token()},
                [&fail](std::stop_token) {
                    fail();
                    return true;
                },
                [&delivered](Outcome<bool> outcome) { delivered.emplace(std::move(outcome)); });

            ASSERT_TRUE(waitFor([&] { return delivered.has_value(); }));
            EXPECT_FALSE(delivered->succeeded());
            EXPECT_TRUE(delivered->error());
        }
    }
}

} // namespace
} // namespace talkwren
