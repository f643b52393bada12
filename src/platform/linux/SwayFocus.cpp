/*
 * Asks sway for a new tree on each focus question, keeping no copy, and filters the subscribed
 * window events so that the callback runs for focus changes alone; destruction or an empty
 * callback ends the subscription.
 */
#include "platform/linux/SwayFocus.h"

namespace talkwren {

SwayFocus::~SwayFocus() { client_->subscribe({}, nullptr); }

std::optional<CompositorFocus::Window> SwayFocus::focusedWindow() const {
    const auto answer = client_->ask(sway::getTree);
    return answer ? sway::focusedWindowOf(answer->payload) : std::nullopt;
}

void SwayFocus::setFocusChanged(std::function<void()> changed) {
    if (!changed) {
        client_->subscribe({}, nullptr);
        return;
    }
    client_->subscribe(QByteArrayLiteral("[\"window\"]"), [changed = std::move(changed)](const sway::Message& event) {
        if (event.type == sway::windowEvent && sway::isFocusChange(event.payload)) changed();
    });
}

} // namespace talkwren
