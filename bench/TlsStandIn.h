#pragma once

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

} // namespace bench
