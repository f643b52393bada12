/*
 * Checks the model ids, organization and project of a configuration against fixed character
 * patterns, and throws one configuration error for any mismatch.
 */
#include "core/OpenAIConfiguration.h"

#include "core/ProviderErrors.h"
#include "core/Unicode.h"

namespace talkwren {

namespace {

// Segments of letters, digits, '.', '_', ':' or '-' separated by single slashes.
constexpr std::string_view modelPattern = "^[A-Za-z0-9._:-]+(/[A-Za-z0-9._:-]+)*$";
constexpr std::string_view identifierPattern = "^[A-Za-z0-9_-]+$";

// "team/model-1" passes; "/model", "team//model" and an empty id do not.
bool isValidModel(const std::string& model) { return !model.empty() && unicode::matchesWhole(modelPattern, model); }

bool isValidOptionalIdentifier(const std::string& identifier) {
    return identifier.empty() || unicode::matchesWhole(identifierPattern, identifier);
}

} // namespace

void OpenAIConfiguration::validate() const {
    // Both models are required, while organization and project may be empty. The server address is
    // not examined here.
    if (!isValidModel(transcriptionModel) || !isValidModel(promptModel) || !isValidOptionalIdentifier(organization) ||
        !isValidOptionalIdentifier(project)) {
        throw OpenAIError(OpenAIError::Kind::configuration);
    }
}

} // namespace talkwren
