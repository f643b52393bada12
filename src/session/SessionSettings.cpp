/*
 * Reads stored settings through the defaults on each call and keeps no copy of them. provider() is
 * the base: configuration() uses it to pick the model settings, and dataReceiver() to choose
 * between a provider's name and a server address. Stored values that cannot be understood are
 * replaced or passed on as text.
 */
#include "session/SessionSettings.h"

#include "core/DescribedError.h"
#include "core/ServerAddress.h"

namespace talkwren {

APIProvider SessionSettings::provider() const {
    return APIProvider::fromRawValue(defaults_->value(stored::apiProvider)).value_or(APIProvider::openAI);
}

OpenAIConfiguration SessionSettings::configuration() const {
    const APIProvider chosen = provider();
    return {
        defaults_->value(stored::transcriptionModel(chosen)),
        defaults_->value(stored::draftModel(chosen)),
        defaults_->value(stored::apiOrganization),
        defaults_->value(stored::apiProject),
        defaults_->value(stored::localServerURL),
    };
}

std::string SessionSettings::dataReceiver() const {
    const APIProvider chosen = provider();
    if (chosen != APIProvider::localServer) return std::string(chosen.displayName());
    const std::string url = defaults_->value(stored::localServerURL);
    try {
        return ServerAddress::parse(url).name();
    } catch (const DescribedError&) {
        // An address that does not parse is named as stored, so the note still tells the user what
        // is set.
        return url;
    }
}

bool SessionSettings::includeHighlightedText() const { return defaults_->value(stored::includeHighlightedText); }

DraftingPreferences SessionSettings::draftingPreferences() const {
    const std::optional<std::string> encoded = defaults_->read(stored::draftingStyles);
    if (!encoded) return {};
    try {
        return DraftingPreferences::decode(*encoded);
    } catch (const DecodingError&) {
        return {};
    }
}

} // namespace talkwren
