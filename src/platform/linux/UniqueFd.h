#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace talkwren {

// Owns one file descriptor and closes it.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Both ends of a new pipe, closed on exec: other threads may start programs meanwhile, which must
// not hold an end open.
struct Pipe {
    UniqueFd read;
    UniqueFd write;

    // Absent ends (both invalid) when the system has no descriptors left.
    static Pipe open() {
        std::array<int, 2> ends{-1, -1};
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) return {};
        return {UniqueFd(ends[0]), UniqueFd(ends[1])};
    }
};

} // namespace talkwren
