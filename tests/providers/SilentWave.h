#pragma once

#include <cstdint>
#include <string>

namespace talkwren::testing {

// A WAV file of 8-bit mono PCM silence, which FFmpeg decodes without any codec work, at whatever rate
// its header claims.
inline std::string silentWave(std::uint32_t rate, std::uint32_t samples) {
    std::string file = "RIFF";
    auto append = [&file](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) file += char(value >> (8 * i) & 0xff);
    };
    append(36 + samples, 4);
    file += "WAVEfmt ";
    append(16, 4), append(1, 2), append(1, 2), append(rate, 4), append(rate, 4), append(1, 2), append(8, 2);
    file += "data";
    append(samples, 4);
    return file + std::string(samples, char(0x80));
}

} // namespace talkwren::testing
