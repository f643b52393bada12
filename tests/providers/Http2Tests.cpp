// A provider that offers HTTP/2 gets a dictation's requests over HTTP/2, all of them on one TLS
// connection, the preparation made while the user speaks included. The provider is the stand-in
// behind nghttpx, a TLS front end that speaks HTTP/2 and HTTP/1.1 and logs, for each request, the
// protocol its client chose and the client's port.
//
//   http2_provider_tests [GOOGLE TEST FLAGS] CERTIFICATE KEY
//
// The certificate must be one the system trusts: scripts/with-throwaway-certificate runs this so.
#include "LoopbackServer.h"
#include "ProviderStandIn.h"

#include "core/OpenAIClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace talkwren::testing {
namespace {

namespace fs = std::filesystem;

// Set by main before the tests run, because a fixture gets no arguments of its own; SetUp hands
// both paths to nghttpx.
std::string certificate;
std::string certificateKey;

// One request as the front end logged it.
struct Exchange {
    // The ALPN name of the protocol, "h2" for HTTP/2.
    std::string protocol;
    // Requests with the same client port are taken to have come over the same connection.
    std::string clientPort;
    // Method and path with a space between, such as "HEAD /".
    std::string request;

    bool operator==(const Exchange&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a mismatch, so it has to stay
// in the namespace of Exchange.
void PrintTo(const Exchange& exchange, std::ostream* out) {
    *out << exchange.protocol << " from port " << exchange.clientPort << ": " << exchange.request;
}

const std::string transcriptReply = R"({"text":"please thank the team"})";
const std::string draftReply = R"({"status":"completed","output":[{"type":"message","role":"assistant",)"
                               R"("status":"completed","content":[{"type":"output_text","text":"Thanks, team."}]}]})";

class ProviderOverHttp2 : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (runToEnd({"nghttpx", "--version"}, "/dev/null") != 0)
            GTEST_SKIP() << "nghttpx is not installed (scripts/install-deps test-build)";
        // mkdtemp overwrites the X's in place, so it needs a writable string. directory_ is set
        // only once that has worked, which keeps TearDown from removing anything else.
        std::string pattern = (fs::temp_directory_path() / "talkwren-http2-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        const std::string standIn = standIn_.origin();
        port_ = freePort();
        // The access log format must keep these four fields in this order, because exchanges()
        // reads them by position. nghttpx takes the key before the certificate, the reverse of
        // this program's own arguments.
        frontEnd_ = std::make_unique<LoopbackServer>(
            std::vector<std::string>{
                "nghttpx", "--conf=/dev/null", "--workers=1", "--frontend=127.0.0.1," + std::to_string(port_),
                "--backend=127.0.0.1," + standIn.substr(standIn.rfind(':') + 1),
                "--accesslog-file=" + (directory_ / "access.log").string(),
                "--accesslog-format=$alpn $remote_port $method $path", certificateKey, certificate},
            port_, directory_ / "nghttpx.log");
        // The constructor also returns when its wait runs out, so this is where a front end that
        // never listened stops the test, with its output shown.
        ASSERT_TRUE(frontEnd_->accepting()) << log("nghttpx.log");
    }

    void TearDown() override {
        // Ending the front end first means it no longer writes to its logs when their directory is
        // removed. After a SetUp that stopped early there may be no directory yet.
        frontEnd_.reset();
        if (!directory_.empty()) fs::remove_all(directory_);
    }

    std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

    // A file that does not exist yet reads as empty text, so exchanges() can poll before the first
    // line is written.
    std::string log(const std::string& name) const {
        std::stringstream text;
        text << std::ifstream(directory_ / name).rdbuf();
        return text.str();
    }

    // Once the front end has logged `count` requests (it writes each line as its request ends).
    std::vector<Exchange> exchanges(std::size_t count) const {
        std::vector<Exchange> logged;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            // Each pass reads the log from its start, so keeping the earlier entries would count
            // them twice.
            logged.clear();
            std::istringstream lines(log("access.log"));
            // "h2 51514 POST /v1/responses" becomes protocol "h2", port "51514" and request "POST
            // /v1/responses".
            for (std::string protocol, port, method, path; lines >> protocol >> port >> method >> path;)
                logged.push_back({protocol, port, method + " " + path});
            // More than `count` entries are returned as they are, and fewer after five seconds;
            // the caller has to check the size.
            if (logged.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return logged;
    }

    ProviderStandIn standIn_;

private:
    fs::path directory_;
    int port_ = 0;
    std::unique_ptr<LoopbackServer> frontEnd_;
};

TEST_P(ProviderOverHttp2, ADictationsRequestsShareOneHttp2Connection) {
    const bool prepared = GetParam();
    // Replies are used up in order, so the transcript has to be queued before the draft.
    standIn_.enqueue(200, transcriptReply);
    standIn_.enqueue(200, draftReply);
    const OpenAIClient client(ProviderSession{ProviderEndpoints::allAt(origin()), HttpTransport()});
    const OpenAIConfiguration configuration{"gpt-transcribe", "gpt-5.4-mini", "", ""};
    if (prepared) {
        ASSERT_TRUE(client.prepareConnection(APIProvider::openAI, configuration, {}));
    }
    const std::string transcript = client.transcribe("audio", APIProvider::openAI, "sk-h2", configuration, {});
    EXPECT_EQ(client.generate(transcript, std::nullopt, DraftingStyle::formal, "", APIProvider::openAI, "sk-h2",
                              configuration, {}),
              "Thanks, team.");

    std::vector<std::string> expected{"POST /v1/audio/transcriptions", "POST /v1/responses"};
    // The preparation reaches the log as a request of its own, so three lines are expected instead
    // of two.
    if (prepared) expected.insert(expected.begin(), "HEAD /");
    const std::vector<Exchange> logged = exchanges(expected.size());
    ASSERT_EQ(logged.size(), expected.size()) << log("access.log");
    for (std::size_t index = 0; index < logged.size(); ++index) {
        // The port is not known beforehand, so the first request's port is the measure for the
        // others. A second connection would show as a different port.
        EXPECT_EQ(logged[index], (Exchange{"h2", logged.front().clientPort, expected[index]}))
            << "request " << index << ": HTTP/2, on the first request's connection";
    }
}

std::string preparation(const ::testing::TestParamInfo<bool>& prepared) {
    return prepared.param ? "PreparedWhileTheUserSpeaks" : "Cold";
}

// Bool() yields false and true, so the test runs once cold and once prepared.
INSTANTIATE_TEST_SUITE_P(Connections, ProviderOverHttp2, ::testing::Bool(), preparation);

} // namespace
} // namespace talkwren::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has taken its own flags out of argv and lowered argc, which leaves the
    // program name and the two paths.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s [GOOGLE TEST FLAGS] CERTIFICATE KEY\n", argv[0]);
        return 2;
    }
    talkwren::testing::certificate = argv[1];
    talkwren::testing::certificateKey = argv[2];
    return RUN_ALL_TESTS();
}
