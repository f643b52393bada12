#include "session/RecordingFiles.h"

#include "core/Uuid.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace talkwren {

namespace {

// Only a real directory of this user that nobody else may enter holds recordings.
bool isPrivateDirectory(const std::filesystem::path& directory) {
    struct stat info {};
    if (lstat(directory.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

std::filesystem::path freshPrivateDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talkwren-recordings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path();
    return pattern;
}

} // namespace

std::filesystem::path RecordingFiles::userTemporaryDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && isPrivateDirectory(runtime)) {
        return runtime;
    }
    const std::filesystem::path usual =
        std::filesystem::temp_directory_path() / ("talkwren-" + std::to_string(getuid()));
    mkdir(usual.c_str(), 0700);
    return isPrivateDirectory(usual) ? usual : freshPrivateDirectory();
}

std::filesystem::path RecordingFiles::newRecordingPath(const std::filesystem::path& directory) {
    return directory / (std::string(prefix) + Uuid::random().toString() + ".m4a");
}

bool RecordingFiles::isOwnRecording(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.starts_with(prefix) || name.starts_with(earlierPrefix);
}

} // namespace talkwren
