#pragma once

#include <thread>

namespace bench {

// Serves an httplib server on the loopback interface from a thread of its own, from start() until
// this ends. Declared after the server, so that it stops the server before the server goes.
template <typename Server>
class LoopbackServing {
public:
    explicit LoopbackServing(Server& server) : server_(server) {}
    ~LoopbackServing() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    LoopbackServing(const LoopbackServing&) = delete;
    LoopbackServing& operator=(const LoopbackServing&) = delete;

    // Listens from now on, once every handler is in place.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    int port() const { return port_; }

private:
    Server& server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace bench
