#pragma once

#include "platform/linux/SwayIpc.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace talkwren::sway {

// A client of the sway session this program runs in (its IPC socket, named by SWAYSOCK): questions
// and commands answered within a bound on a connection of their own, and the events subscribed to,
// on the main thread, on another.
class Client final : public QObject {
    Q_OBJECT

public:
    // How long a question may wait for sway's answer; sway answers within milliseconds.
    static constexpr int answerBoundMilliseconds = 250;

    // Absent outside sway (no SWAYSOCK) or where its socket does not answer.
    static std::unique_ptr<Client> open();
    explicit Client(QString socketPath);

    // Sends one message and waits for its answer, within the bound; absent when none came.
    std::optional<Message> ask(std::uint32_t type, const QByteArray& payload = {}) const;
    // Runs sway commands; answers whether sway ran every one.
    bool run(const QByteArray& commands) const;

    using EventHandler = std::function<void(const Message& event)>;
    // Subscribes to the events named (a JSON array, as ["window"]), replacing an earlier
    // subscription; an empty handler ends it.
    void subscribe(const QByteArray& events, EventHandler handler);

private:
    void readEvents();

    QString socketPath_;
    QLocalSocket events_;
    QByteArray subscription_;
    QByteArray pending_;
    EventHandler handler_;
};

} // namespace talkwren::sway
