#pragma once

#include "ZeroDelayProvider.h"

#include <httplib.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace bench {

// Answers a transcription and a draft at once, over TLS with the given certificate.
class TlsStandIn {
public:
    TlsStandIn(const std::string& certificate, const std::string& key) : server_(certificate.c_str(), key.c_str()) {
        if (!server_.is_valid()) throw std::runtime_error("the stand-in cannot use the certificate");
        answerAtOnce(server_);
        // A provider keeps a connection for many requests; the library's default closes it after
        // five requests, in the middle of a dictation on a kept connection now and then.
        server_.set_keep_alive_max_count(1000);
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

} // namespace bench
