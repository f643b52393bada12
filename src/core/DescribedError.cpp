#include "core/DescribedError.h"

#include <utility>

namespace talkwren {

DescribedError::DescribedError(std::string description) : description_(std::move(description)) {}

} // namespace talkwren
