// One transcription round trip to a loopback stand-in: the client (multipart body, request over
// libcurl, reply judged) against a bare libcurl transfer of the same bytes in the same process, each
// on a connection of its own as the client's. The two run in interleaved pairs after a fixed warm-up,
// and the figure is the median of the pairs' ratios, which a busy machine moves least. Target: at
// most 1.1 times the bare transfer's time.
#include "BenchSupport.h"
#include "LoopbackServing.h"

#include "core/OpenAIClient.h"

#include <curl/curl.h>
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>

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
        serving_.start();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(serving_.port()); }
    std::string contentType() const {
        const std::lock_guard lock(mutex_);
        return contentType_;
    }

private:
    httplib::Server server_;
    mutable std::mutex mutex_;
    std::string contentType_;
    bench::LoopbackServing<httplib::Server> serving_{server_};
};

std::size_t keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The same POST made with nothing but libcurl: a new handle, the headers, the body, the reply kept.
void bareTransfer(const std::string& url, const std::string& contentType, const std::string& body) {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    const std::vector<std::string> lines{"Accept:", "Expect:", "Authorization: Bearer sk-bench",
                                         "Content-Type: " + contentType};
    for (const std::string& line : lines) headers = curl_slist_append(headers, line.c_str());
    std::string reply;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
    if (result != CURLE_OK || status != 200) throw std::runtime_error("the bare transfer failed");
}

std::string recordingBytes(std::size_t size) {
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// The client's and the bare transfer's times of one round trip each, made in alternating order so
// that a change of the machine's load falls on both alike.
std::pair<double, double> pairOfRoundTrips(int index, const std::function<void()>& ours,
                                           const std::function<void()>& theirs) {
    const auto time = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return bench::Milliseconds(std::chrono::steady_clock::now() - start).count();
    };
    if (index % 2 == 0) {
        const double first = time(ours);
        return {first, time(theirs)};
    }
    const double first = time(theirs);
    return {time(ours), first};
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    using namespace talkwren;
    constexpr int warmUps = 20;
    constexpr int pairs = 301;
    return bench::runInScratchDirectory("talkwren-bench-transfer", [&](const fs::path&) {
        StandIn standIn;
        const OpenAIConfiguration config{"gpt-transcribe", "gpt-5.4-mini", "", ""};
        // About a minute of the recorder's AAC.
        const std::string recording = recordingBytes(512 * 1024);
        // A client of its own each time: one kept would reuse its connection, which the bare transfer cannot.
        const auto ours = [&] {
            const OpenAIClient client(ProviderSession{ProviderEndpoints::allAt(standIn.origin()), HttpTransport()});
            client.transcribe(recording, APIProvider::openAI, "sk-bench", config, {});
        };
        ours();

        // The same form, under the boundary of the client's last request.
        const std::string contentType = standIn.contentType();
        const std::string boundary = contentType.substr(contentType.find('=') + 1);
        const std::string body = "--" + boundary +
                                 "\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\ngpt-transcribe\r\n--" +
                                 boundary +
                                 "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"recording.m4a\"\r\n"
                                 "Content-Type: audio/mp4\r\n\r\n" +
                                 recording + "\r\n--" + boundary + "--\r\n";
        const auto theirs = [&] { bareTransfer(standIn.origin() + "/v1/audio/transcriptions", contentType, body); };

        // A fixed warm-up of both, so that caches, the allocator and the stand-in's threads are
        // equally ready before anything counts.
        for (int index = 0; index < warmUps; ++index) pairOfRoundTrips(index, ours, theirs);
        std::vector<double> ourTimes, theirTimes, ratios;
        for (int index = 0; index < pairs; ++index) {
            const auto [our, their] = pairOfRoundTrips(index, ours, theirs);
            ourTimes.push_back(our);
            theirTimes.push_back(their);
            ratios.push_back(our / their);
        }
        std::printf("%d interleaved pairs of round trips with a %zu-byte form, after %d of each to warm up\n", pairs,
                    body.size(), warmUps);
        bench::printFigure("OpenAIClient::transcribe round trip", ourTimes, "ms", "-", true);
        bench::printFigure("bare libcurl transfer of the same bytes", theirTimes, "ms", "-", true);
        // A busy machine only ever adds time, so the fastest round trips of each show the client's
        // own cost best; the pairs' ratios show how far the load spreads it.
        const double fastest = bench::percentile(ourTimes, 0) / bench::percentile(theirTimes, 0);
        bench::printFigure("client / bare libcurl, fastest of each", "-", bench::formatted(fastest, "x"), "-", "-",
                           true);
        const double ratio = bench::percentile(ratios, 0.5);
        bench::printFigure("client / bare libcurl, ratio of each pair", ratios, "x", "median <= 1.10x", ratio <= 1.1);
    });
}
