/*
 * Reports a key containing white space as missing, exactly like an empty one, without altering it.
 */
#include "core/ProviderKey.h"

#include "core/ProviderErrors.h"
#include "core/Unicode.h"

namespace talkwren::ProviderKey {

void check(std::string_view key) {
    if (key.empty() || unicode::containsWhiteSpace(key)) throw OpenAIError(OpenAIError::Kind::missingKey);
}

} // namespace talkwren::ProviderKey
