#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <optional>

namespace talkwren {

// One Talkwren per user: the first start holds a lock and listens on a socket, both in the user's
// private runtime directory; a later start finds the lock taken, asks the running one to come
// forward, and ends. The toggle command reaches the running one through the same socket.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process is the only one and now answers later starts.
        claimed,
        // Another one runs, or is starting.
        running,
        // Neither could be told; failure() says why.
        failed,
    };

    // `directory` must be private to the user: whoever can write there can take the program's place.
    explicit SingleInstance(const QString& directory);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Claim claim();
    // Why the claim failed, in words for the person who started the program.
    QString failure() const { return failure_; }
    // Asks the running one to come forward, waiting a few seconds for one still starting; answers
    // whether it heard.
    bool askRunningToShow() const;
    // Asks the running one to start or end a recording; false when none listens. Waits for no start:
    // a toggle must not be kept for a Talkwren that may never come.
    bool askRunningToToggle() const;

    QString socketPath() const { return socketPath_; }
    // The user's private runtime directory; absent when there is none (see RecordingFiles).
    static std::optional<QString> defaultDirectory();

signals:
    // A later start asked this one to come forward.
    void showRequested();
    // The toggle command asked this one to start or end a recording.
    void toggleRequested();

private:
    void answer(const QByteArray& request);

    QString lockPath_;
    QString socketPath_;
    int lock_ = -1;
    QString failure_;
    QLocalServer server_;
};

} // namespace talkwren
