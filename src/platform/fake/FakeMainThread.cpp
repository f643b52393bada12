#include "platform/fake/FakeMainThread.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace talkwren {

namespace {

// The clock counts whole nanoseconds, so that ten steps of 0.1 s make exactly one second.
using Nanoseconds = std::int64_t;

Nanoseconds toNanoseconds(double seconds) { return std::llround(seconds * 1e9); }

struct Due {
    Nanoseconds time;
    std::uint64_t order;

    auto operator<=>(const Due&) const = default;
};

struct Entry {
    MainThread::Task task;
    // Present for a timer's tick: the timer and its interval.
    std::optional<std::uint64_t> timer;
    Nanoseconds interval = 0;
};

} // namespace

// Shared with the timers' handles, so a handle that outlives the scheduler stops nothing harmful.
struct FakeMainThread::State {
    mutable std::mutex mutex;
    Nanoseconds now = 0;
    std::uint64_t nextOrder = 0;
    std::uint64_t nextTimer = 0;
    std::map<Due, Entry> queue;
    std::set<std::uint64_t> activeTimers;

    void schedule(double delay, Entry entry) {
        const std::lock_guard lock(mutex);
        queue.emplace(Due{now + std::max<Nanoseconds>(toNanoseconds(delay), 0), nextOrder++}, std::move(entry));
    }

    // Takes the earliest entry due at or before `until`, moving the clock to its due time.
    std::optional<Entry> takeDue(Nanoseconds until) {
        const std::lock_guard lock(mutex);
        while (!queue.empty() && queue.begin()->first.time <= until) {
            auto node = queue.extract(queue.begin());
            now = node.key().time;
            Entry& entry = node.mapped();
            if (entry.timer && !activeTimers.contains(*entry.timer)) continue;
            if (entry.timer) {
                // The next tick is queued before this one runs, so a tick that stops its own timer
                // removes it.
                queue.emplace(Due{now + entry.interval, nextOrder++}, entry);
            }
            return std::move(entry);
        }
        return std::nullopt;
    }
};

FakeMainThread::FakeMainThread() : state_(std::make_shared<State>()) {}

void FakeMainThread::post(Task task) { state_->schedule(0, Entry{std::move(task), std::nullopt, 0}); }

void FakeMainThread::runAfter(double seconds, Task task) {
    state_->schedule(seconds, Entry{std::move(task), std::nullopt, 0});
}

MainThread::Timer FakeMainThread::runEvery(double interval, Task task) {
    const Nanoseconds step = toNanoseconds(interval);
    if (step <= 0) throw std::invalid_argument("A repeating timer needs an interval greater than 0");
    std::uint64_t timer = 0;
    {
        const std::lock_guard lock(state_->mutex);
        timer = state_->nextTimer++;
        state_->activeTimers.insert(timer);
    }
    state_->schedule(interval, Entry{std::move(task), timer, step});
    return Timer([weakState = std::weak_ptr<State>(state_), timer] {
        if (const auto state = weakState.lock()) {
            const std::lock_guard lock(state->mutex);
            state->activeTimers.erase(timer);
        }
    });
}

void FakeMainThread::runOnWorker(Lane, Task work) { post(std::move(work)); }

double FakeMainThread::now() const {
    const std::lock_guard lock(state_->mutex);
    return static_cast<double>(state_->now) / 1e9;
}

void FakeMainThread::advance(double seconds) {
    Nanoseconds until = 0;
    {
        const std::lock_guard lock(state_->mutex);
        until = state_->now + std::max<Nanoseconds>(toNanoseconds(seconds), 0);
    }
    while (std::optional<Entry> entry = state_->takeDue(until)) entry->task();
    const std::lock_guard lock(state_->mutex);
    state_->now = until;
}

std::size_t FakeMainThread::pendingCount() const {
    const std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(std::count_if(state_->queue.begin(), state_->queue.end(), [&](const auto& queued) {
        return !queued.second.timer || state_->activeTimers.contains(*queued.second.timer);
    }));
}

std::size_t FakeMainThread::repeatingCount() const {
    const std::lock_guard lock(state_->mutex);
    return state_->activeTimers.size();
}

void FakeMainThread::dropPending() {
    std::map<Due, Entry> dropped;
    // Released outside the lock: a dropped task may own a timer, whose end takes the lock.
    const std::lock_guard lock(state_->mutex);
    dropped.swap(state_->queue);
}

} // namespace talkwren
