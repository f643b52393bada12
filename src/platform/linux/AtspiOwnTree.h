#pragma once

#include <chrono>
#include <string>

namespace talkwren::atspi {

// Whether this process's own published tree holds an element whose name is `name`, found as any
// other client of the accessibility bus finds it: over a connection of its own, so that this
// process's main thread stays free to answer the questions. Blocks the calling thread for at most
// about `budget`: call it off the main thread.
bool ownTreeShows(const std::string& name, std::chrono::milliseconds budget);

} // namespace talkwren::atspi
