#pragma once

#include "core/APIProvider.h"

#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// Where each provider's API lives: one origin (scheme, host and optional port) per provider. The
// path parts are fixed here; only the origins vary, so tests can point every provider at a
// stand-in on the loopback interface. The program itself always uses `standard()`.
struct ProviderEndpoints {
    std::string openAI;
    std::string gemini;
    std::string groq;
    std::string meta;
    std::string anthropic;

    // The providers' public HTTPS endpoints.
    static ProviderEndpoints standard();
    // Every provider at the same origin, for example "http://127.0.0.1:8080".
    static ProviderEndpoints allAt(std::string_view origin);

    // The scheme, host and port the provider's transcription and drafting requests go to; absent for
    // the user's own server, whose address is in the request's configuration.
    std::optional<std::string> origin(APIProvider provider) const;
    // The base that request paths of OpenAI, Groq and Meta Muse are relative to, without a trailing
    // slash; absent for Gemini and Anthropic, whose requests have forms of their own, and for the
    // user's own server, whose base is in the request's configuration.
    std::optional<std::string> requestBase(APIProvider provider) const;
    // Gemini's content generation for a model id already checked against the model pattern.
    std::string geminiGenerateContent(std::string_view model) const;
    std::string anthropicMessages() const;
};

} // namespace talkwren
