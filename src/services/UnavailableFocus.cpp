#include "services/UnavailableFocus.h"

#include <utility>

namespace talkwren {

UnavailableFocus::UnavailableFocus(std::string name)
    : DescribedError("Focused field is unavailable in " + name), name_(std::move(name)) {}

} // namespace talkwren
