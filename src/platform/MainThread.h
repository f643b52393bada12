#pragma once

#include <functional>

namespace talkwren {

// Which workers run a job. Requests and speech recognition may each take up to a minute; they have
// workers of their own, so that a quick job (a keyring or clipboard read) never queues behind them
// on a machine with few cores.
enum class Lane { quick, slow };

// The main thread's scheduler: every delayed step, every timer and every result that comes back
// from other threads goes through it, so that all program state is touched on the main thread only.
// Times are seconds on a monotonic clock with an arbitrary origin.
//
// What every backend guarantees: tasks run on the main thread, one at a time, never from inside
// the call that scheduled them; tasks due at the same moment run in the order they were scheduled.
// A scheduled task holds nothing but what it captured, so it must check itself whether its owner
// still exists (capture a weak reference or a generation token).
class MainThread {
public:
    using Task = std::function<void()>;

    // A repeating timer; stops when stopped, destroyed or assigned over.
    class Timer {
    public:
        Timer() = default;
        explicit Timer(std::function<void()> stop);
        Timer(Timer&& other) noexcept;
        Timer& operator=(Timer&& other) noexcept;
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;
        ~Timer();

        // Stops the timer: its task does not run again. Safe to call from the timer's own task,
        // and more than once.
        void stop();
        // True while the handle holds a timer it has not stopped.
        bool isActive() const { return static_cast<bool>(stop_); }

    private:
        std::function<void()> stop_;
    };

    virtual ~MainThread() = default;

    // Runs the task on the main thread as soon as possible. Callable from any thread.
    virtual void post(Task task) = 0;
    // Runs the task once on the main thread after `seconds` (0 or less: as soon as possible).
    virtual void runAfter(double seconds, Task task) = 0;
    // Runs the task every `interval` seconds (greater than 0), first one interval from now, while
    // menus are open and windows are resized too. Late ticks are not made up.
    [[nodiscard]] virtual Timer runEvery(double interval, Task task) = 0;
    // Runs blocking work on a worker of the lane. The work hands its result back with post().
    // Callable from any thread. Callers use runInBackground() (Background.h), which brings the
    // result back to its owner.
    virtual void runOnWorker(Lane lane, Task work) = 0;

    // The current monotonic time in seconds.
    virtual double now() const = 0;
};

} // namespace talkwren
