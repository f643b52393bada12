#pragma once

#include "platform/SecretStore.h"

#include <functional>
#include <memory>

namespace talkwren {

// Generic passwords in the Secret Service (gnome-keyring, KWallet) through libsecret: items of the
// schema "app.talkwren.GenericPassword" with the attributes "service" and "account", added to the
// default collection, which stays on this computer. Calls are serialised, so any thread may make
// them; a call may wait for the user to answer the keyring's unlock prompt, so never make one on
// the main thread. Failures map onto the keychain's status codes: a missing item is itemNotFound;
// an item whose collection stayed locked (its prompt dismissed, or none could be shown)
// userCanceled, never itemNotFound; a locked store that may not prompt interactionNotAllowed; no
// Secret Service on the bus notAvailable; no default collection to add to noDefaultKeychain (none
// is created behind the user's back); a call that close() stopped waiting for userCanceled;
// anything else `internalError`.
class LibsecretStore final : public SecretStore {
public:
    // The keychain's errSecInternalError.
    static constexpr std::int32_t internalError = -26276;

    LibsecretStore();

    SecretRead read(std::string_view service, std::string_view account) override;
    std::int32_t update(std::string_view service, std::string_view account, std::string_view secret) override;
    std::int32_t add(std::string_view service, std::string_view account, std::string_view secret) override;
    std::int32_t remove(std::string_view service, std::string_view account) override;
    void close() override;

private:
    struct Closing;

    template <typename Answer>
    Answer closable(std::function<Answer()> call, Answer closedAnswer) const;

    std::shared_ptr<Closing> closing_;
};

} // namespace talkwren
