#include "platform/linux/PocketsphinxRecognizer.h"

#include "core/AudioCodecsModule.h"
#include "core/Cancellation.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace talkwren {

namespace {

constexpr int modelSampleRate = 16'000;
// A quarter of a second between checks for a stop.
constexpr std::size_t pieceSamples = modelSampleRate / 4;

// The language part of a locale name such as "en_GB.UTF-8".
std::string languageOf(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "en";
    return locale.substr(0, locale.find_first_of("_.@-"));
}

struct DecoderFreer {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
struct ConfigurationFreer {
    void operator()(cmd_ln_t* configuration) const { cmd_ln_free_r(configuration); }
};

bool isReadable(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::string PocketsphinxRecognizer::currentLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

std::optional<PocketsphinxRecognizer::Model> PocketsphinxRecognizer::modelFor(const std::string& locale,
                                                                              const std::string& modelDirectory) {
    if (languageOf(locale) != "en") return std::nullopt;
    const std::string base = modelDirectory + "/en-us/";
    Model model{base + "en-us", base + "en-us.lm.bin", base + "cmudict-en-us.dict"};
    if (!isReadable(model.acousticModel) || !isReadable(model.languageModel) || !isReadable(model.dictionary)) {
        return std::nullopt;
    }
    return model;
}

PocketsphinxRecognizer::PocketsphinxRecognizer() : PocketsphinxRecognizer(currentLocale(), POCKETSPHINX_MODEL_DIR) {}

PocketsphinxRecognizer::PocketsphinxRecognizer(std::string locale, std::string modelDirectory)
    : locale_(std::move(locale)), modelDirectory_(std::move(modelDirectory)) {}

bool PocketsphinxRecognizer::supportsOnDeviceRecognition() const {
    return modelFor(locale_, modelDirectory_).has_value();
}

bool PocketsphinxRecognizer::isAvailable() const { return supportsOnDeviceRecognition(); }

SpeechRecognition PocketsphinxRecognizer::recognize(const std::string& audioPath, std::stop_token stop) {
    const auto model = modelFor(locale_, modelDirectory_);
    if (!model) return {SpeechRecognition::Outcome::failed, {}};
    std::vector<std::int16_t> samples;
    try {
        samples = AudioCodecsModule::installed().decodeMono(audioPath, modelSampleRate, stop);
    } catch (const OperationCancelled&) {
        return {SpeechRecognition::Outcome::noResult, {}};
    } catch (const AudioFileError&) {
        return {SpeechRecognition::Outcome::failed, {}};
    }
    const std::unique_ptr<cmd_ln_t, ConfigurationFreer> configuration(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model->acousticModel.c_str(), "-lm", model->languageModel.c_str(),
                    "-dict", model->dictionary.c_str(), "-logfn", "/dev/null", nullptr));
    if (!configuration) return {SpeechRecognition::Outcome::failed, {}};
    const std::unique_ptr<ps_decoder_t, DecoderFreer> decoder(ps_init(configuration.get()));
    if (!decoder || ps_start_utt(decoder.get()) < 0) return {SpeechRecognition::Outcome::failed, {}};
    for (std::size_t start = 0; start < samples.size(); start += pieceSamples) {
        if (stop.stop_requested()) return {SpeechRecognition::Outcome::noResult, {}};
        const std::size_t count = std::min(pieceSamples, samples.size() - start);
        if (ps_process_raw(decoder.get(), samples.data() + start, count, FALSE, FALSE) < 0) {
            return {SpeechRecognition::Outcome::failed, {}};
        }
    }
    if (ps_end_utt(decoder.get()) < 0) return {SpeechRecognition::Outcome::failed, {}};
    if (stop.stop_requested()) return {SpeechRecognition::Outcome::noResult, {}};
    const char* hypothesis = ps_get_hyp(decoder.get(), nullptr);
    return {SpeechRecognition::Outcome::recognized, hypothesis ? hypothesis : ""};
}

} // namespace talkwren
