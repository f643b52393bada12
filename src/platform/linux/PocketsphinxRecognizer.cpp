/*
 * Turns an audio file into text in two steps: the audio codecs module decodes it to mono samples,
 * then the speech module's decoder recognizes them with the English model. modelFor() gates this:
 * the availability checks and recognize() each ask it afresh, so model files that come or go while
 * the program runs are noticed. A stop during decoding comes back as noResult; a missing model, an
 * audio file error or a missing speech module as failed.
 */
#include "platform/linux/PocketsphinxRecognizer.h"

#include "core/AudioCodecsModule.h"
#include "core/Cancellation.h"

#include <cstdlib>
#include <filesystem>

namespace talkwren {

namespace {

// The language part of a locale name such as "en_GB.UTF-8".
std::string languageOf(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "en";
    // With no separator the search gives npos and substr keeps the whole name, so "en" stays "en".
    return locale.substr(0, locale.find_first_of("_.@-"));
}

bool isReadable(const std::string& path) {
    std::error_code error;
    // The error_code overload makes a failed lookup, as in a directory that may not be searched,
    // count as absent instead of throwing.
    return std::filesystem::exists(path, error);
}

} // namespace

std::string PocketsphinxRecognizer::currentLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, so the next one is asked.
        if (value && *value) return value;
    }
    return "C";
}

std::optional<PocketsphinxRecognizer::Model> PocketsphinxRecognizer::modelFor(const std::string& locale,
                                                                              const std::string& modelDirectory) {
    if (languageOf(locale) != "en") return std::nullopt;
    const std::string base = modelDirectory + "/en-us/";
    Model model{base + "en-us", base + "en-us.lm.bin", base + "cmudict-en-us.dict"};
    // A partly installed model counts as none, so the decoder is not handed a path that was absent
    // here.
    if (!isReadable(model.acousticModel) || !isReadable(model.languageModel) || !isReadable(model.dictionary)) {
        return std::nullopt;
    }
    return model;
}

PocketsphinxRecognizer::PocketsphinxRecognizer() : PocketsphinxRecognizer(currentLocale(), POCKETSPHINX_MODEL_DIR) {}

PocketsphinxRecognizer::PocketsphinxRecognizer(std::string locale, std::string modelDirectory, SharedModule& module)
    : locale_(std::move(locale)), modelDirectory_(std::move(modelDirectory)), module_(module) {}

SharedModule& PocketsphinxRecognizer::installedModule() {
    // Never destroyed: a recognition may still run on another thread as the program ends.
    static auto* const module = new SharedModule(SharedModule::installed(TALKWREN_SPEECH_MODULE));
    return *module;
}

bool PocketsphinxRecognizer::supportsOnDeviceRecognition() const {
    return modelFor(locale_, modelDirectory_).has_value();
}

bool PocketsphinxRecognizer::isAvailable() const { return supportsOnDeviceRecognition(); }

SpeechRecognition PocketsphinxRecognizer::recognize(const std::string& audioPath, std::stop_token stop) {
    const auto model = modelFor(locale_, modelDirectory_);
    if (!model) return {SpeechRecognition::Outcome::failed, {}};
    std::vector<std::int16_t> samples;
    try {
        samples = AudioCodecsModule::installed().decodeMono(audioPath, SpeechDecoder::sampleRate, stop);
    } catch (const OperationCancelled&) {
        return {SpeechRecognition::Outcome::noResult, {}};
    } catch (const AudioFileError&) {
        return {SpeechRecognition::Outcome::failed, {}};
    }
    try {
        // decltype takes only the declared type and does not use the symbol, so this line needs no
        // link to the module. The cast is unchecked: the module must be built with the same
        // declaration.
        const auto decoder =
            reinterpret_cast<decltype(&talkwren_speech_decoder)>(module_.function("talkwren_speech_decoder"));
        return decoder()->recognize(*model, samples, stop);
    } catch (const ModuleMissing&) {
        return {SpeechRecognition::Outcome::failed, {}};
    }
}

} // namespace talkwren
