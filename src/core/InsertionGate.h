#pragma once

#include "core/Message.h"

#include <optional>

namespace talkwren {

// The single-use guard of one recording's automatic insertion: it remembers the first reason
// insertion was refused and whether the one attempt has been used. Only a new gate reopens.
class InsertionGate {
public:
    // Why insertion is refused; absent while the gate is open.
    const std::optional<Message>& reason() const { return reason_; }
    bool attempted() const { return attempted_; }

    // Closes the gate with this reason unless it already has one: the first reason wins.
    void invalidate(Message reason);

    // True exactly once per gate, for the first call made while the gate is open and the live focus
    // still matches the destination. A mismatch closes the gate with "Destination changed".
    bool claimAttempt(bool destinationMatches);

private:
    std::optional<Message> reason_;
    bool attempted_ = false;
};

} // namespace talkwren
