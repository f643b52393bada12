#pragma once

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

namespace talkwren {

// A module could not be loaded, or lacks the function asked for; with the dynamic loader's reason.
class ModuleMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One of the program's own modules, opened at its first use and kept open: what only some uses
// need stays out of an idle program's memory. A failed open is tried again by the next use. An
// opened module is never closed, not even with its owner: the libraries it pulled in keep what
// they allocated for the life of the process (pocketsphinx its log file), and what the module made
// may outlive the owner.
class SharedModule {
public:
    // The module of this file name in the program's private library directory beside the installed
    // program; in the build tree, where no such directory is, found through the program's run path.
    static std::filesystem::path installed(const std::string& fileName);

    explicit SharedModule(std::filesystem::path file);
    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    // The module's exported function of this name, the module opened first. Throws ModuleMissing.
    void* function(const char* name);

private:
    std::filesystem::path file_;
    std::mutex mutex_;
    void* handle_ = nullptr;
};

} // namespace talkwren
