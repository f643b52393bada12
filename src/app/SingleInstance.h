#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace talkwren {

// One Talkwren per user: the first start listens on a socket in the user's private runtime
// directory; a later start finds it, asks it to come forward, and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath = defaultSocketPath());

    // True when this process is the only one and now answers later starts.
    bool claim();
    // Asks the running one to come forward; answers whether it heard.
    bool askRunningToShow() const;

    static QString defaultSocketPath();

signals:
    // A later start asked this one to come forward.
    void showRequested();

private:
    QString socketPath_;
    QLocalServer server_;
};

} // namespace talkwren
