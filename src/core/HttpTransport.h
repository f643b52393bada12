#pragma once

#include <chrono>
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
    // Only a 2xx reply's body is kept; any other status comes back with an empty body.
    std::string body;

    static bool isSuccess(long statusCode) { return statusCode >= 200 && statusCode <= 299; }
    bool isSuccess() const { return isSuccess(status); }
};

// How long a transfer may take: no byte moving for `idle` (connecting included), or the whole
// transfer passing `total`, ends it.
struct TransferLimits {
    std::chrono::milliseconds idle = std::chrono::seconds(60);
    std::chrono::milliseconds total = std::chrono::seconds(180);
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
