#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

// Helpers of the benchmarks that compare the program with a command-line tool doing the same work.
namespace bench {

using Milliseconds = std::chrono::duration<double, std::milli>;

// Runs a program with these arguments, no shell involved, and waits for it; throws if it fails.
inline void runCommand(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + arguments.front());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(arguments.front() + " failed");
    }
}

// The median wall time of `runs` calls, after one untimed call that warms caches.
inline Milliseconds medianTime(int runs, const std::function<void()>& work) {
    work();
    std::vector<Milliseconds> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::steady_clock::now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline std::filesystem::path makeScratchDirectory(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    return pattern;
}

// Runs a benchmark in a scratch directory of its own, removed afterwards; reports a failure and
// answers the process's exit status.
inline int runInScratchDirectory(const char* name, const std::function<void(const std::filesystem::path&)>& benchmark) {
    std::filesystem::path scratch;
    int status = 0;
    try {
        scratch = makeScratchDirectory(name);
        benchmark(scratch);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        status = 1;
    }
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
    return status;
}

// Prints both timings and their ratio against the target; returns whether the target is met.
inline bool report(const char* ours, Milliseconds ourTime, const char* theirs, Milliseconds theirTime, double target) {
    const double ratio = ourTime / theirTime;
    std::printf("%-40s %9.2f ms\n%-40s %9.2f ms\nratio %.3f (target <= %.2f): %s\n", ours, ourTime.count(), theirs,
                theirTime.count(), ratio, target, ratio <= target ? "met" : "MISSED");
    return ratio <= target;
}

} // namespace bench
