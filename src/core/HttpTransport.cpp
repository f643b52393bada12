#include "core/HttpTransport.h"

#include "core/Cancellation.h"
#include "core/ProviderErrors.h"

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace talkwren {

namespace {

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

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

// The scheme, host and port of a URL: the requests that may share a connection.
std::string originOf(const std::string& url) {
    const std::size_t authority = url.find("://");
    if (authority == std::string::npos) return url;
    return url.substr(0, url.find_first_of("/?#", authority + 3));
}

void initializeCurlOnce() {
    [[maybe_unused]] static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
}

HeaderList headerList(const HttpRequest& request) {
    curl_slist* list = nullptr;
    auto append = [&list](const std::string& line) {
        if (curl_slist* extended = curl_slist_append(list, line.c_str()))
            list = extended;
        else
            throw OpenAIError(OpenAIError::Kind::network);
    };
    // An empty value removes a header libcurl would otherwise add on its own.
    append("Accept:");
    append("Expect:");
    for (const auto& [name, value] : request.headers) append(name + ": " + value);
    return HeaderList(list);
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

} // namespace

// The easy handles whose last transfer ended well, one per origin: an easy handle keeps the
// connections it opened until it is cleaned up, and libcurl checks before reusing one that the
// server has not closed it. A dictation's requests follow one another, so one handle is enough.
class HttpTransport::Connections {
public:
    // The handle kept for `origin`, or a new one; either is the caller's alone until kept again.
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
        EasyHandle handle(curl_easy_init());
        if (!handle) throw OpenAIError(OpenAIError::Kind::network);
        return handle;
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

HttpTransport::HttpTransport() : connections_(std::make_shared<Connections>()) {}

HttpTransport::HttpTransport(TransferLimits limits) : limits_(limits), connections_(std::make_shared<Connections>()) {}

HttpResponse HttpTransport::perform(const HttpRequest& request, const std::stop_token& stop) const {
    throwIfCancelled(stop);
    const std::string origin = originOf(request.url);
    EasyHandle handle = connections_->take(origin);
    const HeaderList headers = headerList(request);
    Transfer transfer{handle.get(), &stop, &limits_, {}};
    configure(handle.get(), request, headers.get(), transfer, limits_);

    const CURLcode result = curl_easy_perform(handle.get());
    throwIfCancelled(stop);
    if (result != CURLE_OK && !transfer.oversized) throw OpenAIError(OpenAIError::Kind::network);
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    // A transfer cut off at the reply cap leaves its connection unusable.
    if (transfer.oversized) return {static_cast<int>(status), {}};
    connections_->keep(origin, std::move(handle));
    return {static_cast<int>(status), std::move(transfer.body)};
}

bool HttpTransport::prepare(const std::string& url, const std::stop_token& stop) const {
    try {
        perform({.method = HttpMethod::head, .url = originOf(url) + "/", .headers = {}, .body = {}}, stop);
        return true;
    } catch (const OperationCancelled&) {
        return false;
    } catch (const OpenAIError&) {
        // The request that follows meets the same failure and reports it.
        return false;
    }
}

} // namespace talkwren
