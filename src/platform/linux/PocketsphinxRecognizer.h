#pragma once

#include "core/SharedModule.h"
#include "platform/SpeechRecognizer.h"
#include "platform/linux/SpeechDecoder.h"

#include <optional>
#include <string>

namespace talkwren {

// On-device recognition with pocketsphinx. The only model Debian ships is US English, which serves
// every English locale; other languages have none, so recognition is not supported for them.
// Audio is decoded to 16 kHz mono and fed in short pieces, checking for a stop between them;
// pocketsphinx is loaded with the speech module at the first recognition, and a module that cannot
// be loaded fails it. There is no permission to ask on Linux.
class PocketsphinxRecognizer final : public SpeechRecognizer {
public:
    using Model = SpeechDecoder::Model;

    // The program's speech module, installed beside it.
    static SharedModule& installedModule();

    // The user's locale from $LC_ALL, $LC_MESSAGES or $LANG; "C" and "POSIX" count as English.
    static std::string currentLocale();
    // The installed model for a locale under `modelDirectory`; absent when there is none.
    static std::optional<Model> modelFor(const std::string& locale, const std::string& modelDirectory);

    PocketsphinxRecognizer();
    PocketsphinxRecognizer(std::string locale, std::string modelDirectory, SharedModule& module = installedModule());

    bool supportsOnDeviceRecognition() const override;
    SpeechAuthorization authorizationStatus() const override { return SpeechAuthorization::authorized; }
    SpeechAuthorization requestAuthorization() override { return SpeechAuthorization::authorized; }
    bool isAvailable() const override;
    SpeechRecognition recognize(const std::string& audioPath, std::stop_token stop) override;

private:
    std::string locale_;
    std::string modelDirectory_;
    SharedModule& module_;
};

} // namespace talkwren
