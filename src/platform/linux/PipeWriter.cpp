#include "platform/linux/PipeWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>
#include <utility>

namespace talkwren {

namespace {

// Writing into a pipe whose reader has closed its end raises SIGPIPE, which ends a program that
// does not handle it; the write's EPIPE says the same. Held back on this thread while the guard
// lives; the one a write raised is taken away, one that was waiting before is left as it was.
class SigpipeHeldBack {
public:
    SigpipeHeldBack() {
        sigemptyset(&sigpipe_);
        sigaddset(&sigpipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &sigpipe_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        waitingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeHeldBack() {
        if (raised_ && !waitingBefore_) {
            const timespec noWait{};
            sigtimedwait(&sigpipe_, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

    void raised() { raised_ = true; }

private:
    sigset_t sigpipe_{};
    sigset_t previous_{};
    bool waitingBefore_ = false;
    bool raised_ = false;
};

} // namespace

PipeWriter::PipeWriter(std::shared_ptr<MainThread> mainThread) : mainThread_(std::move(mainThread)) {}

PipeWriter::~PipeWriter() = default;

void PipeWriter::write(UniqueFd pipe, std::shared_ptr<const std::string> data) {
    const int flags = ::fcntl(pipe.get(), F_GETFL);
    if (flags < 0 || ::fcntl(pipe.get(), F_SETFL, flags | O_NONBLOCK) < 0) return;
    const std::uint64_t id = nextId_++;
    Transfer& transfer = transfers_[id];
    transfer.pipe = std::move(pipe);
    transfer.data = std::move(data);
    advance(id);
}

PipeWriter::Progress PipeWriter::writeSome(Transfer& transfer) {
    SigpipeHeldBack guard;
    const std::string& data = *transfer.data;
    while (transfer.written < data.size()) {
        const ssize_t count =
            ::write(transfer.pipe.get(), data.data() + transfer.written, data.size() - transfer.written);
        if (count > 0) {
            transfer.written += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EAGAIN) {
            return Progress::blocked;
        } else if (count < 0 && errno != EINTR) {
            if (errno == EPIPE) guard.raised();
            return Progress::ended;
        }
    }
    return Progress::done;
}

void PipeWriter::advance(std::uint64_t id) {
    Transfer& transfer = transfers_.at(id);
    if (writeSome(transfer) != Progress::blocked) {
        finish(id);
        return;
    }
    if (!transfer.writable) {
        transfer.writable = std::make_unique<QSocketNotifier>(transfer.pipe.get(), QSocketNotifier::Write);
        QObject::connect(transfer.writable.get(), &QSocketNotifier::activated, transfer.writable.get(),
                         [this, id] { advance(id); });
    }
    watchForStall(id);
}

void PipeWriter::watchForStall(std::uint64_t id) {
    Transfer& transfer = transfers_.at(id);
    if (std::exchange(transfer.stallWatched, true)) return;
    mainThread_->runAfter(stallBound, [this, alive = lifetime_.token(), id, writtenThen = transfer.written] {
        if (alive.expired()) return;
        const auto found = transfers_.find(id);
        if (found == transfers_.end()) return;
        found->second.stallWatched = false;
        if (found->second.written == writtenThen) {
            finish(id);
        } else {
            watchForStall(id);
        }
    });
}

void PipeWriter::finish(std::uint64_t id) {
    const auto found = transfers_.find(id);
    // This may run inside the notifier's own signal: it goes once that has returned.
    if (QSocketNotifier* notifier = found->second.writable.release()) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    transfers_.erase(found);
}

} // namespace talkwren
