// TLS to a provider whose certificate is not trusted: a local server with a self-signed
// certificate. The transfer is refused during the handshake, so the key never leaves.
#include "Outcome.h"

#include "core/OpenAIClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace talkwren::testing {
namespace {

namespace fs = std::filesystem;

pid_t spawn(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0) << arguments[0];
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port on the loopback interface that was free a moment ago.
int freePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    return ntohs(address.sin_port);
}

bool accepts(int port) {
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

TEST(UntrustedCertificate, IsRefusedAsANetworkFailureWithoutSendingTheKey) {
    std::string pattern = (fs::temp_directory_path() / "talkwren-tls-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path directory = pattern;
    const fs::path log = directory / "server.log";
    ASSERT_EQ(waitFor(spawn({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                             "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                             (directory / "key.pem").string(), "-out", (directory / "certificate.pem").string()},
                            log)),
              0);
    const int port = freePort();
    const pid_t server =
        spawn({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
               (directory / "certificate.pem").string(), "-key", (directory / "key.pem").string(), "-www"},
              log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts(port) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const std::string key = "sk-never-sent-42";
    const OpenAIClient client(
        ProviderSession{ProviderEndpoints::allAt("https://127.0.0.1:" + std::to_string(port)), HttpTransport()});
    const OpenAIConfiguration configuration{"gpt-transcribe", "gpt-5.4-mini", "", ""};
    EXPECT_EQ(outcomeOf([&] { return client.transcribe("audio", APIProvider::openAI, key, configuration, {}); }),
              failed(OpenAIError::Kind::network));

    kill(server, SIGTERM);
    waitFor(server);
    std::stringstream serverLog;
    serverLog << std::ifstream(log).rdbuf();
    EXPECT_EQ(serverLog.str().find(key), std::string::npos) << serverLog.str();
    EXPECT_EQ(serverLog.str().find("Authorization"), std::string::npos) << serverLog.str();
    fs::remove_all(directory);
}

} // namespace
} // namespace talkwren::testing
