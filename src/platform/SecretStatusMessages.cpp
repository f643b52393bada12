#include "platform/PlatformTexts.h"
#include "platform/SecretStore.h"

namespace talkwren {

std::optional<std::string> secretStatusMessage(std::int32_t status) {
    switch (status) {
    case SecretStatus::notAvailable: return platformText("No keychain is available.");
    case SecretStatus::noDefaultKeychain: return platformText("A default keychain could not be found.");
    case SecretStatus::userCanceled: return platformText("User canceled the operation.");
    case SecretStatus::interactionNotAllowed: return platformText("User interaction is not allowed.");
    default: return std::nullopt;
    }
}

} // namespace talkwren
