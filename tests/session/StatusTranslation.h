#pragma once

#include "session/SessionStatus.h"

namespace talkwren::testing {

// A status reaches the user in their language only when each of its sentences is marked for
// translation; what fills a sentence's arguments (a key's name, a number) needs no mark.
void expectTranslatable(const SessionStatus& status);

} // namespace talkwren::testing
