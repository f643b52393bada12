#include "platform/linux/QtMainThread.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <utility>

namespace talkwren {

namespace {

int milliseconds(double seconds) { return static_cast<int>(std::lround(std::max(seconds, 0.0) * 1000)); }

// Quick jobs share Qt's global pool; slow ones have a pool of their own, so that two uploads on a
// two-core machine leave the global pool free for a keyring read.
QThreadPool& pool(Lane lane) {
    static QThreadPool slowPool;
    return lane == Lane::slow ? slowPool : *QThreadPool::globalInstance();
}

} // namespace

QtMainThread::QtMainThread() : context_(new QObject(QCoreApplication::instance())) {}

QtMainThread::~QtMainThread() { delete context_.data(); }

void QtMainThread::post(Task task) {
    // A queued call runs after the events already queued, in the order posted, from any thread.
    QMetaObject::invokeMethod(context_.data(), std::move(task), Qt::QueuedConnection);
}

void QtMainThread::runAfter(double seconds, Task task) {
    if (seconds <= 0) {
        post(std::move(task));
        return;
    }
    QTimer::singleShot(milliseconds(seconds), Qt::PreciseTimer, context_.data(), std::move(task));
}

MainThread::Timer QtMainThread::runEvery(double interval, Task task) {
    QPointer<QTimer> timer = new QTimer(context_.data());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::max(milliseconds(interval), 1));
    QObject::connect(timer, &QTimer::timeout, timer, std::move(task));
    timer->start();
    return Timer([timer] {
        if (!timer) return;
        timer->stop();
        // Deleted later: the timer may be stopped from its own task.
        timer->deleteLater();
    });
}

void QtMainThread::runOnWorker(Lane lane, Task work) { pool(lane).start(std::move(work)); }

double QtMainThread::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace talkwren
