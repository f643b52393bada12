#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// The installed applications' freedesktop entries (applications/*.desktop in the XDG data
// directories), which give a window's application its app id and name.
class DesktopEntries {
public:
    struct Entry {
        // The file name without ".desktop".
        std::string id;
        std::string name;
        std::string startupWMClass;
        // The program its Exec line runs (the file name of its first word), and whether it runs it
        // with nothing but the placeholders for the files or links to open (%f, %U...).
        std::string program;
        bool runsProgramAlone = false;
    };

    // Reads the entries of $XDG_DATA_HOME and $XDG_DATA_DIRS; earlier directories win.
    static DesktopEntries installed();
    explicit DesktopEntries(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    const Entry* withID(std::string_view id) const;
    // The entry of a window's WM_CLASS: the one naming it as StartupWMClass, else the one whose id
    // is the instance or the class (ignoring case).
    const Entry* forWindowClass(std::string_view instance, std::string_view className) const;
    // The entry that starts this program (an executable's file name), one that runs it alone before
    // one that passes it options; for a window known only by its program.
    const Entry* forProgram(std::string_view program) const;

    // The fields of one [Desktop Entry] group; absent when it is not an application entry.
    static std::optional<Entry> parse(std::string_view id, std::string_view content);

private:
    std::vector<Entry> entries_;
};

} // namespace talkwren
