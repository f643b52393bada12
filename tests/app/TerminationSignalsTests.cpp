#include "app/TerminationSignals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace talkwren {
namespace {

using namespace std::chrono_literals;

// The exit status of a child running `body`, or absent when it did not end within the time-out.
template <typename Body>
std::optional<int> statusOfChild(Body body, std::chrono::seconds timeout) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

// Signals arriving faster than the event loop reads them (here: with no event loop at all) neither
// block the interrupted code nor change the errno it is about to read.
TEST(TerminationSignals, AStormOfSignalsNeitherBlocksNorChangesErrno) {
    const auto status = statusOfChild(
        [] {
            static int argc = 1;
            static char name[] = "app_tests";
            static char* argv[] = {name, nullptr};
            if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
            quitOnTerminationSignals();
            for (int signal = 0; signal < 100'000; ++signal) {
                errno = EDOM;
                raise(SIGTERM);
                if (errno != EDOM) return 2;
            }
            return 0;
        },
        60s);
    ASSERT_TRUE(status) << "the handler blocked";
    EXPECT_EQ(*status, 0) << "the handler changed errno";
}

} // namespace
} // namespace talkwren
