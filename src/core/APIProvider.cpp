#include "core/APIProvider.h"

#include "core/Translatable.h"

namespace talkwren {

namespace {

struct ProviderFacts {
    std::string_view rawValue;
    std::string_view displayName;
    std::string_view transcriptionModel;
    std::string_view defaultModel;
};

// Indexed by APIProvider::Value.
constexpr std::array<ProviderFacts, 6> facts{{
    {"OpenAI", "OpenAI", "gpt-transcribe", "gpt-5.4-mini"},
    {"Gemini", "Google Gemini", "gemini-3.5-flash-lite", "gemini-3.5-flash-lite"},
    {"Groq", "Groq Whisper", "whisper-large-v3-turbo", "openai/gpt-oss-120b"},
    {"Meta Muse", "Meta Muse", "muse-voice-transcribe-1.0", "muse-spark-1.3"},
    // Anthropic recordings are transcribed on the device; the model text is only a label.
    {"Anthropic", "Anthropic", "apple-on-device", "claude-sonnet-5-5"},
    // The user's own server knows its models; the speech model's OpenAI name is the one such servers
    // most often answer to, and a drafting model is chosen from the server's list.
    {"Local server", "Local server (OpenAI-compatible)", "whisper-1", ""},
}};

} // namespace

const std::array<APIProvider, 6> APIProvider::allCases{openAI, gemini, groq, meta, anthropic, localServer};

std::optional<APIProvider> APIProvider::fromRawValue(std::string_view rawValue) {
    for (APIProvider provider : allCases) {
        if (provider.rawValue() == rawValue) return provider;
    }
    return std::nullopt;
}

std::string_view APIProvider::rawValue() const { return facts[value_].rawValue; }
std::string_view APIProvider::displayName() const { return facts[value_].displayName; }
std::string_view APIProvider::transcriptionModel() const { return facts[value_].transcriptionModel; }
std::string_view APIProvider::defaultModel() const { return facts[value_].defaultModel; }

bool APIProvider::requiresKey() const { return value_ != localServer; }

std::string_view APIProvider::dataHandlingTemplate() const {
    if (value_ == localServer) {
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "Your server at %1 receives your recording for transcription and the transcript for "
                                 "drafting. No other service receives them.");
    }
    if (value_ == anthropic) {
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "Apple transcribes on this Mac. %1 receives the transcript for drafting.");
    }
    return QT_TRANSLATE_NOOP("talkwren::Message",
                             "%1 receives your recording for transcription and the transcript for drafting.");
}

std::string APIProvider::dataHandling(std::string_view receiver) const {
    std::string text(dataHandlingTemplate());
    return text.replace(text.find("%1"), 2, receiver.empty() ? displayName() : receiver);
}

} // namespace talkwren
