#pragma once

#include "platform/MainThread.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace talkwren {

// A main-thread scheduler whose clock moves only when the test says so, so that every delayed step
// is deterministic. Time starts at 0 and counts whole nanoseconds, so that steps of 0.1 s add up
// exactly. Nothing runs until advance() or runPending().
//
// Background work of either lane runs on the test's thread too, queued like a posted task: a
// secret-store read or a request started "in the background" finishes in the order it was scheduled.
class FakeMainThread final : public MainThread {
public:
    FakeMainThread();

    void post(Task task) override;
    void runAfter(double seconds, Task task) override;
    [[nodiscard]] Timer runEvery(double interval, Task task) override;
    void runOnWorker(Lane lane, Task work) override;
    double now() const override;

    // Moves the clock forward by `seconds`, running every task that falls due on the way in order
    // of due time (the same due time: in the order scheduled), with now() reading each task's due
    // time while it runs. Tasks scheduled meanwhile run as well when they fall due in the window.
    void advance(double seconds);
    // Runs what is due now, including what that schedules for now.
    void runPending() { advance(0); }

    // Tasks and timers waiting to run.
    std::size_t pendingCount() const;
    // Repeating timers not stopped yet.
    std::size_t repeatingCount() const;
    // Drops every task and timer still waiting, as an event loop that ends does.
    void dropPending();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace talkwren
