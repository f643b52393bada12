#pragma once

#include "platform/SecureInput.h"
#include "platform/linux/OwnInput.h"

#include <memory>

namespace talkwren {

namespace x11 {
class XDisplay;
}

// Another client holds an active keyboard grab, as password prompts and screen lockers do. The
// check never takes the keyboard itself: it asks for a grab dated in the future, which the server
// refuses as an invalid time unless another client's grab comes first. This program's own
// shortcut grab is not counted, since it hides any other.
class X11SecureInput final : public SecureInput {
public:
    X11SecureInput(std::shared_ptr<x11::XDisplay> display, std::shared_ptr<const OwnInput> ownInput);
    ~X11SecureInput() override;

    bool isEnabled() const override;

private:
    std::optional<unsigned long> serverTime() const;

    std::shared_ptr<x11::XDisplay> display_;
    std::shared_ptr<const OwnInput> ownInput_;
    // An unmapped window of this program's own, to read the server's time from.
    unsigned long clock_ = 0;
};

} // namespace talkwren
