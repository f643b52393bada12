#pragma once

#include <exception>
#include <string>

namespace talkwren {

// Base of every error whose description is shown to the user as it stands.
// Whoever reports such an error shows `errorDescription()` unchanged.
class DescribedError : public std::exception {
public:
    explicit DescribedError(std::string description);

    const std::string& errorDescription() const noexcept { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string description_;
};

// Stored or received data that does not have the expected form.
class DecodingError : public DescribedError {
public:
    using DescribedError::DescribedError;
};

} // namespace talkwren
