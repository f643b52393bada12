#pragma once

#include "platform/KeyPoster.h"
#include "platform/MainThread.h"
#include "platform/linux/OwnInput.h"

#include <memory>

namespace talkwren {

namespace x11 {
class XDisplay;
}

// Types Ctrl+V with XTest into the focused window, which must belong to the given process. It
// waits, boundedly, until the user has let go of every modifier, which would otherwise turn the
// chord into another; while one stays held it posts nothing.
class XTestKeyPoster final : public KeyPoster {
public:
    // How long a held modifier may delay the paste.
    static constexpr double modifierReleaseWait = 0.5;

    XTestKeyPoster(std::shared_ptr<x11::XDisplay> display, std::shared_ptr<OwnInput> ownInput,
                   std::shared_ptr<const MainThread> clock);

    bool mayPost() const override;
    bool postPaste(ProcessID pid) override;

private:
    bool waitForModifierRelease() const;

    std::shared_ptr<x11::XDisplay> display_;
    std::shared_ptr<OwnInput> ownInput_;
    std::shared_ptr<const MainThread> clock_;
};

} // namespace talkwren
