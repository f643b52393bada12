/*
 * Decides whether one automatic insertion may go ahead, from a first refusal reason and a used
 * flag.
 */
#include "core/InsertionGate.h"

#include "core/Translatable.h"

#include <utility>

namespace talkwren {

void InsertionGate::invalidate(Message reason) {
    if (!reason_) reason_ = std::move(reason);
}

bool InsertionGate::claimAttempt(bool destinationMatches) {
    if (!destinationMatches) {
        invalidate(QT_TRANSLATE_NOOP("talkwren::Message", "Destination changed"));
        return false;
    }
    // A second claim is refused without recording a reason.
    if (reason_ || attempted_) return false;
    attempted_ = true;
    return true;
}

} // namespace talkwren
