#pragma once

#include <string_view>

namespace talkwren {

// Whether the application is a terminal, into which a draft is never pasted: a macOS terminal by
// its exact bundle identifier, or a Linux terminal emulator by its app id or window class (in any
// letter case, as window classes are often capitalised).
bool isTerminalApplication(std::string_view bundleIdentifier);

} // namespace talkwren
