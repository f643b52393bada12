/*
 * Chooses the folders for recordings, names new ones and moves a recording into lasting storage.
 * Existing folders are accepted only through isPrivateDirectory, whoever made them, and
 * makePrivateDirectory and moveInto build on the same check. Failure comes back as false, an empty
 * optional or an empty path, which callers must test before use.
 */
#include "session/RecordingFiles.h"

#include "core/Uuid.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace talkwren {

namespace {

std::optional<std::filesystem::path> freshPrivateDirectory(const std::filesystem::path& system) {
    std::string pattern = (system / "talkwren-recordings-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place and creates the folder with
    // mode 0700, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) return std::nullopt;
    return pattern;
}

} // namespace

bool RecordingFiles::isPrivateDirectory(const std::filesystem::path& directory) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a directory fails the directory test
    // below.
    if (directory.empty() || lstat(directory.c_str(), &info) != 0) return false;
    // No group or other bit may be set: 0700 passes, while 0750 leaves 050 under the mask and
    // fails.
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

std::optional<std::filesystem::path> RecordingFiles::userRuntimeDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && isPrivateDirectory(runtime)) {
        return runtime;
    }
    std::error_code error;
    const std::filesystem::path system = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    const std::filesystem::path usual = system / ("talkwren-" + std::to_string(getuid()));
    // The result is ignored because the folder often exists already; the check that follows
    // decides for old and new alike. User 1000 gets talkwren-1000.
    mkdir(usual.c_str(), 0700);
    if (isPrivateDirectory(usual)) return usual;
    return std::nullopt;
}

std::optional<std::filesystem::path> RecordingFiles::userTemporaryDirectory() {
    if (auto runtime = userRuntimeDirectory()) return runtime;
    std::error_code error;
    const std::filesystem::path system = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    // Reached when the usual folder is not private, for example because another user owns its
    // name. Each call makes a new folder.
    return freshPrivateDirectory(system);
}

std::filesystem::path RecordingFiles::keptRecordingsDirectory() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The XDG base directory rules take $XDG_DATA_HOME only when it is absolute.
    const std::filesystem::path base = data && *data == '/'   ? std::filesystem::path(data)
                                       : home && *home == '/' ? std::filesystem::path(home) / ".local/share"
                                                              : std::filesystem::path();
    // With only HOME=/home/me set, this gives /home/me/.local/share/Talkwren/recordings. Without
    // an absolute base the path stays empty, and makePrivateDirectory refuses it.
    return base.empty() ? base : base / "Talkwren" / "recordings";
}

std::filesystem::path RecordingFiles::newRecordingPath(const std::filesystem::path& directory) {
    return directory / (std::string(prefix) + Uuid::random().toString() + ".m4a");
}

bool RecordingFiles::isOwnRecording(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.starts_with(prefix) || name.starts_with(earlierPrefix);
}

bool RecordingFiles::makePrivateDirectory(const std::filesystem::path& directory) {
    if (directory.empty()) return false;
    // Missing parents are made first, also with mode 0700. The root is its own parent, which ends
    // the recursion.
    if (const std::filesystem::path parent = directory.parent_path(); parent != directory && !parent.empty()) {
        std::error_code ignored;
        if (!std::filesystem::exists(parent, ignored)) makePrivateDirectory(parent);
    }
    mkdir(directory.c_str(), 0700);
    // A folder that was there with wider permissions is not tightened; it makes the call fail.
    return isPrivateDirectory(directory);
}

std::optional<std::filesystem::path> RecordingFiles::moveInto(const std::filesystem::path& recording,
                                                              const std::filesystem::path& directory) {
    if (!makePrivateDirectory(directory)) return std::nullopt;
    const std::filesystem::path target = directory / recording.filename();
    // A link keeps the target from replacing anything; across file systems (a runtime directory in
    // memory, the data on disk) the bytes are copied into a file made new.
    if (link(recording.c_str(), target.c_str()) != 0) {
        // Other errors, such as a name already taken, give up with the recording still in its old
        // place.
        if (errno != EXDEV) return std::nullopt;
        std::error_code error;
        std::filesystem::copy_file(recording, target, std::filesystem::copy_options::none, error);
        if (error) {
            // A half-written copy goes; a file that was there already is not ours to remove.
            if (error != std::errc::file_exists) std::filesystem::remove(target, error);
            return std::nullopt;
        }
    }
    chmod(target.c_str(), 0600);
    std::error_code ignored;
    // After a link this removes just the old name, not the bytes. If it fails, the target is still
    // complete, so the move counts as done.
    std::filesystem::remove(recording, ignored);
    return target;
}

} // namespace talkwren
