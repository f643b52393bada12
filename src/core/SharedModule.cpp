#include "core/SharedModule.h"

#include <dlfcn.h>

#include <system_error>

namespace talkwren {

std::filesystem::path SharedModule::installed(const std::string& fileName) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path beside = program.parent_path() / TALKWREN_MODULES_FROM_BINDIR / fileName;
    // A bare name has the dynamic loader search the program's run path.
    return !error && std::filesystem::exists(beside, error) ? beside : std::filesystem::path(fileName);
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
