/*
 * Makes portal calls over D-Bus whose result comes later as a Response signal. send() creates a
 * Request that subscribes in its constructor and only then sends the call; the signal and a failed
 * call both end in answer(), which runs the callback. await() wraps send() in a nested event loop,
 * so other events, even ones that re-enter the caller, are handled while it waits.
 */
#include "platform/linux/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QPointer>

#include <utility>

namespace talkwren::portal {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString response = QStringLiteral("Response");

// The object path on which the portal answers a request with this token: the sender's unique name
// without its colon, dots as underscores.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    // A unique name ":1.42" becomes "1_42", so the token "talkwren_request_7" is answered on
    // "/org/freedesktop/portal/desktop/request/1_42/talkwren_request_7".
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return desktopPath + QStringLiteral("/request/") + sender + u'/' + token;
}

} // namespace

QString newToken(const char* kind) {
    static int made = 0;
    return QStringLiteral("talkwren_%1_%2").arg(QLatin1String(kind)).arg(++made);
}

Request::Request(const QDBusConnection& bus, const QString& path, Answered answered, QObject* owner)
    : QObject(owner), bus_(bus), path_(path), answered_(std::move(answered)) {
    // The slot is found by its text at run time: renaming responded() or changing its parameters
    // without changing this string still compiles, but no answer arrives.
    bus_.connect(service, path_, requestInterface, response, this, SLOT(responded(uint, QVariantMap)));
}

Request::~Request() {
    bus_.disconnect(service, path_, requestInterface, response, this, SLOT(responded(uint, QVariantMap)));
}

void Request::send(const QDBusConnection& bus, const QString& interface, const QString& method,
                   QList<QVariant> arguments, QVariantMap options, QObject* owner, Answered answered) {
    const QString token = newToken("request");
    auto* request = new Request(bus, requestPath(bus, token), std::move(answered), owner);
    // Must be the token the path was built from, or the portal would answer on a path nobody
    // listens to.
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(service, desktopPath, interface, method);
    call.setArguments(arguments << options);
    auto* watcher = new QDBusPendingCallWatcher(request->bus_.asyncCall(call), request);
    // A successful reply only means that the portal took the call; the answer itself still comes
    // as a Response.
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* ended) {
        // No portal, or one without this interface: no Response will come.
        if (ended->isError()) request->answer({});
        ended->deleteLater();
    });
}

Answer Request::await(const QDBusConnection& bus, const QString& interface, const QString& method,
                      QList<QVariant> arguments, QVariantMap options, MainThread& mainThread, double timeout) {
    QEventLoop loop;
    std::optional<Answer> answer;
    // Owns the request while it is awaited: one that never answers ends with this call.
    QObject waiting;
    // The callback may hold these locals by reference because `waiting`, declared after them, is
    // destroyed first and takes the request with it.
    send(bus, interface, method, std::move(arguments), std::move(options), &waiting, [&](const Answer& given) {
        answer = given;
        loop.quit();
    });
    // This timer is not cancelled when an answer comes, so it may fire after the loop is gone; the
    // QPointer is null by then.
    mainThread.runAfter(timeout, [loop = QPointer<QEventLoop>(&loop)] {
        if (loop) loop->quit();
    });
    // If the answer came during send(), quit() had no running loop to end, and exec() would then
    // wait out the whole timeout.
    if (!answer) loop.exec();
    return answer.value_or(Answer{});
}

void Request::responded(uint response, const QVariantMap& results) { answer({response, results}); }

void Request::answer(const Answer& answer) {
    if (!answered_) return;
    // Emptied before the call, so that a second answer finds nothing to run, and held in a local,
    // so that the function outlives a request destroyed from within it.
    const Answered answered = std::exchange(answered_, nullptr);
    // First, as the answer may end the owner and with it this request.
    deleteLater();
    answered(answer);
}

void closeSession(const QDBusConnection& bus, const QString& sessionPath) {
    if (sessionPath.isEmpty()) return;
    // Sent without waiting for a reply, so an error, as for a session already closed, does not
    // show here.
    QDBusConnection(bus).send(
        QDBusMessage::createMethodCall(service, sessionPath, sessionInterface, QStringLiteral("Close")));
}

} // namespace talkwren::portal
