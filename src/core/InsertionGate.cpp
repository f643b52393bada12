#include "core/InsertionGate.h"

#include <utility>

namespace talkwren {

void InsertionGate::invalidate(std::string reason) {
    if (!reason_) reason_ = std::move(reason);
}

bool InsertionGate::claimAttempt(bool destinationMatches) {
    if (!destinationMatches) {
        invalidate("Destination changed");
        return false;
    }
    if (reason_ || attempted_) return false;
    attempted_ = true;
    return true;
}

} // namespace talkwren
