/*
 * Talks to sway over two kinds of local socket connection. A question opens a short-lived one,
 * blocks the caller until the answer or the deadline, and closes it; run() builds on this to check
 * command results. Events arrive on a lasting QLocalSocket driven by the event loop, where
 * subscribe() connects, the connected signal sends the subscription, and readEvents() cuts the
 * stream into messages for the handler. Both paths share the framing of encode() and
 * takeMessage().
 */
#include "platform/linux/SwayClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace talkwren::sway {

namespace {

using Clock = std::chrono::steady_clock;

// A connected socket, closed with its owner.
class Connection {
public:
    explicit Connection(const QByteArray& path) {
        sockaddr_un address{};
        // The path must be shorter than the field, so that the zeroed address leaves a terminating
        // zero after it.
        if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path)) return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // Non-blocking, so that waiting happens only in poll(), which knows the deadline.
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) close();
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends one message and waits for one answer, each step bounded by the same deadline.
    std::optional<Message> ask(std::uint32_t type, const QByteArray& payload, Clock::time_point deadline) {
        if (fd_ < 0) return std::nullopt;
        const QByteArray request = encode(type, payload);
        // MSG_NOSIGNAL turns a closed peer into an error result; a SIGPIPE would by default end
        // the program. A partly sent request also counts as failed.
        if (::send(fd_, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) return {};
        QByteArray received;
        char buffer[64 * 1024];
        // An answer may come in several pieces, which collect in `received` until takeMessage()
        // finds it whole.
        while (waitReadable(deadline)) {
            const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
            if (count <= 0) return std::nullopt;
            received.append(buffer, count);
            bool valid = true;
            if (auto message = takeMessage(received, valid)) return message;
            if (!valid) return std::nullopt;
        }
        return std::nullopt;
    }

private:
    bool waitReadable(Clock::time_point deadline) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Must come before poll(), which takes a negative timeout as waiting forever. Less than a
        // whole millisecond left rounds down to zero and counts as expired.
        if (left.count() <= 0) return false;
        pollfd readable{fd_, POLLIN, 0};
        return ::poll(&readable, 1, int(left.count())) == 1 && (readable.revents & POLLIN);
    }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Marks the descriptor as gone, so that the destructor does not close it again after a
        // failed connect.
        fd_ = -1;
    }

    int fd_ = -1;
};

} // namespace

std::unique_ptr<Client> Client::open() {
    const QByteArray path = qgetenv("SWAYSOCK");
    if (path.isEmpty()) return nullptr;
    auto client = std::make_unique<Client>(QString::fromLocal8Bit(path));
    // One real question proves that something answers on the socket, not merely that the variable
    // is set.
    if (!client->ask(getTree)) return nullptr;
    return client;
}

Client::Client(QString socketPath) : socketPath_(std::move(socketPath)) {
    connect(&events_, &QLocalSocket::connected, this,
            [this] { events_.write(encode(MessageType::subscribe, subscription_)); });
    connect(&events_, &QLocalSocket::readyRead, this, &Client::readEvents);
}

std::optional<Message> Client::ask(std::uint32_t type, const QByteArray& payload) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(answerBoundMilliseconds);
    auto answer = Connection(socketPath_.toLocal8Bit()).ask(type, payload, deadline);
    if (!answer || answer->type != type) return std::nullopt;
    return answer;
}

bool Client::run(const QByteArray& commands) const {
    const auto answer = ask(runCommand, commands);
    if (!answer) return false;
    const QJsonArray results = QJsonDocument::fromJson(answer->payload).array();
    // A payload that is not a JSON array also ends up here as an empty one, so it counts as
    // failure.
    if (results.isEmpty()) return false;
    for (const QJsonValue result : results) {
        if (!result.toObject().value(QLatin1String("success")).toBool()) return false;
    }
    return true;
}

void Client::subscribe(const QByteArray& events, EventHandler handler) {
    events_.abort();
    // Half a message left from the old connection would be put before the first bytes of the new
    // one and spoil its framing.
    pending_.clear();
    subscription_ = events;
    handler_ = std::move(handler);
    if (handler_) events_.connectToServer(socketPath_);
}

void Client::readEvents() {
    pending_.append(events_.readAll());
    bool valid = true;
    while (auto message = takeMessage(pending_, valid)) {
        // The answer to the subscription itself is no event.
        if ((message->type & eventBit) && handler_) handler_(*message);
    }
    // Not sway talking: stop listening rather than misread what follows.
    if (!valid) events_.abort();
}

} // namespace talkwren::sway
