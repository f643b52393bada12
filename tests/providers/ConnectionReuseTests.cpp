// The connections a transport keeps: one prepared ahead carries the requests that follow, one the
// server closed is replaced, and a preparation that is stopped leaves none open.
#include "core/HttpTransport.h"
#include "core/OpenAIClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace talkwren::testing {
namespace {

using namespace std::chrono_literals;

// A plain HTTP/1.1 server on the loopback interface that counts the connections it accepted and
// those still open, and keeps every request's head.
class CountingServer {
public:
    // What the server does once it has read a whole request; fixed for the life of the server.
    enum class Manner {
        keepsConnections,
        // Says so in the reply, then closes.
        announcesClose,
        // Closes after the reply without a word, as a server whose idle time ran out.
        closesSilently,
        // Reads the request and never answers.
        neverAnswers,
    };

    explicit CountingServer(Manner manner) : manner_(manner) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one. getsockname reads it back for
        // origin().
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(listener_, 8), 0);
        EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        // Started last, because the thread uses the listening socket at once.
        acceptor_ = std::jthread([this](std::stop_token stop) { acceptUntil(stop); });
    }

    // The order matters. Once the acceptor is joined, no connection can be added; the shutdown
    // then wakes the threads blocked in recv, and clearing connections_ joins them. The listener
    // is closed when nothing polls it any more.
    ~CountingServer() {
        acceptor_.request_stop();
        acceptor_.join();
        {
            const std::lock_guard lock(mutex_);
            // Shut down and not closed, since the serving thread still uses the number and closes
            // it itself.
            for (const int connection : open_) shutdown(connection, SHUT_RDWR);
        }
        // Must run without the lock, because each serving thread takes it once more before it
        // ends.
        connections_.clear();
        close(listener_);
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    int accepted() const {
        const std::lock_guard lock(mutex_);
        return accepted_;
    }
    std::vector<std::string> requestHeads() const {
        const std::lock_guard lock(mutex_);
        return heads_;
    }
    // Waits until as many connections are open; false when they are not within ten seconds.
    bool waitForOpenConnections(std::size_t count) const {
        std::unique_lock lock(mutex_);
        // Waits for the exact number, and zero also holds before the first connection. A caller
        // that waits for zero must know that a connection was made.
        return changed_.wait_for(lock, 10s, [&] { return open_.size() == count; });
    }
    bool waitForRequests(std::size_t count) const {
        std::unique_lock lock(mutex_);
        // The list of heads only grows, so having more than asked for also counts.
        return changed_.wait_for(lock, 10s, [&] { return heads_.size() >= count; });
    }

private:
    void acceptUntil(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            pollfd ready{listener_, POLLIN, 0};
            // The 20 millisecond limit lets the loop notice a stop request; a bare accept could
            // block the destructor for good.
            if (poll(&ready, 1, 20) <= 0) continue;
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            {
                // Entered in the list before its thread starts, so that the thread finds the
                // number there when it removes it.
                const std::lock_guard lock(mutex_);
                ++accepted_;
                open_.push_back(connection);
            }
            changed_.notify_all();
            // Needs no lock: only this thread adds to connections_, and the destructor clears it
            // after joining this thread.
            connections_.emplace_back([this, connection] { serve(connection); });
        }
    }

    // Bytes gather in received until a whole request is there, since one recv may bring part of a
    // request or more than one. The loop ends when the client closes, a send fails or the manner
    // asks for a close.
    void serve(int connection) {
        std::string received;
        while (true) {
            const std::size_t headEnd = received.find("\r\n\r\n");
            if (headEnd == std::string::npos) {
                if (!readMore(connection, received)) break;
                continue;
            }
            const std::string head = received.substr(0, headEnd);
            const std::size_t bodyLength = contentLength(head);
            // The 4 is the blank line after the head. For the body "audio" the request is complete
            // at headEnd + 4 + 5 bytes.
            if (received.size() < headEnd + 4 + bodyLength) {
                if (!readMore(connection, received)) break;
                continue;
            }
            // Whatever follows belongs to the next request on this connection and is kept.
            received.erase(0, headEnd + 4 + bodyLength);
            // Recorded before the answer goes out, so a client that has its reply will find its
            // head in requestHeads().
            record(head);
            // Reading goes on, which is how the server notices that the client gave up and closed.
            if (manner_ == Manner::neverAnswers) continue;
            if (!answer(connection, head.starts_with("HEAD ")) || manner_ != Manner::keepsConnections) break;
        }
        {
            // Closed under the lock: the destructor shuts down only numbers that are still this server's.
            const std::lock_guard lock(mutex_);
            close(connection);
            std::erase(open_, connection);
        }
        changed_.notify_all();
    }

    bool readMore(int connection, std::string& received) {
        char buffer[4096];
        const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        // Zero means the other side closed, a negative count an error; both end the connection.
        if (count <= 0) return false;
        received.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    static std::size_t contentLength(const std::string& head) {
        const std::string name = "\r\nContent-Length: ";
        const std::size_t at = head.find(name);
        // Without the header the length is 0, as for a HEAD request. stoul stops at the line break
        // after the digits.
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + name.size()));
    }

    bool answer(int connection, bool headOnly) const {
        const std::string body = R"({"text":"words"})";
        std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n";
        // A server that closes silently sends the same reply as one that keeps connections, so the
        // client gets no warning.
        if (manner_ == Manner::announcesClose) reply += "Connection: close\r\n";
        reply += "\r\n";
        // A reply to HEAD states the length of the body but must not carry it, or the client would
        // take those bytes for the start of the next reply.
        if (!headOnly) reply += body;
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise the signal
        // would end the test process.
        return send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(reply.size());
    }

    void record(const std::string& head) {
        {
            const std::lock_guard lock(mutex_);
            heads_.push_back(head);
        }
        changed_.notify_all();
    }

    const Manner manner_;
    int listener_ = -1;
    int port_ = 0;
    // Guards accepted_, open_ and heads_, which the server's threads write and the tests read.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int accepted_ = 0;
    std::vector<int> open_;
    std::vector<std::string> heads_;
    std::vector<std::jthread> connections_;
    std::jthread acceptor_;
};

HttpRequest transcriptRequest(const CountingServer& server) {
    return {.method = HttpMethod::post,
            .url = server.origin() + "/v1/audio/transcriptions",
            .headers = {{"Authorization", "Bearer sk-secret-7"}},
            .body = "audio"};
}

TEST(ConnectionReuse, APreparedConnectionCarriesTheRequestsThatFollowWithoutTheCallersHeaders) {
    const CountingServer server(CountingServer::Manner::keepsConnections);
    const HttpTransport transport;
    ASSERT_TRUE(transport.prepare(server.origin(), {}));
    // The session hands each request a copy of its client.
    const HttpTransport copy = transport;
    // The copy sends first, then the original. One accepted connection in total shows that both
    // share what prepare opened.
    for (const HttpTransport* sender : {&copy, &transport}) {
        const HttpResponse response = sender->perform(transcriptRequest(server), {});
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, R"({"text":"words"})");
    }
    EXPECT_EQ(server.accepted(), 1);
    const std::vector<std::string> heads = server.requestHeads();
    // The HEAD of the preparation and two posts.
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_TRUE(heads[0].starts_with("HEAD / HTTP/1.1\r\n")) << heads[0];
    EXPECT_EQ(heads[0].find("sk-secret-7"), std::string::npos) << heads[0];
    EXPECT_NE(heads[2].find("Authorization: Bearer sk-secret-7"), std::string::npos) << heads[2];
}

TEST(ConnectionReuse, TheUsersOwnServerIsPreparedAtTheAddressTheyGaveAndNoneWhereItIsRefused) {
    const CountingServer server(CountingServer::Manner::keepsConnections);
    const OpenAIClient client;
    const auto atServer = [](std::string address) {
        OpenAIConfiguration config;
        config.server = std::move(address);
        return config;
    };
    // The path /v1 of the address is not asked for: the preparation sends its HEAD to the root.
    EXPECT_TRUE(client.prepareConnection(APIProvider::localServer, atServer(server.origin() + "/v1"), {}));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(server.requestHeads()[0].starts_with("HEAD / HTTP/1.1\r\n")) << server.requestHeads()[0];

    // The ftp address is refused although it is on the loopback interface, and the public one
    // although plain http was accepted for the local server above.
    for (const char* refused : {"", "ftp://127.0.0.1:1/v1", "http://8.8.8.8/v1"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(client.prepareConnection(APIProvider::localServer, atServer(refused), {}));
    }
    EXPECT_EQ(server.accepted(), 1);
}

TEST(ConnectionReuse, AServerThatClosesBetweenRequestsIsAnsweredOnANewConnectionEachTime) {
    for (const CountingServer::Manner manner :
         {CountingServer::Manner::announcesClose, CountingServer::Manner::closesSilently}) {
        SCOPED_TRACE(static_cast<int>(manner));
        const CountingServer server(manner);
        const HttpTransport transport;
        ASSERT_TRUE(transport.prepare(server.origin(), {}));
        for (int request = 1; request <= 2; ++request) {
            // Without this wait the request could go out while the server is still closing the old
            // connection, and the result would depend on timing.
            ASSERT_TRUE(server.waitForOpenConnections(0));
            EXPECT_EQ(transport.perform(transcriptRequest(server), {}).body, R"({"text":"words"})");
        }
        // One connection for the preparation and one for each of the two requests.
        EXPECT_EQ(server.accepted(), 3);
    }
}

TEST(ConnectionReuse, AStoppedPreparationLeavesNoConnectionOpen) {
    const CountingServer server(CountingServer::Manner::neverAnswers);
    const HttpTransport transport;
    std::stop_source stop;
    // Starts as true, so that false at the end can only come from prepare.
    std::atomic<bool> prepared = true;
    std::jthread preparation([&] { prepared = transport.prepare(server.origin(), stop.get_token()); });
    // The stop must meet a preparation already waiting for its answer. This also proves a
    // connection was open, so the later wait for zero means it was closed.
    ASSERT_TRUE(server.waitForRequests(1));
    stop.request_stop();
    preparation.join();
    EXPECT_FALSE(prepared);
    EXPECT_TRUE(server.waitForOpenConnections(0));
}

} // namespace
} // namespace talkwren::testing
