#pragma once

#include "platform/KeyPoster.h"
#include "platform/MainThread.h"
#include "platform/linux/OwnInput.h"

#include <memory>
#include <optional>

namespace talkwren {

namespace x11 {
class XDisplay;
}

// Types Ctrl+V with XTest into the focused window, which must be the captured window of the given
// process, active and holding the input focus. While the user holds any modifier, which would turn
// the chord into another, it posts nothing. The V is the key that types v in the keyboard's active
// group, so that every layout gets the paste and no other key.
class XTestKeyPoster final : public KeyPoster {
public:
    XTestKeyPoster(std::shared_ptr<x11::XDisplay> display, std::shared_ptr<OwnInput> ownInput,
                   std::shared_ptr<const MainThread> clock);

    bool mayPost() const override;
    bool modifiersHeld() const override;
    std::optional<std::uint32_t> keyWindow(ProcessID pid) const override;
    // Watches XInput2 raw presses of every device on a connection of its own.
    std::unique_ptr<PressWatch> watchPresses() override;
    PasteKeyOutcome postPaste(ProcessID pid, std::uint32_t window, PressWatch& since) override;

private:
    bool postChord();

    std::shared_ptr<x11::XDisplay> display_;
    std::shared_ptr<OwnInput> ownInput_;
    std::shared_ptr<const MainThread> clock_;
    // Whether the server has XTest, asked once: the answer holds for the connection's life, and a
    // paste asks before each of its steps.
    mutable std::optional<bool> hasXTest_;
    // The press watches' own connection between pastes, selecting nothing.
    std::shared_ptr<std::shared_ptr<x11::XDisplay>> spareWatchConnection_ =
        std::make_shared<std::shared_ptr<x11::XDisplay>>();
};

} // namespace talkwren
