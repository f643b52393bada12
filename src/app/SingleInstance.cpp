#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace talkwren {

namespace {
constexpr int answerMilliseconds = 1000;
constexpr QByteArrayView showRequest = "show\n";
} // namespace

SingleInstance::SingleInstance(QString socketPath) : socketPath_(std::move(socketPath)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_.nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith(showRequest.data())) emit showRequested();
                peer->disconnectFromServer();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
}

// $XDG_RUNTIME_DIR is the user's own; without it, a name with the user id in the temporary
// directory, still only open to the user.
QString SingleInstance::defaultSocketPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return QDir(runtime).filePath("talkwren.socket");
    return QDir::temp().filePath(QString("talkwren-%1.socket").arg(getuid()));
}

bool SingleInstance::claim() {
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(answerMilliseconds)) return false;
    // Nobody answers: a socket left by a process that ended is taken over.
    QLocalServer::removeServer(socketPath_);
    return server_.listen(socketPath_);
}

bool SingleInstance::askRunningToShow() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(answerMilliseconds)) return false;
    socket.write(showRequest.data(), showRequest.size());
    return socket.waitForBytesWritten(answerMilliseconds);
}

} // namespace talkwren
