#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// The session log: the newest lines, each "HH:mm:ss.SSS" in local time, two spaces, the message.
// Messages describe steps, reasons and counts only, so the log can be exported as it stands.
class SessionLog {
public:
    static constexpr std::size_t capacity = 200;

    void append(std::string_view message, std::chrono::system_clock::time_point time);
    std::vector<std::string> lines() const { return {lines_.begin(), lines_.end()}; }
    // All lines joined by line feeds, without a trailing one.
    std::string text() const;

    static std::string timestamp(std::chrono::system_clock::time_point time);

private:
    std::deque<std::string> lines_;
};

} // namespace talkwren
