#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace talkwren {

// The toggle command on the session bus, for desktops that bind a shortcut, a mouse button or a pedal
// to a D-Bus call: method Toggle of interface io.talkwren.Talkwren, at object /io/talkwren/Talkwren of
// the name io.talkwren.Talkwren, which the running Talkwren alone owns.
class ToggleService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.talkwren.Talkwren")
public:
    explicit ToggleService(std::function<void()> toggle);
    ~ToggleService() override;
    ToggleService(const ToggleService&) = delete;
    ToggleService& operator=(const ToggleService&) = delete;

    // Takes the name and offers the method; why it could not, in words for the session log.
    std::optional<QString> publish();

public slots:
    // Named as the bus shows it.
    Q_SCRIPTABLE void Toggle();

private:
    std::function<void()> toggle_;
    bool published_ = false;
};

} // namespace talkwren
