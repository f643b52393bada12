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

#include "core/OpenAIClient.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Small pieces go out at once: the delay is the relay's alone, never Nagle's waiting for an ACK.
void sendAtOnce(int descriptor) {
    const int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int loopbackSocket(int port) {
    const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sendAtOnce(descriptor);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (port == 0) {
        if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(descriptor, 16) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
    } else if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot reach the stand-in");
    }
    return descriptor;
}

int portOf(int descriptor) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// One direction of a relayed connection: what is read from one side goes out to the other once its
// delay has passed; the end of the stream too.
class DelayedPipe {
public:
    DelayedPipe(int from, int to, Clock::duration delay, Clock::duration firstDelay)
        : from_(from), to_(to), delay_(delay), firstDelay_(firstDelay) {
        reader_ = std::jthread([this] { read(); });
        writer_ = std::jthread([this] { write(); });
    }

private:
    struct Piece {
        Clock::time_point due;
        std::string bytes;
    };

    void read() {
        Clock::duration delay = firstDelay_;
        char buffer[65536];
        while (true) {
            const ssize_t count = recv(from_, buffer, sizeof buffer, 0);
            push({Clock::now() + delay, count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : ""});
            if (count <= 0) return;
            delay = delay_;
        }
    }

    void push(Piece piece) {
        {
            const std::lock_guard lock(mutex_);
            pieces_.push_back(std::move(piece));
        }
        arrived_.notify_one();
    }

    void write() {
        while (true) {
            std::unique_lock lock(mutex_);
            arrived_.wait(lock, [this] { return !pieces_.empty(); });
            Piece piece = std::move(pieces_.front());
            pieces_.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(piece.due);
            if (piece.bytes.empty()) {
                shutdown(to_, SHUT_WR);
                return;
            }
            if (send(to_, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) < 0) return;
        }
    }

    const int from_;
    const int to_;
    const Clock::duration delay_;
    const Clock::duration firstDelay_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Piece> pieces_;
    std::jthread reader_;
    std::jthread writer_;
};

// The stand-in's port behind a delay: every byte takes half the round trip each way, and a
// connection's first bytes one round trip more, which the TCP handshake costs before them.
class DelayRelay {
public:
    DelayRelay(int targetPort, std::chrono::milliseconds roundTrip)
        : targetPort_(targetPort), roundTrip_(roundTrip), listener_(loopbackSocket(0)) {
        acceptor_ = std::jthread([this](std::stop_token stop) { accept(stop); });
    }
    ~DelayRelay() {
        acceptor_.request_stop();
        acceptor_.join();
        for (const Connection& connection : connections_) {
            shutdown(connection.client, SHUT_RDWR);
            shutdown(connection.server, SHUT_RDWR);
        }
        for (Connection& connection : connections_) {
            connection.pipes.clear();
            close(connection.client);
            close(connection.server);
        }
        close(listener_);
    }

    std::string origin() const { return "https://127.0.0.1:" + std::to_string(portOf(listener_)); }

private:
    struct Connection {
        int client;
        int server;
        std::vector<std::unique_ptr<DelayedPipe>> pipes;
    };

    void accept(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            pollfd ready{listener_, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            sendAtOnce(client);
            const int server = loopbackSocket(targetPort_);
            const Clock::duration oneWay = roundTrip_ / 2;
            Connection& connection = connections_.emplace_back(Connection{client, server, {}});
            connection.pipes.push_back(std::make_unique<DelayedPipe>(client, server, oneWay, roundTrip_ + oneWay));
            connection.pipes.push_back(std::make_unique<DelayedPipe>(server, client, oneWay, oneWay));
        }
    }

    const int targetPort_;
    const std::chrono::milliseconds roundTrip_;
    const int listener_;
    std::vector<Connection> connections_;
    std::jthread acceptor_;
};

// Answers a transcription and a draft at once, over TLS with the given certificate.
class TlsStandIn {
public:
    TlsStandIn(const std::string& certificate, const std::string& key) : server_(certificate.c_str(), key.c_str()) {
        if (!server_.is_valid()) throw std::runtime_error("the stand-in cannot use the certificate");
        server_.Post("/v1/audio/transcriptions", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"text":"Meet at ten."})", "application/json");
        });
        server_.Post("/v1/responses", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"status":"completed","output":[{"type":"message","role":"assistant",)"
                                 R"("status":"completed","content":[{"type":"output_text","text":"Meet at ten."}]}]})",
                                 "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~TlsStandIn() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
};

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
