/*
 * Starts a program and follows it either to its exit or until a TCP connection to its port
 * succeeds. Both ways go through spawn(), and exitStatus() collects the child afterwards. A
 * LoopbackServer owns one child from its constructor to stop() or its destructor.
 */
#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

// POSIX leaves this declaration to the program, and it must stand outside the namespace to name
// the C library's variable.
extern char** environ;

namespace talkwren::testing {

namespace {

pid_t spawn(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which outlives the call; the list must end with a null
    // pointer.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order added, so standard output is already the file when errors are
    // sent there too.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0) << arguments[0];
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int exitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

bool accepts(int port) {
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(port);
    const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

} // namespace

// Binding to port 0 lets the system choose, and getsockname tells what it chose. Once the probe is
// closed, another process may take the port, so use it soon.
int freePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    return ntohs(address.sin_port);
}

LoopbackServer::LoopbackServer(const std::vector<std::string>& arguments, int port, const std::filesystem::path& output)
    : pid_(spawn(arguments, output)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The connection is tried before the clock is read, so at least one attempt is made. After ten
    // seconds accepting() stays false.
    while (pid_ > 0 && !(accepting_ = accepts(port)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    exitStatus(pid_);
    // Makes a second stop(), such as the destructor's, do nothing; the old number might by then
    // belong to another process.
    pid_ = -1;
}

int runToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
    return exitStatus(spawn(arguments, output));
}

} // namespace talkwren::testing
