/*
 * Renders the English text once, at construction, so what() can return stored characters.
 */
#include "core/DescribedError.h"

#include <utility>

namespace talkwren {

DescribedError::DescribedError(Message description)
    : description_(std::move(description)), english_(description_.english()) {}

} // namespace talkwren
