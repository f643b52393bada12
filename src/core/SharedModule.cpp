#include "core/SharedModule.h"

#include <dlfcn.h>

#include <system_error>
#include <vector>

namespace talkwren {

namespace {

// The directories the dynamic loader searches for the program's libraries, its run path among
// them, as the loader lists them. Searched here rather than by the loader: a sanitizer's dlopen
// would search the sanitizer's run path instead of the program's.
std::vector<std::filesystem::path> librarySearchPath() {
    void* const program = dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size{};
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return {};
    std::vector<std::byte> buffer(size.dls_size);
    auto* const info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (dlinfo(program, RTLD_DI_SERINFO, info) != 0) return {};
    std::vector<std::filesystem::path> directories;
    for (unsigned int index = 0; index < info->dls_cnt; ++index)
        directories.emplace_back(info->dls_serpath[index].dls_name);
    return directories;
}

} // namespace

std::filesystem::path SharedModule::installed(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::vector<std::filesystem::path> candidates{program.parent_path() / TALKWREN_MODULES_FROM_BINDIR / fileName};
    for (const auto& directory : librarySearchPath()) candidates.push_back(directory / fileName);
    for (const auto& candidate : candidates) {
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    // Not found: opening it names the file as the loader misses it.
    return fileName;
}

SharedModule::SharedModule(std::filesystem::path file) : file_(std::move(file)) {}

namespace {

// The dynamic loader's reason for the last failure, or `fallback` where it keeps none.
std::string loaderReason(const std::string& fallback) {
    const char* const reason = dlerror();
    return reason ? reason : fallback;
}

} // namespace

void* SharedModule::function(const char* name) {
    const std::lock_guard lock(mutex_);
    if (!handle_) {
        handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw ModuleMissing(loaderReason(file_.string() + ": cannot be opened"));
    }
    void* const function = dlsym(handle_, name);
    if (!function) throw ModuleMissing(loaderReason(file_.string() + ": no function " + name));
    return function;
}

} // namespace talkwren
