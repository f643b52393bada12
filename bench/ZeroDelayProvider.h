#pragma once

#include "BenchSupport.h"
#include "LoopbackServing.h"

#include "core/APIProvider.h"
#include "core/OpenAIClient.h"
#include "core/ProviderSession.h"

#include <httplib.h>

// OpenAI's transcription and drafting on the loopback interface, answered without delay, so that a
// dictation's time is Talkwren's own beside the two round trips.
namespace bench {

// Has `server` answer OpenAI's transcriptions and drafts at once.
inline void answerAtOnce(httplib::Server& server) {
    server.Post("/v1/audio/transcriptions", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"text":"a short dictation"})", "application/json");
    });
    server.Post("/v1/responses", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"status":"completed","output":[{"type":"message","role":"assistant",)"
                             R"("status":"completed","content":[{"type":"output_text","text":"A draft."}]}]})",
                             "application/json");
    });
    // A reply's head and body go out at once, as a provider's do: otherwise the body waits for the
    // client's delayed acknowledgement of the head (up to 40 ms), which no real provider adds.
    server.set_tcp_nodelay(true);
}

class ZeroDelayProvider {
public:
    ZeroDelayProvider() {
        answerAtOnce(server_);
        serving_.start();
    }
    talkwren::ProviderSession session() const {
        return {talkwren::ProviderEndpoints::allAt("http://127.0.0.1:" + std::to_string(serving_.port())),
                talkwren::HttpTransport()};
    }

    // The two round trips of a dictation made directly with the client, in milliseconds, after one
    // that warms the connection and is not counted.
    std::vector<double> roundTrips(int runs, const std::string& key) const {
        using namespace talkwren;
        const OpenAIClient client(session());
        const OpenAIConfiguration configuration{std::string(APIProvider(APIProvider::openAI).transcriptionModel()),
                                                std::string(APIProvider(APIProvider::openAI).defaultModel()), "", ""};
        std::vector<double> times;
        for (int run = 0; run <= runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const std::string transcript = client.transcribe("audio", APIProvider::openAI, key, configuration, {});
            client.generate(transcript, std::nullopt, DraftingStyle::default_, "", APIProvider::openAI, key,
                            configuration, {});
            if (run > 0) times.push_back(Milliseconds(std::chrono::steady_clock::now() - start).count());
        }
        return times;
    }

private:
    httplib::Server server_;
    LoopbackServing<httplib::Server> serving_{server_};
};

} // namespace bench
