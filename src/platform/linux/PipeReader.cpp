/*
 * Drains several pipes in one poll loop, appending each one's bytes to the string at the same
 * index, until all have ended, one fails or the deadline passes.
 */
#include "platform/linux/PipeReader.h"

#include <poll.h>

#include <array>
#include <cerrno>

namespace talkwren {

namespace {

using Clock = std::chrono::steady_clock;

// Takes what the pipe holds now; false once it has ended (or failed, then `failed` is set).
bool readAvailable(int fd, std::string& data, bool& failed) {
    std::array<char, 65536> buffer{};
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count > 0) {
        data.append(buffer.data(), static_cast<std::size_t>(count));
        return true;
    }
    // An interrupted or empty read is not the end: the pipe stays in the set and is polled again.
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    failed = count < 0;
    return false;
}

} // namespace

std::optional<std::vector<std::string>> readPipes(const std::vector<UniqueFd>& pipes, Clock::time_point deadline) {
    std::vector<std::string> contents(pipes.size());
    std::vector<pollfd> open;
    for (const UniqueFd& pipe : pipes) open.push_back({pipe.get(), POLLIN, 0});
    std::size_t left = open.size();
    while (left > 0) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of counting as none.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (wait <= 0) return std::nullopt;
        const int ready = ::poll(open.data(), open.size(), static_cast<int>(wait));
        if (ready < 0 && errno != EINTR) return std::nullopt;
        // After an interrupted poll `ready` is -1 and revents may be stale, so no pipe is read and
        // the wait is worked out anew.
        for (std::size_t index = 0; ready > 0 && index < open.size(); ++index) {
            if (open[index].fd < 0 || open[index].revents == 0) continue;
            bool failed = false;
            if (readAvailable(open[index].fd, contents[index], failed)) continue;
            if (failed) return std::nullopt;
            // Ended: poll no longer looks at it.
            open[index].fd = -1;
            --left;
        }
    }
    return contents;
}

} // namespace talkwren
