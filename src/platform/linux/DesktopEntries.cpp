/*
 * Reads the desktop entries of installed applications into a list and looks them up by id, window
 * class or program name. installed() walks the application directories in order and passes each
 * small enough file to parse(), which keeps application entries only. The lookups scan the list
 * from the front, so its order decides between equal matches. They return pointers into that list,
 * valid only while it exists, or null when nothing matches.
 */
#include "platform/linux/DesktopEntries.h"

#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace talkwren {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter: std::tolower is undefined for negative values, which a plain char can
        // hold for bytes outside ASCII.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Also drops the carriage return of a file with Windows line endings. The result is a view into
// the caller's text.
std::string_view trimmedLine(std::string_view line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    return line;
}

// Entry files are small; anything larger is not one.
constexpr std::uintmax_t largestEntry = 256 * 1024;

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    // If the size cannot be read, file_size returns the largest possible value, so that file is
    // refused here as well.
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > largestEntry) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The program and whether anything but placeholders follows it, from an Exec line's words.
void readExec(std::string_view exec, DesktopEntries::Entry& entry) {
    std::vector<std::string_view> words;
    while (!exec.empty()) {
        const auto end = exec.find(' ');
        // Several spaces in a row give empty words, which are dropped.
        if (const auto word = exec.substr(0, end); !word.empty()) words.push_back(word);
        exec.remove_prefix(end == std::string_view::npos ? exec.size() : end + 1);
    }
    if (words.empty()) return;
    entry.program = std::filesystem::path(std::string(words.front())).filename().string();
    // "/usr/bin/foo %U" gives the program "foo", run alone, while "foo --new-window %U" does not
    // count as alone. A line with just the program does, since all_of is true for no words.
    entry.runsProgramAlone = std::all_of(words.begin() + 1, words.end(),
                                         [](std::string_view word) { return word.size() == 2 && word.front() == '%'; });
}

} // namespace

std::optional<DesktopEntries::Entry> DesktopEntries::parse(std::string_view id, std::string_view content) {
    Entry entry{std::string(id), {}, {}, {}, false};
    bool inMainGroup = false;
    bool isApplication = false;
    while (!content.empty()) {
        const auto end = content.find('\n');
        const auto line = trimmedLine(content.substr(0, end));
        // Moves past the line before any continue below, so the loop always advances.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.starts_with('[')) {
            // Other groups, such as those for extra actions, have a Name and Exec of their own
            // that must not replace the application's.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || line.starts_with('#') || equals == std::string_view::npos) continue;
        // Split at the first equals sign, so a value may contain more of them. A translated key
        // such as "Name[de]" matches none of the keys below, and of a repeated key the last one
        // counts.
        const auto key = trimmedLine(line.substr(0, equals));
        const auto value = std::string(trimmedLine(line.substr(equals + 1)));
        if (key == "Type") isApplication = value == "Application";
        if (key == "Name") entry.name = value;
        if (key == "StartupWMClass") entry.startupWMClass = value;
        if (key == "Exec") readExec(value, entry);
    }
    if (!isApplication) return std::nullopt;
    return entry;
}

DesktopEntries DesktopEntries::installed() {
    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (const auto& directory : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        std::error_code error;
        // With the error code passed, a directory that does not exist is simply an empty range.
        for (const auto& file : std::filesystem::directory_iterator(directory.toStdString(), error)) {
            if (file.path().extension() != ".desktop") continue;
            const auto id = file.path().stem().string();
            if (seen.contains(id)) continue;
            const auto content = readSmallFile(file.path());
            if (!content) continue;
            if (auto entry = parse(id, *content)) {
                // Marked only after a successful parse, so a file that is unreadable or no
                // application leaves its id open to a later directory.
                seen.insert(id);
                entries.push_back(std::move(*entry));
            }
        }
    }
    return DesktopEntries(std::move(entries));
}

const DesktopEntries::Entry* DesktopEntries::withID(std::string_view id) const {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.id == id; });
    return found == entries_.end() ? nullptr : &*found;
}

const DesktopEntries::Entry* DesktopEntries::forWindowClass(std::string_view instance,
                                                            std::string_view className) const {
    // A separate pass over the whole list, so a StartupWMClass match further down still beats an
    // id match near the top. Entries without one are passed over, or they would match a window
    // with an empty class.
    for (const auto& entry : entries_) {
        if (!entry.startupWMClass.empty() && (entry.startupWMClass == className || entry.startupWMClass == instance)) {
            return &entry;
        }
    }
    for (const auto& entry : entries_) {
        if (equalIgnoringCase(entry.id, instance) || equalIgnoringCase(entry.id, className)) return &entry;
    }
    return nullptr;
}

const DesktopEntries::Entry* DesktopEntries::forProgram(std::string_view program) const {
    const Entry* withOptions = nullptr;
    for (const auto& entry : entries_) {
        // An entry without an Exec line has an empty program, which an empty argument would
        // otherwise match.
        if (program.empty() || entry.program != program) continue;
        if (entry.runsProgramAlone) return &entry;
        // Remembers the first entry that passes options, in case none runs the program alone. With
        // "foo --private" listed before "foo %U", the second is returned.
        if (!withOptions) withOptions = &entry;
    }
    return withOptions;
}

} // namespace talkwren
