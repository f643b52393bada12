#include "services/Failure.h"

#include <utility>

namespace talkwren {

Failure::Failure(std::string message) : DescribedError(std::move(message)) {}

} // namespace talkwren
