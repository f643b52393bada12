#pragma once

#include "platform/MainThread.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace talkwren::portal {

extern const QString service;
extern const QString desktopPath;
extern const QString sessionInterface;

// A name for one of the portal's objects (a request, a session), unique in the process whichever
// portal asks: the portal names them per connection.
QString newToken(const char* kind);

// The portal's answer to a request: 0 granted, 1 refused by the user, 2 not possible here (no such
// backend on this desktop, or no answer at all).
struct Answer {
    uint response = 2;
    QVariantMap results;

    bool granted() const { return response == 0; }
};

// One call of a portal method that answers later through its Request object's Response signal,
// listened to before the call goes out (the answer may come before the call's own reply), on the
// object path the portal derives from the request's token. The request ends itself once answered;
// a call the bus refuses (no portal, or none with this interface) answers 2 at once.
class Request final : public QObject {
    Q_OBJECT

public:
    using Answered = std::function<void(const Answer& answer)>;

    // Calls `method` of `interface` with `arguments` and then `options`, which gets the request's
    // token. `answered` runs once, on the main thread, unless `owner` has gone first.
    static void send(const QDBusConnection& bus, const QString& interface, const QString& method,
                     QList<QVariant> arguments, QVariantMap options, QObject* owner, Answered answered);

    // The same, waiting for the answer while the event loop runs on; 2 once `timeout` seconds have
    // passed without one. For the steps a caller needs before it can answer its own caller.
    static Answer await(const QDBusConnection& bus, const QString& interface, const QString& method,
                        QList<QVariant> arguments, QVariantMap options, MainThread& mainThread, double timeout);

private slots:
    void responded(uint response, const QVariantMap& results);

private:
    Request(const QDBusConnection& bus, const QString& path, Answered answered, QObject* owner);
    ~Request() override;
    void answer(const Answer& answer);

    QDBusConnection bus_;
    QString path_;
    Answered answered_;
};

// Closes a portal session; safe to call with an empty path.
void closeSession(const QDBusConnection& bus, const QString& sessionPath);

} // namespace talkwren::portal
