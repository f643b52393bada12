#pragma once

#include "platform/SecureInput.h"

namespace talkwren {

// Secure keyboard entry as the test switches it.
class FakeSecureInput final : public SecureInput {
public:
    bool enabled = false;

    bool isEnabled() const override { return enabled; }
};

} // namespace talkwren
