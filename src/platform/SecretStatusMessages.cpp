/*
 * Turns a secret store status into advice for the user, as English source text that is marked for
 * translation but returned untranslated.
 */
#include "core/Translatable.h"
#include "platform/SecretStore.h"

namespace talkwren {

// Secret Service failures: what happened and what the user can do about it.
std::optional<std::string> secretStatusMessage(std::int32_t status) {
    switch (status) {
    case SecretStatus::notAvailable:
        // The adjacent literals join into one string, which is also the key its translation is
        // looked up by: rewording it here orphans the existing translations.
        return QT_TRANSLATE_NOOP("talkwren::Message", "No keyring is running. Start your desktop\u2019s keyring "
                                                      "(GNOME Keyring or KWallet) and try again.");
    case SecretStatus::noDefaultKeychain:
        return QT_TRANSLATE_NOOP("talkwren::Message", "The keyring has no default collection. Create one in your "
                                                      "keyring manager (Passwords and Keys on GNOME) and try again.");
    case SecretStatus::userCanceled:
        return QT_TRANSLATE_NOOP("talkwren::Message", "The keyring stayed locked. Unlock it when it asks for its "
                                                      "password, or in your keyring manager, and try again.");
    case SecretStatus::interactionNotAllowed:
        return QT_TRANSLATE_NOOP("talkwren::Message", "The keyring is locked and cannot ask for its password now. "
                                                      "Unlock it in your keyring manager and try again.");
    // Any code without a case ends here, so -25300 (itemNotFound) gives no text and callers have
    // to handle an absent answer.
    default: return std::nullopt;
    }
}

} // namespace talkwren
