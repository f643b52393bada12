#pragma once

#include "core/Message.h"

#include <exception>
#include <string>

namespace talkwren {

// Base of every error whose description is shown to the user as it stands.
// Whoever reports such an error shows `description()` (translated) or `errorDescription()` (its
// English text) unchanged.
class DescribedError : public std::exception {
public:
    explicit DescribedError(Message description);

    const Message& description() const noexcept { return description_; }
    const std::string& errorDescription() const noexcept { return english_; }
    const char* what() const noexcept override { return english_.c_str(); }

private:
    Message description_;
    std::string english_;
};

// Stored or received data that does not have the expected form.
class DecodingError : public DescribedError {
public:
    using DescribedError::DescribedError;
};

} // namespace talkwren
