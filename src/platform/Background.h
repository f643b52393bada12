#pragma once

#include "core/Cancellation.h"
#include "platform/MainThread.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

namespace talkwren {

// How long an object that starts background work lives: held as a member, it ends with the object,
// and results that come back later are dropped. It is neither copied nor moved with its object.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    std::weak_ptr<const void> token() const { return token_; }

private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

// What a job done in the background came back with: its result, or the exception that ended it.
template <typename Result>
class Outcome {
public:
    static Outcome success(Result result) { return Outcome(std::move(result), nullptr); }
    static Outcome failure(std::exception_ptr error) { return Outcome(std::nullopt, std::move(error)); }
    static Outcome cancellation() { return failure(std::make_exception_ptr(OperationCancelled())); }

    bool succeeded() const { return result_.has_value(); }
    // The job was stopped: there is nothing to show for it.
    bool cancelled() const;
    // The result; rethrows the error when there is none.
    Result& value() {
        if (!result_) std::rethrow_exception(error_);
        return *result_;
    }
    // Null when the job succeeded.
    const std::exception_ptr& error() const { return error_; }

private:
    Outcome(std::optional<Result> result, std::exception_ptr error)
        : result_(std::move(result)), error_(std::move(error)) {}

    std::optional<Result> result_;
    std::exception_ptr error_;
};

// Whether the error is a cancellation (OperationCancelled).
bool isCancellation(const std::exception_ptr& error);
// The error as the user reads it: its own description, or a general one when it has none.
std::string describe(const std::exception_ptr& error);

template <typename Result>
bool Outcome<Result>::cancelled() const {
    return isCancellation(error_);
}

// How a job runs: on which workers, for whom, and until when.
struct Job {
    Lane lane = Lane::quick;
    // Whoever asked: once this has expired the outcome is dropped unseen.
    std::weak_ptr<const void> owner;
    // Handed to the work. A stop requested before a worker takes the job keeps it from running, and
    // one requested before the outcome is handed over makes it a cancellation, whatever the work did.
    std::stop_token stop = {};
};

namespace detail {

template <typename Result>
Outcome<Result> attempt(const std::function<Result(std::stop_token)>& work, const std::stop_token& stop) {
    if (stop.stop_requested()) return Outcome<Result>::cancellation();
    try {
        return Outcome<Result>::success(work(stop));
    } catch (...) {
        return Outcome<Result>::failure(std::current_exception());
    }
}

} // namespace detail

// Runs `work` on a worker of the job's lane and hands its outcome to `then` on the main thread,
// while the job's owner still exists. Whatever the work throws comes back in the outcome: nothing
// thrown on a worker ends the program, and nothing the caller should hear of is lost. Whether the
// outcome is still wanted (a newer request, another generation) is for `then` to check.

template <typename Result>
void runInBackground(const std::shared_ptr<MainThread>& main, Job job, std::function<Result(std::stop_token)> work,
                     std::function<void(Outcome<Result>)> then) {
    const Lane lane = job.lane;
    main->runOnWorker(lane, [main, job = std::move(job), work = std::move(work), then = std::move(then)]() mutable {
        // Shared, not copied: a result may hold a recording's megabytes.
        auto outcome = std::make_shared<Outcome<Result>>(detail::attempt(work, job.stop));
        main->post([owner = job.owner, stop = job.stop, then = std::move(then), outcome] {
            if (owner.expired()) return;
            then(stop.stop_requested() ? Outcome<Result>::cancellation() : std::move(*outcome));
        });
    });
}

} // namespace talkwren
