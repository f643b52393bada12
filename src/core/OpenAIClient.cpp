// The request frame shared by OpenAI, Groq and Meta Muse, and the sender every provider but
// Gemini goes through.
#include "core/OpenAIClient.h"

#include "core/ProviderErrors.h"
#include "core/ProviderKey.h"
#include "core/ProviderReplies.h"

namespace talkwren {

HttpRequest OpenAIClient::request(std::string_view path, APIProvider provider, std::string_view key,
                                  const OpenAIConfiguration& config) const {
    config.validate();
    ProviderKey::check(key);
    const std::optional<std::string> base = session_.endpoints.requestBase(provider);
    if (!base) throw OpenAIError(OpenAIError::Kind::configuration);

    HttpRequest request{.method = HttpMethod::post, .url = *base + "/" + std::string(path), .headers = {}, .body = {}};
    request.headers.emplace_back("Authorization", "Bearer " + std::string(key));
    if (provider == APIProvider::openAI) {
        if (!config.organization.empty()) request.headers.emplace_back("OpenAI-Organization", config.organization);
        if (!config.project.empty()) request.headers.emplace_back("OpenAI-Project", config.project);
    }
    return request;
}

std::string OpenAIClient::send(const HttpRequest& request, APIProvider provider, const std::stop_token& stop) const {
    HttpResponse response = session_.transport.perform(request, stop);
    if (response.isSuccess()) return std::move(response.body);
    if (provider == APIProvider::openAI) throw OpenAIError::http(response.status);
    throw DraftingFailure::requestFailed(provider, response.status);
}

bool OpenAIClient::prepareConnection(APIProvider provider, const std::stop_token& stop) const {
    return session_.transport.prepare(session_.endpoints.origin(provider), stop);
}

std::string OpenAIClient::parseResponse(std::string_view body) { return ProviderReplies::openAIResponse(body); }

} // namespace talkwren
