#pragma once

#include <exception>
#include <stop_token>

namespace talkwren {

// A superseded or cancelled operation. Not a DescribedError: callers pass it through unchanged and
// treat it as silence, never as a failure to show.
class OperationCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

inline void throwIfCancelled(const std::stop_token& stop) {
    if (stop.stop_requested()) throw OperationCancelled();
}

} // namespace talkwren
