#pragma once

#include "core/DescribedError.h"

#include <string>

namespace talkwren {

// The application's own error: one message, shown to the user as it stands.
class Failure : public DescribedError {
public:
    explicit Failure(Message message);

    const std::string& message() const noexcept { return errorDescription(); }
};

} // namespace talkwren
