#pragma once

#include "core/ProviderEndpoints.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace talkwren::testing {

// Header names compare without regard to case, as HTTP has it.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

struct RecordedRequest {
    std::string method;
    // The path with its query, as sent.
    std::string target;
    // The request's own headers: those of the transfer (Host, Content-Length) are left out.
    HeaderMap headers;
    std::string body;
    // The port the request came from: requests over one connection share it.
    int clientPort = 0;
};

struct CannedReply {
    int status = 200;
    std::string body;
    HeaderMap headers;
    // Holds the reply back until the stand-in is destroyed, as a stalled server would.
    bool stall = false;
    // When set, the body goes out one byte per interval, as over a failing link.
    std::chrono::milliseconds trickle{0};
    // The connection is dropped halfway through the announced body.
    bool cutShort = false;
    // Only the request body's first piece is read (and recorded), the rest left waiting until the
    // stand-in is destroyed, as over a stalled uplink.
    bool stallUpload = false;
};

// Every provider at once, on the loopback interface: records each request and answers with the
// canned reply.
class ProviderStandIn {
public:
    ProviderStandIn();
    ~ProviderStandIn();

    std::string origin() const;
    ProviderEndpoints endpoints() const { return ProviderEndpoints::allAt(origin()); }

    void reply(CannedReply reply);
    void reply(int status, std::string body) { reply(CannedReply{status, std::move(body), {}, false}); }
    // Answers the next requests with these replies, in order, before the canned reply applies again.
    void enqueue(CannedReply reply);
    void enqueue(int status, std::string body) { enqueue(CannedReply{status, std::move(body), {}, false}); }

    std::vector<RecordedRequest> requests() const;
    // The HEAD requests a client opens its connection with ahead of its requests, kept apart from them.
    std::vector<RecordedRequest> preparations() const;
    // The one request made so far; fails the test when there were none or several.
    RecordedRequest onlyRequest() const;
    // Waits until `count` requests have arrived; false when they have not within `limit`.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const;
    // Waits until `count` bytes of trickled reply bodies have gone out; false when they have not within `limit`.
    bool waitForTrickledBytes(std::size_t count, std::chrono::milliseconds limit) const;

private:
    void record(RecordedRequest request);
    void countTrickled();
    CannedReply cannedReply();
    void holdBack();
    // Waits for `interval`; false when the stand-in is being destroyed.
    bool pause(std::chrono::milliseconds interval);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<RecordedRequest> requests_;
    std::vector<RecordedRequest> preparations_;
    CannedReply reply_;
    std::deque<CannedReply> queued_;
    std::size_t trickledBytes_ = 0;
    bool released_ = false;
};

} // namespace talkwren::testing
