#pragma once

#include "platform/SpeechRecognizer.h"

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

namespace talkwren {

// Recognition of mono 16-bit samples at 16 kHz with an installed model: pocketsphinx, in a module
// of its own (src/speech) that PocketsphinxRecognizer loads at its first recognition.
class SpeechDecoder {
public:
    static constexpr int sampleRate = 16'000;

    struct Model {
        std::string acousticModel;
        std::string languageModel;
        std::string dictionary;
    };

    virtual ~SpeechDecoder() = default;

    // Checks for a stop between short pieces of the samples: noResult once one is requested.
    virtual SpeechRecognition recognize(const Model& model, std::span<const std::int16_t> samples,
                                        const std::stop_token& stop) = 0;
};

} // namespace talkwren

// The one function the speech module exports: its decoder, which lives as long as the module is loaded.
extern "C" talkwren::SpeechDecoder* talkwren_speech_decoder();
