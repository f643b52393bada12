/*
 * Turns recorded samples into text with pocketsphinx. A call sets up its own configuration and
 * decoder from the model's paths, feeds the samples piece by piece while watching for a stop, then
 * closes the utterance and reads the best guess. No state passes from one call to the next. The
 * exported function at the end hands out the one shared decoder object.
 */
#include "speech/PocketsphinxDecoder.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <memory>

namespace talkwren {

namespace {

// A quarter of a second between checks for a stop.
constexpr std::size_t pieceSamples = SpeechDecoder::sampleRate / 4;

struct DecoderFreer {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
struct ConfigurationFreer {
    void operator()(cmd_ln_t* configuration) const { cmd_ln_free_r(configuration); }
};

} // namespace

SpeechRecognition PocketsphinxDecoder::recognize(const Model& model, std::span<const std::int16_t> samples,
                                                 const std::stop_token& stop) {
    // Strict parsing (TRUE) makes an unknown option fail the call. The final nullptr ends the
    // option list.
    const std::unique_ptr<cmd_ln_t, ConfigurationFreer> configuration(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acousticModel.c_str(), "-lm", model.languageModel.c_str(),
                    "-dict", model.dictionary.c_str(), "-logfn", "/dev/null", nullptr));
    if (!configuration) return {SpeechRecognition::Outcome::failed, {}};
    // Declared after the configuration, so it is freed before it on each return path.
    const std::unique_ptr<ps_decoder_t, DecoderFreer> decoder(ps_init(configuration.get()));
    if (!decoder || ps_start_utt(decoder.get()) < 0) return {SpeechRecognition::Outcome::failed, {}};
    for (std::size_t start = 0; start < samples.size(); start += pieceSamples) {
        if (stop.stop_requested()) return {SpeechRecognition::Outcome::noResult, {}};
        const std::size_t count = std::min(pieceSamples, samples.size() - start);
        // The first FALSE runs the search as the samples arrive; the second says that a piece is
        // not the whole utterance.
        if (ps_process_raw(decoder.get(), samples.data() + start, count, FALSE, FALSE) < 0) {
            return {SpeechRecognition::Outcome::failed, {}};
        }
    }
    if (ps_end_utt(decoder.get()) < 0) return {SpeechRecognition::Outcome::failed, {}};
    if (stop.stop_requested()) return {SpeechRecognition::Outcome::noResult, {}};
    // Null when nothing was heard, as with no samples at all: that still counts as recognized,
    // with empty text.
    const char* hypothesis = ps_get_hyp(decoder.get(), nullptr);
    return {SpeechRecognition::Outcome::recognized, hypothesis ? hypothesis : ""};
}

} // namespace talkwren

// The C name stays unmangled and visible, so it can be looked up in a shared library. The caller
// must not delete the result.
extern "C" __attribute__((visibility("default"))) talkwren::SpeechDecoder* talkwren_speech_decoder() {
    static talkwren::PocketsphinxDecoder decoder;
    return &decoder;
}
