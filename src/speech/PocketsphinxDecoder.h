#pragma once

#include "platform/linux/SpeechDecoder.h"

namespace talkwren {

// pocketsphinx, fed the samples in quarter seconds.
class PocketsphinxDecoder final : public SpeechDecoder {
public:
    SpeechRecognition recognize(const Model& model, std::span<const std::int16_t> samples,
                                const std::stop_token& stop) override;
};

} // namespace talkwren
