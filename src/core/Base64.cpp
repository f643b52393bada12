/*
 * Encodes bytes as padded Base64, turning three bytes into four characters and finishing a
 * remainder of one or two separately.
 */
#include "core/Base64.h"

#include <cstdint>

namespace talkwren::base64 {

std::string encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t index = 0;
    for (; index + 3 <= bytes.size(); index += 3) {
        // The uint8_t casts keep bytes above 127 from sign-extending over their neighbours.
        const std::uint32_t group = std::uint32_t(std::uint8_t(bytes[index])) << 16 |
                                    std::uint32_t(std::uint8_t(bytes[index + 1])) << 8 | std::uint8_t(bytes[index + 2]);
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += alphabet[group >> 6 & 63];
        text += alphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - index;
    if (rest == 0) return text;
    // Missing bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
    std::uint32_t group = std::uint32_t(std::uint8_t(bytes[index])) << 16;
    if (rest == 2) group |= std::uint32_t(std::uint8_t(bytes[index + 1])) << 8;
    text += alphabet[group >> 18 & 63];
    text += alphabet[group >> 12 & 63];
    text += rest == 2 ? alphabet[group >> 6 & 63] : '=';
    text += '=';
    return text;
}

} // namespace talkwren::base64
