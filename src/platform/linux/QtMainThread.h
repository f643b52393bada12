#pragma once

#include "platform/MainThread.h"

#include <QObject>
#include <QPointer>

namespace talkwren {

// The main thread is the Qt event loop's thread. Timers are precise Qt timers, which also fire
// while menus are open and windows are resized; blocking work goes to a thread pool per lane.
// Made on the main thread once the application object exists.
class QtMainThread final : public MainThread {
public:
    QtMainThread();
    ~QtMainThread() override;

    void post(Task task) override;
    void runAfter(double seconds, Task task) override;
    [[nodiscard]] Timer runEvery(double interval, Task task) override;
    void runOnWorker(Lane lane, Task work) override;
    double now() const override;

private:
    // Owns the timers; tasks still pending when the scheduler goes away are dropped with it.
    QPointer<QObject> context_;
};

} // namespace talkwren
