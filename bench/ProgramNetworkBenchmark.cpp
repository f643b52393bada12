// The whole program's dictation time with its provider a real round trip away: Talkwren in this
// process, driven on the desktop as the program benchmark drives it, dictating into Mousepad, its
// provider endpoints at a relay that delays every byte, in front of a TLS stand-in that answers at
// once. At 0 ms (TLS on loopback, the baseline of the same run), 50 and 150 ms round trip, three
// ways, interleaved so that the machine's load falls on all alike: the first dictation after the
// program's start, a warm one following another on the same connection, and one after the provider
// closed its connections between dictations. Each holds the shortcut for a short sentence, time
// enough to prepare the connection while the user speaks. Figures: the shortcut's release to the
// paste key press, and the round trips each way spends on the path beyond the baseline's; target,
// warm: at most one round trip per request beyond the transfer.
//
//   scripts/desktop-session run scripts/with-throwaway-certificate build/bench/talkwren_bench_program_network
//
// The script makes a certificate for 127.0.0.1 the system's bundle trusts and appends CERTIFICATE KEY.
#include "BenchSupport.h"
#include "DelayRelay.h"
#include "DesktopDriver.h"
#include "TlsStandIn.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace std::chrono_literals;

constexpr int dictations = 30;
// About a short sentence; the preparation's TCP and TLS handshakes and its first exchange take three
// round trips of it.
constexpr int holdMilliseconds = 1500;
const std::string key = "sk-bench-program-network";
// One round trip per request, as the requests themselves take them, and the relay's own share.
constexpr double maximumRoundTrips = 2.1;

enum class Way { afterStart, warm, afterClose };
constexpr Way ways[] = {Way::afterStart, Way::warm, Way::afterClose};
constexpr const char* wayNames[] = {"first after the program's start", "warm",
                                    "after the provider closed the connection"};

// The stand-in behind one round trip and the times measured through it, by way.
struct Path {
    Path(int port, std::chrono::milliseconds roundTrip) : relay(port, roundTrip) {}

    bench::DelayRelay relay;
    std::vector<double> times[std::size(ways)];

    double median(Way way) const { return bench::percentile(times[static_cast<int>(way)], 0.5); }
    std::string at() const { return " at " + std::to_string(relay.roundTrip().count()) + " ms round trip"; }
};

// A program started afresh through `path`, then its dictations each way in turn: the first, one on
// the connection it left, and one after the relay closed every connection.
void dictateEachWay(bench::DesktopDriver& driver, const bench::PasteKeyWatch& watch, Path& path) {
    driver.start({talkwren::ProviderEndpoints::allAt(path.relay.origin()), talkwren::HttpTransport()});
    for (const Way way : ways) {
        if (way == Way::afterClose) path.relay.closeConnections();
        path.times[static_cast<int>(way)].push_back(driver.dictate(watch, holdMilliseconds).toPaste);
    }
}

void report(const Path (&paths)[3]) {
    for (const Path& path : paths) {
        for (const Way way : ways) {
            bench::printFigure("release to paste keys posted" + path.at() + ", " + wayNames[static_cast<int>(way)],
                               path.times[static_cast<int>(way)], "ms", "-", true);
        }
    }
    const Path& baseline = paths[0];
    for (const Path& path : paths) {
        if (&path == &baseline) continue;
        const double rtt = static_cast<double>(path.relay.roundTrip().count());
        for (const Way way : ways) {
            const double roundTrips = (path.median(way) - baseline.median(way)) / rtt;
            bench::printFigure("  round trips on the path" + path.at() + ", " + wayNames[static_cast<int>(way)], "-",
                               bench::formatted(roundTrips, "RTT"), "-", "-", true);
        }
        // The two requests' round trips and nothing else: a handshake would add a whole one. The
        // relay's threads add about half a millisecond to each round trip (a one-byte echo through
        // it shows as much), which is why the bound is not 2.0.
        const double warm = (path.median(Way::warm) - baseline.median(Way::warm)) / rtt;
        bench::printFigure("warm" + path.at() + ": round trips beyond the 0 ms warm dictation", "-",
                           bench::formatted(warm, "RTT"), "-", "<= " + bench::formatted(maximumRoundTrips, "RTT"),
                           warm <= maximumRoundTrips);
    }
}

void measure(const QTemporaryDir& scratch, const bench::TlsStandIn& standIn) {
    const auto editor = bench::startEditor(scratch);
    const bench::PasteKeyWatch watch;
    Path paths[] = {{standIn.port(), 0ms}, {standIn.port(), 50ms}, {standIn.port(), 150ms}};
    {
        bench::DesktopDriver driver(scratch, key);
        // The process's first dictation loads the modules that stay for its life; it is not counted.
        driver.start({talkwren::ProviderEndpoints::allAt(paths[0].relay.origin()), talkwren::HttpTransport()});
        driver.dictate(watch, holdMilliseconds);
        for (int index = 0; index < dictations; ++index) {
            for (Path& path : paths) dictateEachWay(driver, watch, path);
        }
    }
    report(paths);
    editor->terminate();
    editor->waitForFinished(5000);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CERTIFICATE KEY\n", argv[0]);
        return 2;
    }
    const QTemporaryDir scratch;
    try {
        const bench::TlsStandIn standIn(argv[1], argv[2]);
        measure(scratch, standIn);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
