// Drafting: OpenAI's Responses form, the chat-completions form of Groq, Meta Muse and the user's own
// server, Anthropic's Messages form and Gemini's content request.
#include "core/DraftingConversation.h"
#include "core/GeminiClient.h"
#include "core/JsonReading.h"
#include "core/OpenAIClient.h"
#include "core/ProviderErrors.h"
#include "core/ProviderKey.h"
#include "core/ProviderReplies.h"
#include "core/Unicode.h"

namespace talkwren {

namespace {

using Json = nlohmann::json;

// One ceiling for the three forms written out in this namespace's callers, which send it under
// different names: max_output_tokens, max_completion_tokens or max_tokens. The Gemini request
// carries no limit from here.
constexpr int maximumOutputTokens = 4096;

Json message(std::string_view role, std::string_view content) {
    Json message = Json::object();
    message["role"] = role;
    message["content"] = content;
    return message;
}

// Keeps the order of the conversation and gives each text its own "user" message. The instructions
// are left out on purpose, because each form places them differently: a separate member for OpenAI
// and Anthropic, a leading system message for chat completions.
Json userMessages(const DraftingConversation& conversation) {
    Json messages = Json::array();
    for (const std::string& content : conversation.userMessages) messages.push_back(message("user", content));
    return messages;
}

// Taking a Json by value lets callers pass a braced list. nlohmann turns a list whose elements are
// all pairs starting with a string into an object, so {{"model", m}, {"store", false}} becomes an
// object with two members, not an array.
std::string jsonBody(Json body) { return json::write(body); }

// The servers people run themselves know the output limit by its older name; the hosted providers
// by the newer one.
std::string_view outputLimitMember(APIProvider provider) {
    return provider == APIProvider::localServer ? "max_tokens" : "max_completion_tokens";
}

} // namespace

std::string OpenAIClient::generate(std::string_view transcript, std::optional<std::string_view> highlightedText,
                                   DraftingStyle style, std::string_view customInstructions, APIProvider provider,
                                   std::string_view key, const OpenAIConfiguration& config,
                                   const std::stop_token& stop) const {
    // Trimming serves only this test. A transcript of nothing but spaces is refused, even in the
    // verbatim style, while any other goes on with its outer whitespace intact.
    if (unicode::trimmed(transcript).empty()) throw OpenAIError(OpenAIError::Kind::noSpeech);
    // Returns before the key or the configuration is looked at, so this style works without
    // either.
    if (style == DraftingStyle::verbatim) return std::string(transcript);

    // Built once for whichever provider answers; the methods below only lay the same instructions
    // and user messages out in their own form.
    const DraftingConversation conversation =
        DraftingConversation::make(transcript, highlightedText, style, customInstructions, provider);
    switch (provider) {
    case APIProvider::openAI: return draftWithResponses(conversation, key, config, stop);
    case APIProvider::groq:
    case APIProvider::meta:
    case APIProvider::localServer: return draftWithChatCompletions(conversation, provider, key, config, stop);
    case APIProvider::anthropic: return draftWithMessages(conversation, key, config, stop);
    case APIProvider::gemini: return draftWithGemini(conversation, key, config, stop);
    }
    // Reached only if the provider holds a value that none of the cases names.
    throw OpenAIError(OpenAIError::Kind::configuration);
}

std::string OpenAIClient::draftWithResponses(const DraftingConversation& conversation, std::string_view key,
                                             const OpenAIConfiguration& config, const std::stop_token& stop) const {
    // Configuration and key are checked in this call, so a bad one throws before the body is
    // built.
    HttpRequest request = this->request("responses", APIProvider::openAI, key, config);
    request.headers.emplace_back("Content-Type", "application/json");
    // The Responses form takes the instructions beside the input. "store" set to false asks OpenAI
    // not to keep the response for later retrieval.
    request.body = jsonBody({
        {"model", config.promptModel},
        {"instructions", conversation.instructions},
        {"input", userMessages(conversation)},
        {"store", false},
        {"max_output_tokens", maximumOutputTokens},
    });
    return parseResponse(send(request, APIProvider::openAI, stop));
}

std::string OpenAIClient::draftWithChatCompletions(const DraftingConversation& conversation, APIProvider provider,
                                                   std::string_view key, const OpenAIConfiguration& config,
                                                   const std::stop_token& stop) const {
    HttpRequest request = this->request("chat/completions", provider, key, config);
    request.headers.emplace_back("Content-Type", "application/json");
    // The system message has to come first, so the array starts with it and the user messages
    // follow in order: two of them give system, user, user.
    Json messages = Json::array({message("system", conversation.instructions)});
    for (Json& user : userMessages(conversation)) messages.push_back(std::move(user));
    request.body = jsonBody({
        {"model", config.promptModel},
        {"messages", std::move(messages)},
        {outputLimitMember(provider), maximumOutputTokens},
    });
    // Used twice: by send for a failed status and by the reply reader for a body it can't use, so
    // both errors name the same answerer.
    const std::string name = answerer(provider, config);
    return ProviderReplies::chatCompletion(name, send(request, provider, stop, name));
}

std::string OpenAIClient::draftWithMessages(const DraftingConversation& conversation, std::string_view key,
                                            const OpenAIConfiguration& config, const std::stop_token& stop) const {
    // Anthropic's request is built here rather than by the shared frame: its own headers, and the
    // configuration is not validated.
    ProviderKey::check(key);
    // The key travels in x-api-key instead of an Authorization header. The Messages form has no
    // system role among its messages, hence the separate "system" member, and it requires
    // max_tokens.
    const HttpRequest request{
        .method = HttpMethod::post,
        .url = session_.endpoints.anthropicMessages(),
        .headers = {{"x-api-key", std::string(key)},
                    {"anthropic-version", "2023-06-01"},
                    {"Content-Type", "application/json"}},
        .body = jsonBody({
            {"model", config.promptModel},
            {"system", conversation.instructions},
            {"messages", userMessages(conversation)},
            {"max_tokens", maximumOutputTokens},
        }),
    };
    return ProviderReplies::anthropicMessage(send(request, APIProvider::anthropic, stop));
}

std::string OpenAIClient::draftWithGemini(const DraftingConversation& conversation, std::string_view key,
                                          const OpenAIConfiguration& config, const std::stop_token& stop) const {
    // GeminiClient builds and sends this request itself, so neither the shared frame nor send
    // takes part. The flag and the choice of promptModel are what set drafting apart from
    // transcribeWithGemini.
    GeminiClient::Request request{
        .instructions = conversation.instructions,
        .parts = {},
        .model = config.promptModel,
        .key = key,
        .transcription = false,
    };
    // Every user message becomes a text part of the one request, in order.
    for (const std::string& content : conversation.userMessages) {
        Json part = Json::object();
        part["text"] = content;
        request.parts.push_back(std::move(part));
    }
    return GeminiClient::generate(std::move(request), session_, stop);
}

} // namespace talkwren
