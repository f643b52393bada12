#include "platform/linux/SwayFocus.h"

#include "platform/linux/SwayIpc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace talkwren {

namespace {

// A connected socket, closed with its owner.
class Connection {
public:
    explicit Connection(const QByteArray& path) {
        sockaddr_un address{};
        if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path)) return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) close();
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends one message and waits for one answer, each step bounded by the same deadline.
    std::optional<sway::Message> ask(std::uint32_t type, std::chrono::steady_clock::time_point deadline) {
        if (fd_ < 0) return std::nullopt;
        const QByteArray request = sway::encode(type);
        if (::send(fd_, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) return {};
        QByteArray received;
        char buffer[64 * 1024];
        while (waitReadable(deadline)) {
            const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
            if (count <= 0) return std::nullopt;
            received.append(buffer, count);
            bool valid = true;
            if (auto message = sway::takeMessage(received, valid)) return message;
            if (!valid) return std::nullopt;
        }
        return std::nullopt;
    }

private:
    bool waitReadable(std::chrono::steady_clock::time_point deadline) const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd readable{fd_, POLLIN, 0};
        return ::poll(&readable, 1, int(left.count())) == 1 && (readable.revents & POLLIN);
    }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

} // namespace

std::unique_ptr<SwayFocus> SwayFocus::open() {
    const QByteArray path = qgetenv("SWAYSOCK");
    if (path.isEmpty()) return nullptr;
    auto focus = std::make_unique<SwayFocus>(QString::fromLocal8Bit(path));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerBoundMilliseconds);
    if (!Connection(path).ask(sway::getTree, deadline)) return nullptr;
    return focus;
}

SwayFocus::SwayFocus(QString socketPath) : socketPath_(std::move(socketPath)) {
    connect(&events_, &QLocalSocket::connected, this,
            [this] { events_.write(sway::encode(sway::subscribe, QByteArrayLiteral("[\"window\"]"))); });
    connect(&events_, &QLocalSocket::readyRead, this, &SwayFocus::readEvents);
}

std::optional<CompositorFocus::Window> SwayFocus::focusedWindow() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerBoundMilliseconds);
    const auto answer = Connection(socketPath_.toLocal8Bit()).ask(sway::getTree, deadline);
    if (!answer || answer->type != sway::getTree) return std::nullopt;
    return sway::focusedWindowOf(answer->payload);
}

void SwayFocus::setFocusChanged(std::function<void()> changed) {
    changed_ = std::move(changed);
    if (changed_ && events_.state() == QLocalSocket::UnconnectedState) events_.connectToServer(socketPath_);
    if (!changed_) events_.abort();
}

void SwayFocus::readEvents() {
    pending_.append(events_.readAll());
    bool valid = true;
    while (auto message = sway::takeMessage(pending_, valid)) {
        if (message->type == sway::windowEvent && sway::isFocusChange(message->payload) && changed_) changed_();
    }
    // Not sway talking: stop listening rather than misread what follows.
    if (!valid) events_.abort();
}

} // namespace talkwren
