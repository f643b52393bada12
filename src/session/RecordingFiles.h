#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace talkwren {

// Where recordings live and which files are this program's own.
namespace RecordingFiles {

// The name prefix of every recording this program makes.
inline constexpr std::string_view prefix = "talkwren-";
// The prefix an earlier version used.
inline constexpr std::string_view earlierPrefix = "quillhum-";

// The user's private runtime directory at a place other starts of the program find again:
// $XDG_RUNTIME_DIR, or else the directory of the user's own with mode 0700 and a name with the
// user id under the system's temporary directory. Absent when neither is safely the user's (another
// user made that directory first).
std::optional<std::filesystem::path> userRuntimeDirectory();

// The user's private temporary directory: userRuntimeDirectory(), or else a fresh directory of the
// user's own with mode 0700 under the system's temporary directory. Absent when no such directory
// can be made: recordings are the user's private speech and never go to a shared directory.
std::optional<std::filesystem::path> userTemporaryDirectory();

// Whether the directory is a real directory (not a link) of this user that nobody else may enter.
bool isPrivateDirectory(const std::filesystem::path& directory);

// A new recording's path in `directory`: the prefix, a new UUID and ".m4a".
std::filesystem::path newRecordingPath(const std::filesystem::path& directory);

// Whether the file's name carries one of this program's prefixes, so that it may be deleted.
bool isOwnRecording(const std::filesystem::path& path);

} // namespace RecordingFiles

} // namespace talkwren
