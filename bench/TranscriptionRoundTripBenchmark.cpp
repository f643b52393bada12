// One transcription round trip to a loopback stand-in: the client (multipart body, request over
// libcurl, reply judged) against the curl command sending the same bytes. Target: at most 1.1
// times the command's time.
#include "BenchSupport.h"

#include "core/OpenAIClient.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

namespace {

// Answers every transcription and keeps the last request's type, whose boundary lets the command
// send exactly the form the client sent.
class StandIn {
public:
    StandIn() {
        server_.Post("/v1/audio/transcriptions", [this](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard lock(mutex_);
                contentType_ = request.get_header_value("Content-Type");
            }
            response.set_content(R"({"text":"Meet at ten."})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~StandIn() {
        server_.stop();
        thread_.join();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string contentType() const {
        const std::lock_guard lock(mutex_);
        return contentType_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string contentType_;
};

std::string recordingBytes(std::size_t size) {
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    using namespace talkwren;
    return bench::runInScratchDirectory("talkwren-bench-transfer", [&](const fs::path& scratch) {
        StandIn standIn;
        const OpenAIClient client(ProviderSession{ProviderEndpoints::allAt(standIn.origin()), HttpTransport()});
        const OpenAIConfiguration config{"gpt-transcribe", "gpt-5.4-mini", "", ""};
        // About a minute of the recorder's AAC.
        const std::string recording = recordingBytes(512 * 1024);

        const auto ours = bench::medianTime(21, [&] { client.transcribe(recording, APIProvider::openAI, "sk-bench", config, {}); });

        // The same form, under the boundary of the client's last request.
        const std::string contentType = standIn.contentType();
        const std::string boundary = contentType.substr(contentType.find('=') + 1);
        const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\ngpt-transcribe\r\n--" +
                                 boundary +
                                 "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"recording.m4a\"\r\n"
                                 "Content-Type: audio/mp4\r\n\r\n" +
                                 recording + "\r\n--" + boundary + "--\r\n";
        const fs::path bodyFile = scratch / "body";
        std::ofstream(bodyFile, std::ios::binary) << body;
        const auto theirs = bench::medianTime(21, [&] {
            bench::runCommand({"curl", "--silent", "--fail", "--output", "/dev/null", "--header", "Authorization: Bearer sk-bench",
                               "--header", "Content-Type: " + contentType, "--header", "Expect:", "--data-binary",
                               "@" + bodyFile.string(), standIn.origin() + "/v1/audio/transcriptions"});
        });
        std::printf("round trip with a %zu-byte form\n", body.size());
        bench::report("OpenAIClient::transcribe", ours, "curl command", theirs, 1.1);
    });
}
