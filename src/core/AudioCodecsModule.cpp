/*
 * Forwards each open or create call to the codecs of a separately loaded module. loaded() looks up
 * the module's exported function by name and calls it on every request, and a failed load surfaces
 * as AudioCodecsMissing, which carries a plain text and a translatable one.
 */
#include "core/AudioCodecsModule.h"

#include "core/Translatable.h"

namespace talkwren {

AudioCodecsMissing::AudioCodecsMissing(const std::string& reason)
    : AudioFileError("Talkwren's audio codecs could not be loaded: " + reason),
      description_(QT_TRANSLATE_NOOP("talkwren::Message",
                                     "Talkwren's audio codecs could not be loaded (%1). Reinstall Talkwren."),
                   {reason}) {}

AudioCodecsModule& AudioCodecsModule::installed() {
    // Never destroyed: a decode may still run on another thread as the program ends.
    static auto* const module = new AudioCodecsModule(SharedModule::installed(TALKWREN_CODECS_MODULE));
    return *module;
}

AudioCodecsModule::AudioCodecsModule(std::filesystem::path module) : module_(std::move(module)) {}

std::unique_ptr<AudioCodecs::MonoDecoder> AudioCodecsModule::openMono(const std::filesystem::path& file,
                                                                      int sampleRate) {
    return loaded().openMono(file, sampleRate);
}

std::unique_ptr<AudioCodecs::Writer> AudioCodecsModule::createAacFile(const std::string& path) {
    return loaded().createAacFile(path);
}

AudioCodecs& AudioCodecsModule::loaded() {
    try {
        // The cast takes its type from the declaration in AudioCodecs.h; the compiler cannot check
        // the module's function against it, so both must be built from the same interface.
        return *reinterpret_cast<decltype(&talkwren_audio_codecs)>(module_.function("talkwren_audio_codecs"))();
    } catch (const ModuleMissing& missing) {
        throw AudioCodecsMissing(missing.what());
    }
}

} // namespace talkwren
