#include "session/SessionSettings.h"

#include "core/DescribedError.h"

namespace talkwren {

APIProvider SessionSettings::provider() const {
    const std::optional<std::string> stored = defaults_->string("apiProvider");
    if (!stored) return APIProvider::openAI;
    return APIProvider::fromRawValue(*stored).value_or(APIProvider::openAI);
}

OpenAIConfiguration SessionSettings::configuration() const {
    const APIProvider chosen = provider();
    return {
        defaults_->string(transcriptionModelKey(chosen)).value_or(std::string(chosen.transcriptionModel())),
        defaults_->string(draftModelKey(chosen)).value_or(std::string(chosen.defaultModel())),
        defaults_->string("apiOrganization").value_or(""),
        defaults_->string("apiProject").value_or(""),
    };
}

bool SessionSettings::includeHighlightedText() const {
    return defaults_->boolean("includeHighlightedText").value_or(true);
}

DraftingPreferences SessionSettings::draftingPreferences() const {
    const std::optional<std::string> stored = defaults_->data("draftingStylesV1");
    if (!stored) return {};
    try {
        return DraftingPreferences::decode(*stored);
    } catch (const DecodingError&) {
        return {};
    }
}

std::string SessionSettings::transcriptionModelKey(APIProvider provider) {
    if (provider == APIProvider::openAI) return "transcriptionModel";
    return std::string(provider.rawValue()) + "TranscriptionModel";
}

std::string SessionSettings::draftModelKey(APIProvider provider) {
    if (provider == APIProvider::openAI) return "promptModel";
    return std::string(provider.rawValue()) + "DraftModel";
}

} // namespace talkwren
