#pragma once

#include "core/HttpTransport.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace talkwren {

// What HttpTransport and ServerAddress ask of libcurl, which lives in a module of its own
// (src/network) loaded at the first request or address read: an idle program does not map
// libcurl and its TLS, LDAP and SSH libraries. Nothing here throws.
class HttpEngine {
public:
    // The open connections a transport's copies share; closed with the last owner.
    class Connections {
    public:
        virtual ~Connections() = default;
    };

    struct Exchange {
        enum class Outcome { answered, stopped, failed };
        Outcome outcome = Outcome::failed;
        HttpResponse response;
    };

    // The parts of a URL libcurl read, each absent where the URL has none.
    struct UrlParts {
        std::optional<std::string> scheme, user, password, options, host, port, query, fragment, whole;
    };

    virtual ~HttpEngine() = default;

    virtual std::unique_ptr<Connections> openConnections() = 0;
    // One exchange as HttpTransport::perform describes it, on the connections given.
    virtual Exchange exchange(Connections& connections, const HttpRequest& request, const TransferLimits& limits,
                              const std::stop_token& stop) = 0;
    // Absent when libcurl does not read it as a URL.
    virtual std::optional<UrlParts> parseUrl(const std::string& text) = 0;
};

} // namespace talkwren

// The one function the network module exports: its engine, which lives as long as the module is loaded.
extern "C" talkwren::HttpEngine* talkwren_http_engine();
