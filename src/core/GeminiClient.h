#pragma once

#include "core/ProviderSession.h"

#include <nlohmann/json.hpp>

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// One generateContent request to Gemini, for drafting (plain text back) or transcription (a JSON
// object with the transcript in "text" back). Gemini has its own URL, key header, request and
// reply shapes; it shares only the session of the other providers' client.
class GeminiClient {
public:
    struct Request {
        std::string_view instructions;
        // The user content parts, sent unchanged: text parts or inline-data parts.
        std::vector<nlohmann::json> parts;
        // Without any "models/" prefix.
        std::string_view model;
        std::string_view key;
        bool transcription = false;
    };

    // The reply's text, trimmed and never empty. Throws OpenAIError, DraftingFailure or
    // OperationCancelled. Nothing is sent unless the key and the model id are usable.
    static std::string generate(Request request, const ProviderSession& session, const std::stop_token& stop);
};

} // namespace talkwren
