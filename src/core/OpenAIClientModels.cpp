// Model listing: the OpenAI models a key may draft with, and every model of the user's own server.
#include "core/OpenAIClient.h"
#include "core/PromptModelCompatibility.h"
#include "core/ProviderReplies.h"

#include <chrono>
#include <cstdio>

namespace talkwren {

namespace {

// Today's date in UTC as "YYYY-MM-DD", the form of the list's shutdown dates.
std::string todayInUTC() {
    const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(today.year()),
                  static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day()));
    return text;
}

} // namespace

std::vector<std::string> OpenAIClient::promptModels(std::string_view key, const OpenAIConfiguration& config,
                                                    const std::stop_token& stop) const {
    // The model ids typed in the settings play no part in the listing; organization and project do.
    const OpenAIConfiguration listing{
        .transcriptionModel = std::string(APIProvider(APIProvider::openAI).transcriptionModel()),
        .promptModel = std::string(APIProvider(APIProvider::openAI).defaultModel()),
        .organization = config.organization,
        .project = config.project,
    };
    HttpRequest request = this->request("models", APIProvider::openAI, key, listing);
    request.method = HttpMethod::get;
    const std::vector<ListedModel> models = ProviderReplies::modelList(send(request, APIProvider::openAI, stop));
    return PromptModelCompatibility::promptModels(models, todayInUTC());
}

std::vector<std::string> OpenAIClient::serverModels(std::string_view key, const OpenAIConfiguration& config,
                                                    const std::stop_token& stop) const {
    // The model ids typed in the settings play no part in the listing.
    HttpRequest request = unvalidatedRequest("models", APIProvider::localServer, key, config);
    request.method = HttpMethod::get;
    const std::string name = answerer(APIProvider::localServer, config);
    return ProviderReplies::modelIDs(send(request, APIProvider::localServer, stop, name), name);
}

} // namespace talkwren
