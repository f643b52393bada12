/*
 * Converts between system-clock time points and seconds since 2001 by shifting the Unix-epoch
 * count by one constant, subtracted on the way in and added on the way out.
 */
#include "core/Date.h"

namespace talkwren {

namespace {
// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr double referenceDateUnixSeconds = 978307200.0;
} // namespace

Date Date::now() { return fromTimePoint(std::chrono::system_clock::now()); }

Date Date::fromTimePoint(std::chrono::system_clock::time_point timePoint) {
    const std::chrono::duration<double> sinceEpoch = timePoint.time_since_epoch();
    // 978307260 Unix seconds become 60; a moment before 2001 becomes negative.
    return Date{sinceEpoch.count() - referenceDateUnixSeconds};
}

std::chrono::system_clock::time_point Date::timePoint() const {
    const std::chrono::duration<double> sinceEpoch(secondsSinceReferenceDate + referenceDateUnixSeconds);
    // duration_cast drops any fraction finer than the clock's tick.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

} // namespace talkwren
