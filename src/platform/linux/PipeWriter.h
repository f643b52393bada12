#pragma once

#include "platform/Background.h"
#include "platform/MainThread.h"
#include "platform/linux/UniqueFd.h"

#include <QSocketNotifier>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace talkwren {

// Writes data into pipes that readers drain at their own pace, on the main thread, never waiting
// for a reader: what a pipe cannot take now is written once it can. Each pipe is closed once all
// of it is written, once its reader has closed its end, or once its reader stalls.
class PipeWriter {
public:
    // A reader that has taken nothing for this long is not reading: its pipe is closed, so that it
    // keeps neither a descriptor nor the data here for good. A live reader takes a pipe's worth in
    // milliseconds.
    static constexpr double stallBound = 5.0;

    explicit PipeWriter(std::shared_ptr<MainThread> mainThread);
    ~PipeWriter();
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    void write(UniqueFd pipe, std::shared_ptr<const std::string> data);
    // How many pipes are still being written.
    std::size_t pending() const { return transfers_.size(); }

private:
    struct Transfer {
        UniqueFd pipe;
        std::shared_ptr<const std::string> data;
        std::size_t written = 0;
        std::unique_ptr<QSocketNotifier> writable;
        bool stallWatched = false;
    };
    enum class Progress { done, blocked, ended };

    static Progress writeSome(Transfer& transfer);
    void advance(std::uint64_t id);
    void watchForStall(std::uint64_t id);
    void finish(std::uint64_t id);

    std::shared_ptr<MainThread> mainThread_;
    std::map<std::uint64_t, Transfer> transfers_;
    std::uint64_t nextId_ = 0;
    // Stall checks that come after the writer is gone do nothing.
    Lifetime lifetime_;
};

} // namespace talkwren
