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

// Where recordings whose transcription failed are kept across restarts, among the user's data:
// "Talkwren/recordings" in $XDG_DATA_HOME, else in ~/.local/share. Made only when one is kept.
std::filesystem::path keptRecordingsDirectory();

// Whether the directory is a real directory (not a link) of this user that nobody else may enter.
bool isPrivateDirectory(const std::filesystem::path& directory);

// A new recording's path in `directory`: the prefix, a new UUID and ".m4a".
std::filesystem::path newRecordingPath(const std::filesystem::path& directory);

// Whether the file's name carries one of this program's prefixes, so that it may be deleted.
bool isOwnRecording(const std::filesystem::path& path);

// Makes the directory, and any missing parent, with mode 0700; true when it is then a private
// directory.
bool makePrivateDirectory(const std::filesystem::path& directory);

// Moves a recording into a private directory under its own name, mode 0600 there, never over an
// existing file; the new path, or absent when it could not be moved (the recording then stays
// where it was).
std::optional<std::filesystem::path> moveInto(const std::filesystem::path& recording,
                                              const std::filesystem::path& directory);

} // namespace RecordingFiles

} // namespace talkwren
