#pragma once

#include "core/APIProvider.h"
#include "core/DraftingStyle.h"
#include "core/HttpTransport.h"
#include "core/OpenAIConfiguration.h"
#include "core/ProviderSession.h"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

struct DraftingConversation;

// The one client through which the program talks to every provider. Each call is synchronous and
// meant for a worker thread: it makes one round trip, and ends with OperationCancelled as soon as
// `stop` is requested (before sending, during the transfer or once the reply is in). Other
// failures are OpenAIError or DraftingFailure, whose descriptions are shown as they stand. The key
// is never logged, put into an error text or into a URL.
class OpenAIClient {
public:
    // The largest recording a provider accepts: 24 MiB.
    static constexpr std::size_t uploadLimit = 24 * 1024 * 1024;

    explicit OpenAIClient(ProviderSession session = {}) : session_(std::move(session)) {}

    // The transcript of one recording, trimmed and never empty. `audio` is the m4a file as
    // recorded, or for Meta Muse the WAV file MuseAudio makes of it. Anthropic transcribes on the
    // device and is refused here. The user's own server takes OpenAI's form at the base of
    // `config.server`, and no key when `key` is empty.
    std::string transcribe(std::string_view audio, APIProvider provider, std::string_view key,
                           const OpenAIConfiguration& config, const std::stop_token& stop) const;

    // The draft of a transcript in `style`, with the highlighted text as reference material when
    // there is some. The verbatim style returns the transcript untouched without any request.
    std::string generate(std::string_view transcript, std::optional<std::string_view> highlightedText,
                         DraftingStyle style, std::string_view customInstructions, APIProvider provider,
                         std::string_view key, const OpenAIConfiguration& config, const std::stop_token& stop) const;

    // The OpenAI models this key can draft with, as PromptModelCompatibility::promptModels orders
    // them. Only the organization and project of `config` are used.
    std::vector<std::string> promptModels(std::string_view key, const OpenAIConfiguration& config,
                                          const std::stop_token& stop) const;
    // Every model the user's own server lists, in its order, each once. Only the server of `config`
    // is used; `key` may be empty.
    std::vector<std::string> serverModels(std::string_view key, const OpenAIConfiguration& config,
                                          const std::stop_token& stop) const;

    // Opens the connection the provider's requests will use, ahead of them (for the user's own
    // server, at the address in `config`); no key or anything of the user's is sent. Whether it is
    // ready (a failure shows in the request that follows).
    bool prepareConnection(APIProvider provider, const OpenAIConfiguration& config, const std::stop_token& stop) const;

    // Reads an OpenAI Responses reply: the draft, or OpenAIError (incomplete, refusal, invalidResponse).
    static std::string parseResponse(std::string_view body);

private:
    static std::optional<std::string> serverBase(const OpenAIConfiguration& config);
    // An unsent request for `path` (relative to the provider's base, without a leading slash) of
    // OpenAI, Groq, Meta Muse or the user's own server, after validating `config` and checking the key.
    HttpRequest request(std::string_view path, APIProvider provider, std::string_view key,
                        const OpenAIConfiguration& config) const;
    // The same without validating the model ids and scope of `config`.
    HttpRequest unvalidatedRequest(std::string_view path, APIProvider provider, std::string_view key,
                                   const OpenAIConfiguration& config) const;
    std::string requestBase(APIProvider provider, const OpenAIConfiguration& config) const;
    // Who answers, as failure messages name it: the provider, or the user's server by its address.
    static std::string answerer(APIProvider provider, const OpenAIConfiguration& config);
    // The body of a 2xx reply; any other status is the provider's HTTP failure, naming `answerer`
    // (the provider's display name when empty).
    std::string send(const HttpRequest& request, APIProvider provider, const std::stop_token& stop,
                     std::string_view answerer = {}) const;

    std::string transcribeWithGemini(std::string_view audio, std::string_view key, const OpenAIConfiguration& config,
                                     const std::stop_token& stop) const;

    std::string draftWithResponses(const DraftingConversation& conversation, std::string_view key,
                                   const OpenAIConfiguration& config, const std::stop_token& stop) const;
    std::string draftWithChatCompletions(const DraftingConversation& conversation, APIProvider provider,
                                         std::string_view key, const OpenAIConfiguration& config,
                                         const std::stop_token& stop) const;
    std::string draftWithMessages(const DraftingConversation& conversation, std::string_view key,
                                  const OpenAIConfiguration& config, const std::stop_token& stop) const;
    std::string draftWithGemini(const DraftingConversation& conversation, std::string_view key,
                                const OpenAIConfiguration& config, const std::stop_token& stop) const;

    ProviderSession session_;
};

} // namespace talkwren
