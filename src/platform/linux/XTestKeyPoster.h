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

// Types Ctrl+V with XTest into the focused window, which must belong to the given process. While
// the user holds any modifier, which would turn the chord into another, it posts nothing.
class XTestKeyPoster final : public KeyPoster {
public:
    XTestKeyPoster(std::shared_ptr<x11::XDisplay> display, std::shared_ptr<OwnInput> ownInput,
                   std::shared_ptr<const MainThread> clock);

    bool mayPost() const override;
    bool modifiersHeld() const override;
    bool postPaste(ProcessID pid) override;

private:
    std::shared_ptr<x11::XDisplay> display_;
    std::shared_ptr<OwnInput> ownInput_;
    std::shared_ptr<const MainThread> clock_;
    // Whether the server has XTest, asked once: the answer holds for the connection's life, and a
    // paste asks before each of its steps.
    mutable std::optional<bool> hasXTest_;
};

} // namespace talkwren
