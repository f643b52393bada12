#pragma once

#include <chrono>

namespace talkwren {

// A moment in time as seconds since 2001-01-01 00:00:00 UTC, the form stored data carries.
// Kept as that double so a stored moment reads back exactly as it was written.
struct Date {
    double secondsSinceReferenceDate = 0;

    static Date now();
    static Date fromTimePoint(std::chrono::system_clock::time_point timePoint);
    std::chrono::system_clock::time_point timePoint() const;

    auto operator<=>(const Date&) const = default;
};

} // namespace talkwren
