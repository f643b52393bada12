#include "session/RecordingFiles.h"

#include "core/Uuid.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace talkwren {

namespace {

std::optional<std::filesystem::path> freshPrivateDirectory(const std::filesystem::path& system) {
    std::string pattern = (system / "talkwren-recordings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::nullopt;
    return pattern;
}

} // namespace

bool RecordingFiles::isPrivateDirectory(const std::filesystem::path& directory) {
    struct stat info {};
    if (directory.empty() || lstat(directory.c_str(), &info) != 0) return false;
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
    mkdir(usual.c_str(), 0700);
    if (isPrivateDirectory(usual)) return usual;
    return std::nullopt;
}

std::optional<std::filesystem::path> RecordingFiles::userTemporaryDirectory() {
    if (auto runtime = userRuntimeDirectory()) return runtime;
    std::error_code error;
    const std::filesystem::path system = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    return freshPrivateDirectory(system);
}

std::filesystem::path RecordingFiles::newRecordingPath(const std::filesystem::path& directory) {
    return directory / (std::string(prefix) + Uuid::random().toString() + ".m4a");
}

bool RecordingFiles::isOwnRecording(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.starts_with(prefix) || name.starts_with(earlierPrefix);
}

} // namespace talkwren
