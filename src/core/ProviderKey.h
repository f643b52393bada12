#pragma once

#include <string_view>

namespace talkwren::ProviderKey {

// Throws OpenAIError(missingKey) when the key is empty or holds any white space (line breaks
// included). A key is never trimmed: one that passes is sent byte for byte.
void check(std::string_view key);

} // namespace talkwren::ProviderKey
