#pragma once

#include "platform/linux/UniqueFd.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace talkwren {

// Reads each pipe to its end, all of them at once, so that a writer that fills one pipe before
// the next is not kept waiting; blocks, so call it off the main thread. Absent when a pipe fails
// or some writer has not closed its end by the deadline (a hung program never does).
std::optional<std::vector<std::string>> readPipes(const std::vector<UniqueFd>& pipes,
                                                  std::chrono::steady_clock::time_point deadline);

} // namespace talkwren
