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

SharedModule::~SharedModule() = default;

void SharedModule::Closer::operator()(void* handle) const { dlclose(handle); }

void* SharedModule::function(const char* name) {
    const std::lock_guard lock(mutex_);
    if (!handle_) {
        handle_.reset(dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL));
        if (!handle_) throw ModuleMissing(dlerror());
    }
    void* const function = dlsym(handle_.get(), name);
    if (!function) throw ModuleMissing(dlerror());
    return function;
}

} // namespace talkwren
