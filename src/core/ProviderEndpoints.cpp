#include "core/ProviderEndpoints.h"

namespace talkwren {

ProviderEndpoints ProviderEndpoints::standard() {
    return {
        .openAI = "https://api.openai.com",
        .gemini = "https://generativelanguage.googleapis.com",
        .groq = "https://api.groq.com",
        .meta = "https://api.muse.meta.com",
        .anthropic = "https://api.anthropic.com",
    };
}

ProviderEndpoints ProviderEndpoints::allAt(std::string_view origin) {
    const std::string at(origin);
    return {.openAI = at, .gemini = at, .groq = at, .meta = at, .anthropic = at};
}

std::optional<std::string> ProviderEndpoints::origin(APIProvider provider) const {
    switch (provider) {
    case APIProvider::openAI: return openAI;
    case APIProvider::gemini: return gemini;
    case APIProvider::groq: return groq;
    case APIProvider::meta: return meta;
    case APIProvider::anthropic: return anthropic;
    // The user's own server is named by the configuration, not here.
    case APIProvider::localServer: return std::nullopt;
    }
    // Reached only for a value outside the enumerators. Without a default label, compilers can
    // warn when a new provider is left out of the switch.
    return std::nullopt;
}

std::optional<std::string> ProviderEndpoints::requestBase(APIProvider provider) const {
    switch (provider) {
    case APIProvider::openAI: return openAI + "/v1";
    // Groq's OpenAI-compatible interface sits below an extra path segment, unlike the other two
    // bases.
    case APIProvider::groq: return groq + "/openai/v1";
    case APIProvider::meta: return meta + "/v1";
    case APIProvider::gemini:
    case APIProvider::anthropic:
    case APIProvider::localServer: return std::nullopt;
    }
    return std::nullopt;
}

std::string ProviderEndpoints::geminiGenerateContent(std::string_view model) const {
    // The model id is inserted without escaping, so a slash or question mark in it would change
    // the address.
    return gemini + "/v1beta/models/" + std::string(model) + ":generateContent";
}

std::string ProviderEndpoints::anthropicMessages() const { return anthropic + "/v1/messages"; }

} // namespace talkwren
