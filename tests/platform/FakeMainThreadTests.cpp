/*
 * Checks a main thread whose clock moves only when a test advances it. Tasks, timer ticks and
 * worker jobs run in order of due time and then of scheduling, inside advance() or runPending()
 * and never inside the call that schedules them. What a running task schedules can still run in
 * the same pass if it falls due. A repeating timer depends on its handle, which stops it when
 * destroyed or reassigned.
 */
#include "platform/fake/FakeMainThread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace talkwren {
namespace {

using ::testing::ElementsAre;

TEST(FakeMainThread, RunsDueTasksInOrderOfDueTimeThenOfScheduling) {
    FakeMainThread mainThread;
    std::vector<std::string> ran;
    mainThread.runAfter(0.3, [&] { ran.push_back("late"); });
    mainThread.runAfter(0.1, [&] { ran.push_back("first at 0.1"); });
    mainThread.post([&] { ran.push_back("posted"); });
    mainThread.runAfter(0.1, [&] { ran.push_back("second at 0.1"); });
    // A negative delay counts as due now, not as earlier than now, so this runs after "posted",
    // which was scheduled first for the same moment.
    mainThread.runAfter(-1, [&] { ran.push_back("negative delay"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the call that schedules it";

    mainThread.advance(0.2);
    EXPECT_THAT(ran, ElementsAre("posted", "negative delay", "first at 0.1", "second at 0.1"));
    EXPECT_DOUBLE_EQ(mainThread.now(), 0.2);
    EXPECT_EQ(mainThread.pendingCount(), 1u);

    mainThread.advance(0.1);
    EXPECT_EQ(ran.back(), "late");
    EXPECT_EQ(mainThread.pendingCount(), 0u);
}

TEST(FakeMainThread, TasksSeeTheirDueTimeAndWhatTheyScheduleRunsWhenDueInTheSameAdvance) {
    FakeMainThread mainThread;
    std::vector<double> times;
    // Run at 0.1, this schedules for 0.35, 1.1 and 0.1. The post runs first although it was made
    // last, because its due time is earliest; 1.1 lies beyond the first advance and waits for the
    // second, which ends exactly there.
    mainThread.runAfter(0.1, [&] {
        times.push_back(mainThread.now());
        mainThread.runAfter(0.25, [&] { times.push_back(mainThread.now()); });
        mainThread.runAfter(1.0, [&] { times.push_back(mainThread.now()); });
        mainThread.post([&] { times.push_back(mainThread.now()); });
    });

    mainThread.advance(0.5);

    // ElementsAre compares doubles exactly, unlike EXPECT_DOUBLE_EQ, so the clock must not be off
    // even by one rounding step.
    EXPECT_THAT(times, ElementsAre(0.1, 0.1, 0.35));
    EXPECT_DOUBLE_EQ(mainThread.now(), 0.5);
    mainThread.advance(0.6);
    EXPECT_THAT(times, ElementsAre(0.1, 0.1, 0.35, 1.1));
}

TEST(FakeMainThread, RepeatingTimerTicksOnEveryIntervalUntilItsHandleStopsIt) {
    FakeMainThread mainThread;
    std::vector<double> ticks;
    MainThread::Timer timer = mainThread.runEvery(0.1, [&] { ticks.push_back(mainThread.now()); });
    EXPECT_TRUE(timer.isActive());

    // Thirty steps of 0.1 s make exactly three seconds: no tick is lost to rounding.
    for (int step = 0; step < 30; ++step) mainThread.advance(0.1);
    // Adding 0.1 ten times in plain doubles gives slightly less than 1, so a clock that merely
    // summed its steps could come up short of a due time.
    EXPECT_EQ(ticks.size(), 30u);
    EXPECT_DOUBLE_EQ(ticks.back(), 3.0);

    timer.stop();
    EXPECT_FALSE(timer.isActive());
    mainThread.advance(1);
    EXPECT_EQ(ticks.size(), 30u);
    EXPECT_EQ(mainThread.pendingCount(), 0u);
}

TEST(FakeMainThread, TimerStopsFromItsOwnTickOnDestructionAndOnReassignment) {
    FakeMainThread mainThread;
    int selfStopping = 0;
    // Declared apart from its assignment so that the tick can capture it and stop it. The
    // assignment is complete before the first tick, as runEvery() runs nothing itself.
    MainThread::Timer stopsItself;
    stopsItself = mainThread.runEvery(0.1, [&] {
        if (++selfStopping == 2) stopsItself.stop();
    });
    int scoped = 0;
    {
        // The handle dies at the end of this block, before the clock moves, so its timer never
        // ticks.
        MainThread::Timer destroyed = mainThread.runEvery(0.1, [&] { ++scoped; });
    }
    int replaced = 0;
    int replacement = 0;
    MainThread::Timer reassigned = mainThread.runEvery(0.1, [&] { ++replaced; });
    // Assigning stops the timer held before. The new one ticks at 0.1, 0.2 and so on up to 1.0,
    // and the tick due exactly at the end of the advance counts, making 10.
    reassigned = mainThread.runEvery(0.1, [&] { ++replacement; });

    mainThread.advance(1);

    EXPECT_EQ(selfStopping, 2);
    EXPECT_EQ(scoped, 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(replacement, 10);
}

TEST(FakeMainThread, TimerHandleMayOutliveTheScheduler) {
    // Optional so that the scheduler can be destroyed while the handle lives on. stop() then has
    // to work without it.
    std::optional<FakeMainThread> mainThread(std::in_place);
    MainThread::Timer timer = mainThread->runEvery(0.1, [] {});
    mainThread.reset();
    timer.stop();
    EXPECT_FALSE(timer.isActive());
}

TEST(FakeMainThread, RejectsARepeatingTimerWithoutInterval) {
    FakeMainThread mainThread;
    // With no time between ticks, advance() would never get past the current moment. An interval
    // of 1e-12 is positive but is refused like zero.
    EXPECT_THROW((void)mainThread.runEvery(0, [] {}), std::invalid_argument);
    EXPECT_THROW((void)mainThread.runEvery(1e-12, [] {}), std::invalid_argument);
}

TEST(FakeMainThread, BackgroundWorkAndItsResultRunInSchedulingOrderOnTheNextRun) {
    FakeMainThread mainThread;
    std::vector<std::string> ran;
    // Scheduled first, the job runs before "status". What it posts lines up behind "status", and
    // the same runPending() still runs it.
    mainThread.runOnWorker(Lane::slow, [&] {
        ran.push_back("read key");
        mainThread.post([&] { ran.push_back("apply key"); });
    });
    mainThread.post([&] { ran.push_back("status"); });
    EXPECT_TRUE(ran.empty());

    mainThread.runPending();

    EXPECT_THAT(ran, ElementsAre("read key", "status", "apply key"));
}

TEST(FakeMainThread, PostsFromOtherThreadsAreQueuedInOrder) {
    FakeMainThread mainThread;
    std::vector<int> ran;
    std::thread worker([&] {
        // `index` is captured by value, since the loop is over by the time the tasks run.
        for (int index = 0; index < 100; ++index) mainThread.post([&ran, index] { ran.push_back(index); });
    });
    // The worker only queues. The tasks themselves run on this thread after the join, so `ran`
    // needs no lock.
    worker.join();
    EXPECT_TRUE(ran.empty());

    mainThread.runPending();

    ASSERT_EQ(ran.size(), 100u);
    for (int index = 0; index < 100; ++index) EXPECT_EQ(ran[static_cast<std::size_t>(index)], index);
}

} // namespace
} // namespace talkwren
