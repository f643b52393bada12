/*
 * Keeps a list of recordings in step with the files in one directory and with a stored map of
 * their styles. Loading rebuilds the list from the files, looks up each style by file name and
 * writes the map back. Keeping and discarding deal with the file first, then the list, then the
 * map. The list runs from oldest to newest, which is why newest can take the last item.
 */
#include "session/KeptRecordings.h"

#include "core/DescribedError.h"
#include "core/JsonReading.h"
#include "session/RecordingFiles.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace talkwren {

namespace {

// The stored styles by file name; styles that cannot be read count as the default style.
std::map<std::string, DraftingStyle> storedStyles(const Defaults& defaults) {
    std::map<std::string, DraftingStyle> styles;
    const std::optional<std::string> encoded = defaults.read(stored::keptRecordingStyles);
    if (!encoded) return styles;
    try {
        const json::Json object = json::parse(*encoded);
        json::requireObject(object, "kept recording styles");
        for (const auto& [name, style] : object.items()) {
            // A value that is not a string, or names no known style, is skipped alone; the other
            // entries still count.
            const auto known =
                style.is_string() ? DraftingStyle::fromStoredValue(style.get<std::string>()) : std::nullopt;
            if (known) styles.emplace(name, *known);
        }
    } catch (const DecodingError&) {
    }
    return styles;
}

bool isKeptRecordingFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    // is_regular_file follows links, so a link to a regular file would pass without the symlink
    // test. The error_code overloads keep a file that vanishes during the scan from throwing.
    return entry.is_regular_file(error) && !entry.is_symlink(error) && entry.path().extension() == ".m4a" &&
           RecordingFiles::isOwnRecording(entry.path());
}

} // namespace

KeptRecordings::KeptRecordings(std::filesystem::path directory, Defaults& defaults)
    : directory_(std::move(directory)), defaults_(defaults) {}

void KeptRecordings::load() {
    items_.clear();
    std::error_code error;
    // Leaving here skips storeStyles, so the stored styles survive a start on which the directory
    // cannot be used.
    if (directory_.empty() || !RecordingFiles::isPrivateDirectory(directory_)) return;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
        if (isKeptRecordingFile(entry)) found.emplace_back(entry.last_write_time(error), entry.path());
    }
    // Pairs compare by write time first and by path on a tie. Files written at 10:00 and 09:00 end
    // up as 09:00, 10:00, and newest returns the 10:00 one.
    std::sort(found.begin(), found.end());
    const std::map<std::string, DraftingStyle> styles = storedStyles(defaults_);
    for (const auto& [time, path] : found) {
        const auto style = styles.find(path.filename().string());
        items_.push_back({path, style == styles.end() ? DraftingStyle(DraftingStyle::default_) : style->second});
    }
    // Writing the map back drops the styles of files that are gone and records the default for
    // files that had none.
    storeStyles();
}

bool KeptRecordings::contains(const std::filesystem::path& path) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Recording& kept) { return kept.path == path; });
}

std::optional<KeptRecordings::Recording> KeptRecordings::newest() const {
    if (items_.empty()) return std::nullopt;
    return items_.back();
}

std::optional<std::filesystem::path> KeptRecordings::keep(const std::filesystem::path& recording, DraftingStyle style) {
    if (directory_.empty()) return std::nullopt;
    std::optional<std::filesystem::path> kept = RecordingFiles::moveInto(recording, directory_);
    // A failed move leaves list and stored styles unchanged.
    if (!kept) return std::nullopt;
    items_.push_back({*kept, style});
    storeStyles();
    return kept;
}

void KeptRecordings::discard(const std::filesystem::path& path) {
    // Only a listed path is ever deleted, so a path from elsewhere cannot remove a file here.
    if (!contains(path)) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::erase_if(items_, [&](const Recording& kept) { return kept.path == path; });
    storeStyles();
}

void KeptRecordings::storeStyles() const {
    if (items_.empty()) {
        defaults_.remove(stored::keptRecordingStyles);
        return;
    }
    json::Json styles = json::Json::object();
    // The file name is enough as a key because the items share one directory; load looks styles up
    // by the same name.
    for (const Recording& kept : items_) styles[kept.path.filename().string()] = std::string(kept.style.rawValue());
    defaults_.write(stored::keptRecordingStyles, json::write(styles));
}

} // namespace talkwren
