#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace talkwren {

class SharedModule;

enum class HttpMethod { get, post, head };

struct HttpRequest {
    HttpMethod method = HttpMethod::post;
    std::string url;
    // Sent as given, in this order; nothing else is added but Host and Content-Length.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct HttpResponse {
    int status = 0;
    // Only a 2xx reply's body is kept; any other status comes back with an empty body, and so does
    // a 2xx reply larger than the transfer's largest reply, which every reader then refuses as unreadable.
    std::string body;

    static bool isSuccess(long statusCode) { return statusCode >= 200 && statusCode <= 299; }
    bool isSuccess() const { return isSuccess(status); }
};

// How long a transfer may take and how much it may bring back. Fewer than `idleBytes` moving within
// `idle` (connecting included, so a silent or trickling peer), or the whole transfer passing `total`,
// ends it. A successful reply larger than `largestReply` is not read on: real replies (transcripts,
// drafts, model lists) stay far below it.
struct TransferLimits {
    std::chrono::milliseconds idle = std::chrono::seconds(60);
    std::chrono::milliseconds total = std::chrono::seconds(180);
    std::size_t idleBytes = 1024;
    std::size_t largestReply = 16 * 1024 * 1024;
};

// One HTTP exchange per call over libcurl: nothing stored between calls (no cookies, cache or
// credentials) but open connections, redirects never followed (a 3xx reply is the final response),
// TLS certificates and host names verified. HTTP/2 where the server offers it, else HTTP/1.1.
// libcurl comes with the network module (HttpEngineModule), loaded at the first request.
//
// Copies share their connections: a request reuses one its origin left open, as long as the server
// keeps it, and the last copy closes them. Calls may run on several threads at once.
class HttpTransport {
public:
    HttpTransport();
    explicit HttpTransport(TransferLimits limits);
    // Through the network module at `module`.
    HttpTransport(TransferLimits limits, SharedModule& module);

    // The scheme, host and port of a URL: the requests that may share a connection.
    static std::string originOf(const std::string& url) {
        const std::size_t authority = url.find("://");
        if (authority == std::string::npos) return url;
        return url.substr(0, url.find_first_of("/?#", authority + 3));
    }

    // Throws OperationCancelled when `stop` is requested before sending, during the transfer or
    // once the reply is in, OpenAIError(network) when the transfer fails for any other reason, and
    // the DraftingFailure saying so when the network module cannot be loaded.
    HttpResponse perform(const HttpRequest& request, const std::stop_token& stop) const;

    // Opens a connection to the origin of `url` ("https://host[:port]", any path is left out) for
    // the requests to come: name resolution, TCP and TLS, then a HEAD request for "/" that carries
    // no header of the caller's, so that the server sees a complete exchange and keeps the
    // connection. Whether a connection is ready; nothing is kept when `stop` is requested or the
    // server does not answer.
    bool prepare(const std::string& url, const std::stop_token& stop) const;

private:
    class Connections;

    TransferLimits limits_{};
    std::shared_ptr<Connections> connections_;
};

} // namespace talkwren
