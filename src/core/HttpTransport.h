#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace talkwren {

enum class HttpMethod { get, post };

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

// One HTTP exchange per call over libcurl, each on its own handle: nothing stored between calls (no
// cookies, cache or credentials), redirects never followed (a 3xx reply is the final response),
// TLS certificates and host names verified.
class HttpTransport {
public:
    HttpTransport() = default;
    explicit HttpTransport(TransferLimits limits) : limits_(limits) {}

    // Throws OperationCancelled when `stop` is requested before sending, during the transfer or
    // once the reply is in, and OpenAIError(network) when the transfer fails for any other reason.
    HttpResponse perform(const HttpRequest& request, const std::stop_token& stop) const;

private:
    TransferLimits limits_{};
};

} // namespace talkwren
