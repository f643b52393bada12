#include "app/SingleInstance.h"

#include "session/RecordingFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace talkwren {

namespace {
constexpr int answerMilliseconds = 1000;
// A start that holds the lock may still be building its windows before it listens.
constexpr int startingMilliseconds = 5000;
constexpr QByteArrayView showRequest = "show\n";
constexpr QByteArrayView toggleRequest = "toggle\n";

bool send(QLocalSocket& socket, QByteArrayView request) {
    socket.write(request.data(), request.size());
    return socket.waitForBytesWritten(answerMilliseconds);
}
} // namespace

SingleInstance::SingleInstance(const QString& directory)
    : lockPath_(QDir(directory).filePath("talkwren.lock")), socketPath_(QDir(directory).filePath("talkwren.socket")) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_.nextPendingConnection()) {
            // Done with the peer before answering: the answer may run the event loop (showing a
            // window on Wayland does), which deletes a peer that has disconnected meanwhile.
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                const QByteArray request = peer->readAll();
                peer->disconnectFromServer();
                answer(request);
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lock_ >= 0) ::close(lock_);
}

void SingleInstance::answer(const QByteArray& request) {
    if (request == showRequest) {
        emit showRequested();
    } else if (request == toggleRequest) {
        emit toggleRequested();
    }
}

std::optional<QString> SingleInstance::defaultDirectory() {
    const auto directory = RecordingFiles::userRuntimeDirectory();
    if (!directory) return std::nullopt;
    return QString::fromStdString(directory->string());
}

// The lock, not the socket, decides: two starts at the same moment would both find no socket and
// both listen. The kernel drops the lock when its holder ends, however it ends.
SingleInstance::Claim SingleInstance::claim() {
    const QByteArray path = QFile::encodeName(lockPath_);
    lock_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) {
        failure_ = tr("Cannot open %1: %2").arg(lockPath_, QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::failed;
    }
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return Claim::running;
        failure_ = tr("Cannot lock %1: %2").arg(lockPath_, QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::failed;
    }
    // Nobody else holds the lock: a socket left by a process that ended is taken over.
    QLocalServer::removeServer(socketPath_);
    if (!server_.listen(socketPath_)) {
        failure_ = tr("Cannot listen on %1: %2").arg(socketPath_, server_.errorString());
        return Claim::failed;
    }
    return Claim::claimed;
}

bool SingleInstance::askRunningToShow() const {
    const QDeadlineTimer deadline(startingMilliseconds);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(answerMilliseconds)) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return send(socket, showRequest);
}

bool SingleInstance::askRunningToToggle() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    return socket.waitForConnected(answerMilliseconds) && send(socket, toggleRequest);
}

} // namespace talkwren
