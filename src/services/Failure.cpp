/*
 * Moves the message into the DescribedError base, whose errorDescription() backs message().
 */
#include "services/Failure.h"

#include <utility>

namespace talkwren {

Failure::Failure(Message message) : DescribedError(std::move(message)) {}

} // namespace talkwren
