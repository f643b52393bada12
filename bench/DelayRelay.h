#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// A provider a real round trip away, on the loopback interface: a relay in front of a stand-in.
namespace bench {

// Small pieces go out at once: the delay is the relay's alone, never Nagle's waiting for an ACK.
inline void sendAtOnce(int descriptor) {
    const int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A socket listening on a free loopback port (port 0), or one connected to this loopback port.
inline int loopbackSocket(int port) {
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

inline int portOf(int descriptor) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// One direction of a relayed connection: what is read from one side goes out to the other once its
// delay has passed; the end of the stream too.
class DelayedPipe {
public:
    using Clock = std::chrono::steady_clock;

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
        closeConnections();
        close(listener_);
    }

    std::string origin() const { return "https://127.0.0.1:" + std::to_string(portOf(listener_)); }
    std::chrono::milliseconds roundTrip() const { return roundTrip_; }

    // Closes every connection relayed so far at both ends, as a provider closes the connections it
    // no longer wants to keep; the next request must connect anew.
    void closeConnections() {
        const std::lock_guard lock(mutex_);
        for (const Connection& connection : connections_) {
            shutdown(connection.client, SHUT_RDWR);
            shutdown(connection.server, SHUT_RDWR);
        }
        for (Connection& connection : connections_) {
            connection.pipes.clear();
            close(connection.client);
            close(connection.server);
        }
        connections_.clear();
    }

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
            const DelayedPipe::Clock::duration oneWay = roundTrip_ / 2;
            const std::lock_guard lock(mutex_);
            Connection& connection = connections_.emplace_back(Connection{client, server, {}});
            connection.pipes.push_back(std::make_unique<DelayedPipe>(client, server, oneWay, roundTrip_ + oneWay));
            connection.pipes.push_back(std::make_unique<DelayedPipe>(server, client, oneWay, oneWay));
        }
    }

    const int targetPort_;
    const std::chrono::milliseconds roundTrip_;
    const int listener_;
    std::mutex mutex_;
    std::vector<Connection> connections_;
    std::jthread acceptor_;
};

} // namespace bench
