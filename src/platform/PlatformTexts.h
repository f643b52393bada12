#pragma once

#include <string>
#include <string_view>

namespace talkwren {

// The program's texts name the places and keys of macOS (the menu bar, Login Items, Command-V).
// They are written once, as macOS shows them; on another system this table answers the true
// equivalent there, and any text it does not list is shown as written.
std::string platformText(std::string_view macText);

} // namespace talkwren
