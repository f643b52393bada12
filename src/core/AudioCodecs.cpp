/*
 * Gathers the pieces a decoder hands over into one vector, in order; if decoding throws, the
 * samples gathered so far are discarded.
 */
#include "core/AudioCodecs.h"

namespace talkwren {

std::vector<std::int16_t> AudioCodecs::decodeMono(const std::filesystem::path& file, int sampleRate,
                                                  const std::stop_token& stop) {
    std::vector<std::int16_t> samples;
    openMono(file, sampleRate)->decode(stop, [&samples](std::span<const std::int16_t> piece) {
        samples.insert(samples.end(), piece.begin(), piece.end());
    });
    return samples;
}

} // namespace talkwren
