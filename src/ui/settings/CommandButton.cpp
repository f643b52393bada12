#include "ui/settings/CommandButton.h"

#include <QPushButton>

#include <functional>

namespace talkwren {

QPushButton* commandButton(const QString& title, SessionControls& session, void (SessionControls::*command)()) {
    auto* button = new QPushButton(title);
    // Not (session.*command)(): GCC's sanitizer instrumentation of that form reads the object from a
    // register it sets only when the member is virtual.
    QObject::connect(button, &QPushButton::clicked, button, [&session, command] { std::invoke(command, session); });
    return button;
}

} // namespace talkwren
