#pragma once

#include "LoopbackServing.h"
#include "ZeroDelayProvider.h"

#include <httplib.h>

#include <stdexcept>
#include <string>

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
        serving_.start();
    }
    int port() const { return serving_.port(); }

private:
    httplib::SSLServer server_;
    LoopbackServing<httplib::SSLServer> serving_{server_};
};

} // namespace bench
