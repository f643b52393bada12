#include "core/AudioCodecsModule.h"

#include "core/Translatable.h"

#include <dlfcn.h>

#include <system_error>

namespace talkwren {

namespace {

// Where the installed program finds the module: its library directory, relative to the program's own.
std::filesystem::path installedModule() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path beside = program.parent_path() / TALKWREN_CODECS_FROM_BINDIR / TALKWREN_CODECS_MODULE;
    // A bare name has the dynamic loader search the program's run path, which the build tree sets.
    return !error && std::filesystem::exists(beside, error) ? beside : TALKWREN_CODECS_MODULE;
}

} // namespace

AudioCodecsMissing::AudioCodecsMissing(const std::string& reason)
    : AudioFileError("Talkwren's audio codecs could not be loaded: " + reason),
      description_(QT_TRANSLATE_NOOP("talkwren::Message",
                                     "Talkwren's audio codecs could not be loaded (%1). Reinstall Talkwren."),
                   {reason}) {}

AudioCodecsModule& AudioCodecsModule::installed() {
    // Never unloaded: a writer or decoder may be ended by a static's destructor after this one's.
    static auto* const module = new AudioCodecsModule(installedModule());
    return *module;
}

AudioCodecsModule::AudioCodecsModule(std::filesystem::path module) : module_(std::move(module)) {}

AudioCodecsModule::~AudioCodecsModule() = default;

void AudioCodecsModule::Closer::operator()(void* handle) const { dlclose(handle); }

std::unique_ptr<AudioCodecs::MonoDecoder> AudioCodecsModule::openMono(const std::filesystem::path& file,
                                                                      int sampleRate) {
    return loaded().openMono(file, sampleRate);
}

std::unique_ptr<AudioCodecs::Writer> AudioCodecsModule::createAacFile(const std::string& path) {
    return loaded().createAacFile(path);
}

AudioCodecs& AudioCodecsModule::loaded() {
    const std::lock_guard lock(mutex_);
    if (codecs_) return *codecs_;
    std::unique_ptr<void, Closer> handle(dlopen(module_.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) throw AudioCodecsMissing(dlerror());
    const auto factory =
        reinterpret_cast<decltype(&talkwren_audio_codecs)>(dlsym(handle.get(), "talkwren_audio_codecs"));
    if (!factory) throw AudioCodecsMissing(dlerror());
    codecs_ = factory();
    handle_ = std::move(handle);
    return *codecs_;
}

} // namespace talkwren
