#pragma once

#include <cstdint>

namespace talkwren {

// A process identifier, as the workspace, the accessibility services and the window list report it.
using ProcessID = std::int32_t;

} // namespace talkwren
