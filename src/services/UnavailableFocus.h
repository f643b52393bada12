#pragma once

#include "core/DescribedError.h"

#include <string>

namespace talkwren {

// The frontmost application has no focused element this program can reach.
class UnavailableFocus : public DescribedError {
public:
    // `name` is the application's name as the user knows it.
    explicit UnavailableFocus(std::string name);

    const std::string& name() const noexcept { return name_; }

private:
    std::string name_;
};

} // namespace talkwren
