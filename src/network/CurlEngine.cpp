#include "network/CurlEngine.h"

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace talkwren {

namespace {

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;

struct Transfer {
    CURL* handle;
    const std::stop_token* stop;
    const TransferLimits* limits;
    std::string body;
    bool oversized = false;
    // The bytes moved when the current idle period began.
    curl_off_t periodStartBytes = 0;
    std::chrono::steady_clock::time_point periodStart = std::chrono::steady_clock::now();
};

size_t receiveBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    // The body of a failure reply is never read, so it is not kept either.
    if (!HttpResponse::isSuccess(status)) return size * count;
    if (transfer->body.size() + size * count > transfer->limits->largestReply) {
        transfer->oversized = true;
        return 0;
    }
    transfer->body.append(data, size * count);
    return size * count;
}

// Called by libcurl while the transfer runs, at least about once a second; a non-zero answer ends it.
// Each idle period must move its share of bytes, so a peer that trickles ends like one that is silent.
int watchTransfer(void* context, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto* transfer = static_cast<Transfer*>(context);
    if (transfer->stop->stop_requested()) return 1;
    const auto now = std::chrono::steady_clock::now();
    if (now - transfer->periodStart < transfer->limits->idle) return 0;
    const curl_off_t moved = received + sent - transfer->periodStartBytes;
    if (moved < static_cast<curl_off_t>(transfer->limits->idleBytes)) return 1;
    transfer->periodStartBytes = received + sent;
    transfer->periodStart = now;
    return 0;
}

void initializeCurlOnce() {
    [[maybe_unused]] static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
}

// Absent when libcurl runs out of memory.
std::optional<HeaderList> headerList(const HttpRequest& request) {
    // An empty value removes a header libcurl would otherwise add on its own.
    std::vector<std::string> lines{"Accept:", "Expect:"};
    for (const auto& [name, value] : request.headers) lines.push_back(name + ": " + value);
    HeaderList list;
    for (const std::string& line : lines) {
        curl_slist* const extended = curl_slist_append(list.get(), line.c_str());
        if (!extended) return std::nullopt;
        static_cast<void>(list.release());
        list.reset(extended);
    }
    return list;
}

void configure(CURL* handle, const HttpRequest& request, curl_slist* headers, Transfer& transfer,
               const TransferLimits& limits) {
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    if (request.method == HttpMethod::post) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method == HttpMethod::head) {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.idle.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchTransfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
}

// One part of a parsed URL; absent when the URL has none.
std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

// The easy handles whose last transfer ended well, one per origin: an easy handle keeps the
// connections it opened until it is cleaned up, and libcurl checks before reusing one that the
// server has not closed it. A dictation's requests follow one another, so one handle is enough.
class CurlConnections final : public HttpEngine::Connections {
public:
    // The handle kept for `origin`, or a new one (null when libcurl has none to give); either is the
    // caller's alone until kept again.
    EasyHandle take(const std::string& origin) {
        {
            const std::lock_guard lock(mutex_);
            if (const auto kept = idle_.find(origin); kept != idle_.end()) {
                EasyHandle handle = std::move(kept->second);
                idle_.erase(kept);
                return handle;
            }
        }
        initializeCurlOnce();
        return EasyHandle(curl_easy_init());
    }

    // Keeps a handle whose transfer ended well, in place of an older one; that one closes.
    void keep(const std::string& origin, EasyHandle handle) {
        // The options point into the finished request; the connections stay.
        curl_easy_reset(handle.get());
        const std::lock_guard lock(mutex_);
        std::swap(idle_[origin], handle);
    }

private:
    std::mutex mutex_;
    std::map<std::string, EasyHandle> idle_;
};

} // namespace

std::unique_ptr<HttpEngine::Connections> CurlEngine::openConnections() { return std::make_unique<CurlConnections>(); }

HttpEngine::Exchange CurlEngine::exchange(Connections& connections, const HttpRequest& request,
                                          const TransferLimits& limits, const std::stop_token& stop) {
    auto& kept = static_cast<CurlConnections&>(connections);
    const std::string origin = HttpTransport::originOf(request.url);
    EasyHandle handle = kept.take(origin);
    std::optional<HeaderList> headers = handle ? headerList(request) : std::nullopt;
    if (!headers) return {Exchange::Outcome::failed, {}};
    Transfer transfer{handle.get(), &stop, &limits, {}};
    configure(handle.get(), request, headers->get(), transfer, limits);

    const CURLcode result = curl_easy_perform(handle.get());
    if (stop.stop_requested()) return {Exchange::Outcome::stopped, {}};
    if (result != CURLE_OK && !transfer.oversized) return {Exchange::Outcome::failed, {}};
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    // A transfer cut off at the reply cap leaves its connection unusable.
    if (transfer.oversized) return {Exchange::Outcome::answered, {static_cast<int>(status), {}}};
    kept.keep(origin, std::move(handle));
    return {Exchange::Outcome::answered, {static_cast<int>(status), std::move(transfer.body)}};
}

std::optional<HttpEngine::UrlParts> CurlEngine::parseUrl(const std::string& text) {
    const Url url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    return UrlParts{.scheme = part(url.get(), CURLUPART_SCHEME),
                    .user = part(url.get(), CURLUPART_USER),
                    .password = part(url.get(), CURLUPART_PASSWORD),
                    .options = part(url.get(), CURLUPART_OPTIONS),
                    .host = part(url.get(), CURLUPART_HOST),
                    .port = part(url.get(), CURLUPART_PORT),
                    .query = part(url.get(), CURLUPART_QUERY),
                    .fragment = part(url.get(), CURLUPART_FRAGMENT),
                    .whole = part(url.get(), CURLUPART_URL)};
}

} // namespace talkwren

extern "C" __attribute__((visibility("default"))) talkwren::HttpEngine* talkwren_http_engine() {
    static talkwren::CurlEngine engine;
    return &engine;
}
