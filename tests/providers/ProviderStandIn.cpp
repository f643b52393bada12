/*
 * Runs an HTTP server on a loopback port in a thread of its own, which records what clients send
 * and answers from a queue of replies or, once that is empty, from a standing one. Handlers run on
 * the server's threads while the test calls in from its own, so one mutex guards the records, the
 * replies and the release flag. One condition variable announces new requests, trickled bytes and
 * the release. Replies that stall wait for that release, which the destructor gives before it
 * stops the server.
 */
#include "ProviderStandIn.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace talkwren::testing {

namespace {

bool isTransferHeader(const std::string& name) {
    // httplib adds the peer addresses as headers of its own.
    static const char* const names[] = {"Host",        "Content-Length", "REMOTE_ADDR",
                                        "REMOTE_PORT", "LOCAL_ADDR",     "LOCAL_PORT"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* transfer) { return strcasecmp(name.c_str(), transfer) == 0; });
}

// httplib parses every multipart body itself and offers no way to read one raw; the stand-in
// hides the type under this name until the body is read and recorded.
constexpr const char* hiddenContentType = "X-Stand-In-Content-Type";

// Puts the hidden type back under Content-Type, so a test sees the header the client sent. When a
// header is repeated, emplace keeps the first value.
RecordedRequest recorded(const httplib::Request& request, std::string body) {
    RecordedRequest result{request.method, request.target, {}, std::move(body), request.remote_port};
    for (const auto& [name, value] : request.headers) {
        if (strcasecmp(name.c_str(), hiddenContentType) == 0)
            result.headers.emplace("Content-Type", value);
        else if (!isTransferHeader(name))
            result.headers.emplace(name, value);
    }
    return result;
}

httplib::Server::HandlerResponse hideContentType(const httplib::Request& constRequest) {
    // The server owns the request and hands it over as const only by signature.
    auto& request = const_cast<httplib::Request&>(constRequest);
    const auto type = request.headers.find("Content-Type");
    if (type != request.headers.end()) {
        request.headers.emplace(hiddenContentType, type->second);
        request.headers.erase(type);
    }
    // Unhandled lets the server go on to its normal routing; this step only changes the request.
    return httplib::Server::HandlerResponse::Unhandled;
}

} // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    // The characters are taken as unsigned because std::tolower is undefined for negative values.
    // "Content-Type" and "content-type" are each not less than the other, so a map treats them as
    // one key.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

ProviderStandIn::ProviderStandIn() : server_(std::make_unique<httplib::Server>()) {
    // Shared by the GET and POST handlers, which hold copies of it because it is local to this
    // constructor. A stall comes first, and cutShort wins over trickle when both are set.
    auto answer = [this](const CannedReply& reply, httplib::Response& response) {
        if (reply.stall) holdBack();
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) response.set_header(name, value);
        if (reply.cutShort) {
            // The full length is announced but only half is written: of 10 bytes, 5 go out, and
            // the next call, at offset 5, returns false, which ends the transfer. The reply is
            // captured by value because the provider runs after the handler has returned.
            return response.set_content_provider(reply.body.size(), "application/json",
                                                 [reply](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                                     return offset == 0 &&
                                                            sink.write(reply.body.data(), reply.body.size() / 2);
                                                 });
        }
        if (reply.trickle.count() == 0) return response.set_content(reply.body, "application/json");
        response.set_content_provider(reply.body.size(), "application/json",
                                      [this, reply](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // Each call sends one byte after one interval, so 50
                                          // bytes at 20 ms take about a second. A release during
                                          // the pause ends the body early.
                                          if (!pause(reply.trickle) || !sink.write(&reply.body[offset], 1))
                                              return false;
                                          countTrickled();
                                          return true;
                                      });
    };
    server_->set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response&) { return hideContentType(request); });
    server_->Get(".*", [this, answer](const httplib::Request& request, httplib::Response& response) {
        // httplib hands HEAD requests to the GET handlers.
        if (request.method == "HEAD") {
            // A HEAD request takes no queued reply and wakes no waiter, so it cannot upset the
            // count in waitForRequests.
            const std::lock_guard lock(mutex_);
            preparations_.push_back(recorded(request, request.body));
            return;
        }
        // Recorded before it is answered, so a client that has its reply will find the request in
        // requests().
        record(recorded(request, request.body));
        answer(cannedReply(), response);
    });
    // The raw body, multipart forms included, exactly as it arrived.
    server_->Post(".*", [this, answer](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& reader) {
        // Taken before the body is read, because stallUpload decides how much of it to read.
        const CannedReply reply = cannedReply();
        std::string body;
        // Returning false after the first piece stops the reader, which then reports false as
        // well; that piece is still recorded below.
        const bool whole = reader([&body, &reply](const char* data, std::size_t length) {
            body.append(data, length);
            return !reply.stallUpload;
        });
        record(recorded(request, std::move(body)));
        if (!whole) return holdBack();
        answer(reply, response);
    });
    // Binding comes before the thread starts, so the port is known to origin() once construction
    // ends.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a server already listening.
    while (!server_->is_running()) std::this_thread::yield();
}

// The release has to precede stop() and join(), since a handler still held back would keep the
// server's thread from ending. Setting the flag under the mutex keeps a waiter from missing it
// between its check and its sleep.
ProviderStandIn::~ProviderStandIn() {
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
    server_->stop();
    thread_.join();
}

std::string ProviderStandIn::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void ProviderStandIn::reply(CannedReply reply) {
    const std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

std::vector<RecordedRequest> ProviderStandIn::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> ProviderStandIn::preparations() const {
    const std::lock_guard lock(mutex_);
    return preparations_;
}

RecordedRequest ProviderStandIn::onlyRequest() const {
    const std::vector<RecordedRequest> all = requests();
    // This expectation does not end the test, so the next line must cope with an empty list.
    EXPECT_EQ(all.size(), 1u) << "requests made";
    return all.empty() ? RecordedRequest{} : all.front();
}

bool ProviderStandIn::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

bool ProviderStandIn::waitForTrickledBytes(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return trickledBytes_ >= count; });
}

void ProviderStandIn::countTrickled() {
    {
        const std::lock_guard lock(mutex_);
        ++trickledBytes_;
    }
    changed_.notify_all();
}

void ProviderStandIn::record(RecordedRequest request) {
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

void ProviderStandIn::enqueue(CannedReply reply) {
    const std::lock_guard lock(mutex_);
    queued_.push_back(std::move(reply));
}

// Each queued reply serves one request. With a 503 queued over a standing 200, the first request
// gets 503 and later ones 200.
CannedReply ProviderStandIn::cannedReply() {
    const std::lock_guard lock(mutex_);
    if (queued_.empty()) return reply_;
    CannedReply next = std::move(queued_.front());
    queued_.pop_front();
    return next;
}

bool ProviderStandIn::pause(std::chrono::milliseconds interval) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, so false means the whole interval passed without a
    // release. Notifications for requests or trickled bytes wake it but do not shorten the pause.
    return !changed_.wait_for(lock, interval, [this] { return released_; });
}

void ProviderStandIn::holdBack() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return released_; });
}

} // namespace talkwren::testing
