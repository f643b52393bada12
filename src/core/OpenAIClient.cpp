// The request frame shared by OpenAI, Groq, Meta Muse and the user's own server, and the sender
// every provider but Gemini goes through.
#include "core/OpenAIClient.h"

#include "core/ProviderErrors.h"
#include "core/ProviderKey.h"
#include "core/ProviderReplies.h"
#include "core/ServerAddress.h"

namespace talkwren {

// Runs the configuration's own check, then leaves the building to unvalidatedRequest, which can
// also be called without that check.
HttpRequest OpenAIClient::request(std::string_view path, APIProvider provider, std::string_view key,
                                  const OpenAIConfiguration& config) const {
    config.validate();
    return unvalidatedRequest(path, provider, key, config);
}

HttpRequest OpenAIClient::unvalidatedRequest(std::string_view path, APIProvider provider, std::string_view key,
                                             const OpenAIConfiguration& config) const {
    // A server that takes no key gets no Authorization header at all.
    if (provider.requiresKey() || !key.empty()) ProviderKey::check(key);
    // For the user's own server this parses the configured address, so an unusable one throws
    // before a request exists.
    const std::string base = requestBase(provider, config);

    HttpRequest request{.method = HttpMethod::post, .url = base + "/" + std::string(path), .headers = {}, .body = {}};
    if (!key.empty()) request.headers.emplace_back("Authorization", "Bearer " + std::string(key));
    // Organization and project go to OpenAI alone, even when the configuration holds them while
    // another provider is in use.
    if (provider == APIProvider::openAI) {
        if (!config.organization.empty()) request.headers.emplace_back("OpenAI-Organization", config.organization);
        if (!config.project.empty()) request.headers.emplace_back("OpenAI-Project", config.project);
    }
    return request;
}

// The user's own server takes its address from the configuration, the others from the session's
// endpoints; a provider without an entry there is a configuration error.
std::string OpenAIClient::requestBase(APIProvider provider, const OpenAIConfiguration& config) const {
    if (provider == APIProvider::localServer) return ServerAddress::parse(config.server).base();
    std::optional<std::string> base = session_.endpoints.requestBase(provider);
    if (!base) throw OpenAIError(OpenAIError::Kind::configuration);
    return std::move(*base);
}

// The name to show in a failed request's message. It parses the server address again, so it throws
// on one that serverBase would turn into an absent value.
std::string OpenAIClient::answerer(APIProvider provider, const OpenAIConfiguration& config) {
    if (provider != APIProvider::localServer) return std::string(provider.displayName());
    return "Local server " + ServerAddress::parse(config.server).name();
}

std::string OpenAIClient::send(const HttpRequest& request, APIProvider provider, const std::stop_token& stop,
                               std::string_view answerer) const {
    // Cancellation and network failures leave as the transport threw them; only a finished reply
    // reaches the status checks.
    HttpResponse response = session_.transport.perform(request, stop);
    // Redirects are not followed, so a 302 ends as a failure just as a 500 does.
    if (response.isSuccess()) return std::move(response.body);
    if (provider == APIProvider::openAI) throw OpenAIError::http(response.status);
    // Without an answerer the provider's display name stands in.
    throw DraftingFailure::requestFailed(answerer.empty() ? provider.displayName() : answerer, response.status);
}

bool OpenAIClient::prepareConnection(APIProvider provider, const OpenAIConfiguration& config,
                                     const std::stop_token& stop) const {
    const std::optional<std::string> url =
        provider == APIProvider::localServer ? serverBase(config) : session_.endpoints.origin(provider);
    // No address means false without touching the network. The server's base may carry a path,
    // which the transport cuts off.
    return url && session_.transport.prepare(*url, stop);
}

// An address the requests would refuse is not connected to either.
std::optional<std::string> OpenAIClient::serverBase(const OpenAIConfiguration& config) {
    try {
        return ServerAddress::parse(config.server).base();
    } catch (const DraftingFailure&) {
        // Absent rather than thrown, so prepareConnection can answer false; the request itself
        // parses the address again and reports the failure.
        return std::nullopt;
    }
}

std::string OpenAIClient::parseResponse(std::string_view body) { return ProviderReplies::openAIResponse(body); }

} // namespace talkwren
