/*
 * Holds a fixed table that pairs display names with identifiers and hands it out as a read-only
 * view.
 */
#include "core/KnownApplication.h"

namespace talkwren {

namespace {

// One row per identifier, so a name may repeat: Konsole is listed as org.kde.konsole and as
// konsole. Identifiers stay in lower case, so an exact comparison needs the other side lowered
// first.
constexpr KnownApplication terminalEmulators[] = {
    {"GNOME Terminal", "org.gnome.terminal"},
    {"GNOME Terminal", "gnome-terminal"},
    {"GNOME Terminal", "gnome-terminal-server"},
    {"Console", "org.gnome.console"},
    {"Console", "kgx"},
    {"Konsole", "org.kde.konsole"},
    {"Konsole", "konsole"},
    {"Xfce Terminal", "xfce4-terminal"},
    {"Xfce Terminal", "org.xfce.terminal"},
    {"Tilix", "com.gexperts.tilix"},
    {"Tilix", "tilix"},
    {"Terminator", "terminator"},
    {"XTerm", "xterm"},
    {"XTerm", "debian-xterm"},
    {"XTerm", "debian-uxterm"},
    {"URxvt", "urxvt"},
    {"URxvt", "rxvt-unicode"},
    {"kitty", "kitty"},
    {"kitty", "net.kovidgoyal.kitty"},
    {"Alacritty", "alacritty"},
    {"Alacritty", "org.alacritty"},
    {"Alacritty", "org.alacritty.alacritty"},
    {"foot", "foot"},
    {"foot", "org.codeberg.dnkl.foot"},
    {"WezTerm", "org.wezfurlong.wezterm"},
    {"WezTerm", "wezterm"},
    {"Ghostty", "ghostty"},
};

} // namespace

// The table has static storage, so the view stays valid while the program runs.
std::span<const KnownApplication> linuxTerminalEmulators() { return terminalEmulators; }

} // namespace talkwren
