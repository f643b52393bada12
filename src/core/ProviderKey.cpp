#include "core/ProviderKey.h"

#include "core/ProviderErrors.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace talkwren::ProviderKey {

namespace {

bool containsWhiteSpace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t index = 0; index < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, index, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) return true;
    }
    return false;
}

} // namespace

void check(std::string_view key) {
    if (key.empty() || containsWhiteSpace(key)) throw OpenAIError(OpenAIError::Kind::missingKey);
}

} // namespace talkwren::ProviderKey
