/*
 * Keeps a bounded list of timestamped lines and joins them on request; append() drops the oldest
 * lines beyond the capacity.
 */
#include "session/SessionLog.h"

#include <cstdio>
#include <ctime>

namespace talkwren {

void SessionLog::append(std::string_view message, std::chrono::system_clock::time_point time) {
    lines_.push_back(timestamp(time) + "  " + std::string(message));
    while (lines_.size() > capacity) lines_.pop_front();
}

std::string SessionLog::text() const {
    std::string joined;
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        if (index > 0) joined += '\n';
        joined += lines_[index];
    }
    return joined;
}

std::string SessionLog::timestamp(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    const auto sinceEpoch = time.time_since_epoch();
    // Rounding down, not toward zero, keeps the fraction between 0 and 999 even before the epoch:
    // -0.25 s floors to -1 s and leaves 750 ms.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
        sinceEpoch - std::chrono::floor<std::chrono::seconds>(sinceEpoch));
    std::tm local{};
    localtime_r(&seconds, &local);
    // "23:59:59.999" takes 12 characters and the terminating null, so 16 bytes hold it.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(milliseconds.count()));
    return buffer;
}

} // namespace talkwren
