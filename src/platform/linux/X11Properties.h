#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <X11/Xlib.h>

// Window properties read over an XDisplay; a window that went away reads as absent or empty.
// Include only in .cpp files (Xlib macros).
namespace talkwren::x11 {

class XDisplay;

Atom atom(XDisplay& display, std::string_view name);

std::vector<unsigned long> cardinals(XDisplay& display, Window window, std::string_view property);
std::optional<unsigned long> cardinal(XDisplay& display, Window window, std::string_view property);
std::vector<Window> windows(XDisplay& display, Window window, std::string_view property);
std::vector<Atom> atoms(XDisplay& display, Window window, std::string_view property);
// A UTF8_STRING or STRING property; several strings (WM_CLASS) come as separate entries.
std::vector<std::string> strings(XDisplay& display, Window window, std::string_view property);

// The active window (_NET_ACTIVE_WINDOW), absent when there is none.
std::optional<Window> activeWindow(XDisplay& display);
// The process of a window (_NET_WM_PID).
std::optional<int> windowProcess(XDisplay& display, Window window);

} // namespace talkwren::x11
