#pragma once

#include <optional>
#include <string>
#include <string_view>

// GNOME's custom keyboard shortcuts (the settings daemon's media-keys plugin runs their commands),
// read and written apart from Qt, whose names clash with GLib's.
namespace talkwren::gnome {

// Whether the custom shortcuts' settings are installed.
bool customShortcutsInstalled();

// The keys of the custom shortcut that runs this command, as GNOME's accelerator ("<Control><Alt>space");
// absent when none runs it.
std::optional<std::string> shortcutRunning(std::string_view command);

// Adds a custom shortcut at its own path after the user's; answers whether it was stored.
bool addShortcut(std::string_view name, std::string_view command, std::string_view accelerator);

// A command line of a program and one argument, as the desktop parses it (the program quoted where
// its path needs it).
std::string commandLine(std::string_view program, std::string_view argument);

// An accelerator as GNOME's keyboard settings show it: "<Control><Alt>space" is "Ctrl+Alt+Space".
std::string shownKeys(std::string_view accelerator);

} // namespace talkwren::gnome
