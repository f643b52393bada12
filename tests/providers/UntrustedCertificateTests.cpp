// TLS to a provider whose certificate is not trusted: a local server with a self-signed
// certificate. The transfer is refused during the handshake, so the key never leaves.
#include "LoopbackServer.h"
#include "Outcome.h"

#include "core/OpenAIClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace talkwren::testing {
namespace {

namespace fs = std::filesystem;

TEST(UntrustedCertificate, IsRefusedAsANetworkFailureWithoutSendingTheKey) {
    std::string pattern = (fs::temp_directory_path() / "talkwren-tls-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
    // pattern holds the real directory name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path directory = pattern;
    const fs::path log = directory / "server.log";
    ASSERT_EQ(runToEnd({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                        (directory / "key.pem").string(), "-out", (directory / "certificate.pem").string()},
                       log),
              0);
    const int port = freePort();
    LoopbackServer server({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                           (directory / "certificate.pem").string(), "-key", (directory / "key.pem").string(), "-www"},
                          port, log);
    // Without a listening server the connection would be refused, which is also a network failure:
    // the test would then pass without any handshake.
    ASSERT_TRUE(server.accepting());

    const std::string key = "sk-never-sent-42";
    const OpenAIClient client(
        ProviderSession{ProviderEndpoints::allAt("https://127.0.0.1:" + std::to_string(port)), HttpTransport()});
    const OpenAIConfiguration configuration{"gpt-transcribe", "gpt-5.4-mini", "", ""};
    EXPECT_EQ(outcomeOf([&] { return client.transcribe("audio", APIProvider::openAI, key, configuration, {}); }),
              failed(OpenAIError::Kind::network));

    // The server is stopped before its log is read, so nothing more is written to it afterwards.
    server.stop();
    std::stringstream serverLog;
    serverLog << std::ifstream(log).rdbuf();
    // The key and the header name are looked for separately, so a request that arrived with a
    // different key would be noticed too.
    EXPECT_EQ(serverLog.str().find(key), std::string::npos) << serverLog.str();
    EXPECT_EQ(serverLog.str().find("Authorization"), std::string::npos) << serverLog.str();
    fs::remove_all(directory);
}

} // namespace
} // namespace talkwren::testing
