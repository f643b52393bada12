/*
 * Builds the English status line; without a detail, no separator is added.
 */
#include "session/SessionStatus.h"

namespace talkwren {

std::string SessionStatus::text() const {
    return detail ? headline.english() + " \u00b7 " + detail->english() : headline.english();
}

} // namespace talkwren
