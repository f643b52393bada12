// A dictation's two requests (the recording's upload, then the draft) over TLS to a stand-in a real
// round trip away, 50 and 150 ms, the provider answering at once. Three ways, interleaved so that
// the machine's load falls on all alike: each request on a connection of its own, as before
// connections were kept ("one connection per request"); cold, the first dictation after start or
// after the provider closed the connection (the upload connects, the draft reuses its connection);
// and warm, the connection prepared while the user spoke. Target, warm: at most one round trip per
// request beyond the transfer, with 20 ms to spare.
//
//   talkwren_bench_connection_warmup CERTIFICATE KEY
//
// The certificate is for 127.0.0.1 and must be trusted by the system's bundle: scripts/bench runs
// the benchmark through scripts/with-throwaway-certificate, which makes such a certificate.
#include "BenchSupport.h"
#include "DelayRelay.h"
#include "TlsStandIn.h"

#include "core/OpenAIClient.h"

#include <cstdio>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using bench::DelayRelay;
using bench::TlsStandIn;
using talkwren::APIProvider;
using talkwren::OpenAIClient;

enum class Way { connectionPerRequest, cold, warm };

// The time of one dictation's two requests, from the upload's start to the draft's arrival.
double dictation(Way way, const std::string& origin, const std::string& recording) {
    const talkwren::ProviderSession session{talkwren::ProviderEndpoints::allAt(origin), talkwren::HttpTransport()};
    const OpenAIClient client(session);
    // Before connections were kept, each request came with a transport of its own.
    const OpenAIClient drafter =
        way == Way::connectionPerRequest
            ? OpenAIClient(talkwren::ProviderSession{session.endpoints, talkwren::HttpTransport()})
            : client;
    const talkwren::OpenAIConfiguration config{"gpt-transcribe", "gpt-5.4-mini", "", ""};
    if (way == Way::warm && !client.prepareConnection(APIProvider::openAI, config, {}))
        throw std::runtime_error("the connection could not be prepared");
    const auto start = Clock::now();
    const std::string transcript = client.transcribe(recording, APIProvider::openAI, "sk-bench", config, {});
    drafter.generate(transcript, std::nullopt, talkwren::DraftingStyle::formal, "", APIProvider::openAI, "sk-bench",
                     config, {});
    return bench::Milliseconds(Clock::now() - start).count();
}

constexpr Way ways[] = {Way::connectionPerRequest, Way::cold, Way::warm};
constexpr const char* wayNames[] = {"one connection per request (before)", "cold", "warm"};

// Thirty dictations each way, interleaved, with the stand-in `roundTrip` away; a row per way and
// the round trips that keeping and preparing connections save.
void measure(const TlsStandIn& standIn, std::chrono::milliseconds roundTrip, const std::string& recording) {
    constexpr int dictations = 30;
    const DelayRelay relay(standIn.port(), roundTrip);
    std::vector<double> times[std::size(ways)];
    for (int index = 0; index < dictations; ++index) {
        for (const Way way : ways) times[static_cast<int>(way)].push_back(dictation(way, relay.origin(), recording));
    }
    const double rtt = static_cast<double>(roundTrip.count());
    const std::string at = " at " + std::to_string(roundTrip.count()) + " ms round trip, ";
    const double allowed = 2 * rtt + 20;
    for (const Way way : ways) {
        const std::vector<double>& measured = times[static_cast<int>(way)];
        const bool warm = way == Way::warm;
        bench::printFigure("dictation's two requests" + at + wayNames[static_cast<int>(way)], measured, "ms",
                           warm ? "median <= " + bench::formatted(allowed, "ms") : "-",
                           bench::percentile(measured, 0.5) <= allowed);
    }
    const double before = bench::percentile(times[0], 0.5);
    for (const Way way : {Way::cold, Way::warm}) {
        const double saved = (before - bench::percentile(times[static_cast<int>(way)], 0.5)) / rtt;
        bench::printFigure("round trips saved" + at + wayNames[static_cast<int>(way)] + " against before", "-",
                           bench::formatted(saved, "RTT"), "-", "-", true);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CERTIFICATE KEY\n", argv[0]);
        return 2;
    }
    return bench::runInScratchDirectory("talkwren-bench-warmup", [&](const std::filesystem::path&) {
        const TlsStandIn standIn(argv[1], argv[2]);
        // A few seconds of the recorder's AAC.
        const std::string recording(64 * 1024, 'a');
        for (const std::chrono::milliseconds roundTrip : {50ms, 150ms}) measure(standIn, roundTrip, recording);
    });
}
