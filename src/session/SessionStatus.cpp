#include "session/SessionStatus.h"

namespace talkwren {

std::string SessionStatus::text() const { return detail ? headline + " \u00b7 " + *detail : headline; }

} // namespace talkwren
