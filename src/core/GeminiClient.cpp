/*
 * Sends one generateContent request and returns the text of the reply. The key and the model are
 * checked first, then the request is built and sent, and the body of the reply is read only after
 * a success status. The transcription flag is used twice, to shape the request and to read the
 * reply, and both uses must agree.
 */
#include "core/GeminiClient.h"

#include "core/JsonReading.h"
#include "core/ProviderErrors.h"
#include "core/ProviderKey.h"
#include "core/ProviderReplies.h"
#include "core/Unicode.h"

namespace talkwren {

namespace {

using Json = nlohmann::json;

// A letter, digit, '_' or '-' first, then also dots: no slash, colon or space can reach the URL.
constexpr std::string_view modelPattern = "^[A-Za-z0-9_-][A-Za-z0-9._-]*$";

Json generationConfig(bool transcription) {
    // Only drafting sets an output limit; transcription instead asks for a JSON object with a
    // required "text" string.
    if (!transcription) return {{"maxOutputTokens", 4096}};
    return {
        {"responseMimeType", "application/json"},
        {"responseSchema",
         {{"type", "OBJECT"}, {"properties", {{"text", {{"type", "STRING"}}}}}, {"required", Json::array({"text"})}}},
    };
}

std::string body(GeminiClient::Request& request) {
    Json text = Json::object();
    text["text"] = request.instructions;
    Json content = Json::object();
    content["role"] = "user";
    // Moves the parts out of the caller's request, so this can run only once for each request; the
    // other fields stay usable.
    content["parts"] = std::move(request.parts);
    Json body = Json::object();
    body["systemInstruction"] = {{"parts", Json::array({text})}};
    body["contents"] = Json::array({content});
    body["generationConfig"] = generationConfig(request.transcription);
    return json::write(body);
}

} // namespace

std::string GeminiClient::generate(Request request, const ProviderSession& session, const std::stop_token& stop) {
    ProviderKey::check(request.key);
    // Must come before the URL is built, since the model becomes part of it: "models/abc" is
    // refused for its slash.
    if (!unicode::matchesWhole(modelPattern, request.model)) throw DraftingFailure::geminiModelInvalid();

    const HttpResponse response = session.transport.perform(
        {
            .method = HttpMethod::post,
            .url = session.endpoints.geminiGenerateContent(request.model),
            .headers = {{"x-goog-api-key", std::string(request.key)}, {"Content-Type", "application/json"}},
            .body = body(request),
        },
        stop);
    if (!response.isSuccess()) throw DraftingFailure::geminiRequestFailed(response.status);
    return ProviderReplies::geminiContent(response.body, request.transcription);
}

} // namespace talkwren
