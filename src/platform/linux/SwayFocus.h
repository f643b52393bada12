#pragma once

#include "platform/linux/CompositorFocus.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <memory>

namespace talkwren {

// The focused window from sway's IPC (the i3 protocol on the socket named by SWAYSOCK): a query of
// the window tree for each question, bounded, and a subscription to window events for the reports.
class SwayFocus final : public QObject, public CompositorFocus {
    Q_OBJECT

public:
    // How long a query may wait for sway's answer; sway answers within milliseconds.
    static constexpr int answerBoundMilliseconds = 250;

    // The IPC of the sway session this program runs in; absent outside sway (no SWAYSOCK) or where
    // its socket does not answer.
    static std::unique_ptr<SwayFocus> open();
    explicit SwayFocus(QString socketPath);

    std::optional<Window> focusedWindow() const override;
    void setFocusChanged(std::function<void()> changed) override;

private:
    void subscribe();
    void readEvents();

    QString socketPath_;
    QLocalSocket events_;
    QByteArray pending_;
    std::function<void()> changed_;
};

} // namespace talkwren
