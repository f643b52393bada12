#pragma once

#include <string>
#include <string_view>

namespace talkwren::base64 {

// Standard Base64 with padding and without line breaks.
std::string encode(std::string_view bytes);

} // namespace talkwren::base64
