#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// A server program of the tests' (openssl, nghttpx) run on the loopback interface for one test.
namespace talkwren::testing {

// A port on the loopback interface that was free a moment ago.
int freePort();

// Starts the program, its output and errors appended to `output`, and waits until something accepts
// connections on `port`; ends it with SIGTERM when destroyed.
class LoopbackServer {
public:
    LoopbackServer(const std::vector<std::string>& arguments, int port, const std::filesystem::path& output);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool accepting() const { return accepting_; }
    // Ends it now, and waits until it has.
    void stop();

private:
    pid_t pid_ = -1;
    bool accepting_ = false;
};

// Runs a program to its end; answers its exit status, -1 when it did not exit.
int runToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& output);

} // namespace talkwren::testing
