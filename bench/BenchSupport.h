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

// The value at this fraction (0 to 1) of the sorted values, the nearest rank.
inline double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) throw std::runtime_error("no values to summarise");
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// One row of the table scripts/bench prints, as a tab-separated line it picks out of the output:
// the figure, min, median and p95 (or "-"), the target and whether it is met (a figure shown for
// comparison has the target "-").
inline void printFigure(const std::string& figure, const std::string& min, const std::string& median,
                        const std::string& p95, const std::string& target, bool met) {
    std::printf("FIGURE\t%s\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), min.c_str(), median.c_str(), p95.c_str(),
                target.c_str(),
                target == "-" ? "-"
                : met         ? "pass"
                              : "short");
    std::fflush(stdout);
}

inline std::string formatted(double value, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %s", value, unit);
    return text;
}

// A row of the min, median and p95 of these values, in this unit.
inline void printFigure(const std::string& figure, const std::vector<double>& values, const char* unit,
                        const std::string& target, bool met) {
    printFigure(figure, formatted(percentile(values, 0), unit), formatted(percentile(values, 0.5), unit),
                formatted(percentile(values, 0.95), unit), target, met);
}

// Prints both timings and their ratio against the target; returns whether the target is met.
inline bool report(const char* ours, Milliseconds ourTime, const char* theirs, Milliseconds theirTime, double target) {
    const double ratio = ourTime / theirTime;
    std::printf("%-40s %9.2f ms\n%-40s %9.2f ms\nratio %.3f (target <= %.2f): %s\n", ours, ourTime.count(), theirs,
                theirTime.count(), ratio, target, ratio <= target ? "met" : "MISSED");
    char targetText[32];
    std::snprintf(targetText, sizeof targetText, "<= %.2fx", target);
    printFigure(std::string(ours) + " / " + theirs + " (median)", "-", formatted(ratio, "x"), "-", targetText,
                ratio <= target);
    return ratio <= target;
}

} // namespace bench
