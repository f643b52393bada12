#include "platform/MainThread.h"

#include <utility>

namespace talkwren {

MainThread::Timer::Timer(std::function<void()> stop) : stop_(std::move(stop)) {}

MainThread::Timer::Timer(Timer&& other) noexcept : stop_(std::exchange(other.stop_, nullptr)) {}

MainThread::Timer& MainThread::Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        stop();
        stop_ = std::exchange(other.stop_, nullptr);
    }
    return *this;
}

MainThread::Timer::~Timer() { stop(); }

void MainThread::Timer::stop() {
    // Cleared before the call so that a timer stopped from its own task is stopped once.
    if (auto stopTimer = std::exchange(stop_, nullptr)) stopTimer();
}

} // namespace talkwren
