#pragma once

#include "core/APIProvider.h"
#include "platform/SecretStore.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// One provider's API key in the user's secret store: the only code that touches these items.
// Every operation goes to the store (nothing is cached) and may block, so callers keep reads off
// the main thread. The key never appears in a message or a log line; failures carry only the
// store's status. Errors are Failure.
class APIKeyStore {
public:
    // Every provider has exactly one key, under this account.
    static constexpr std::string_view account = "project-api-key";

    APIKeyStore(std::shared_ptr<SecretStore> store, APIProvider provider);

    // "app.talkwren.keys." and the provider's raw value in lower case.
    const std::string& service() const { return service_; }

    // The stored key (possibly empty); absent when there is no item.
    std::optional<std::string> read() const;
    // The key requests carry: the stored one, else an empty one (no Authorization header) for a
    // provider that needs none; absent when a needed key is missing.
    std::optional<std::string> requestKey() const;
    // Stores the key byte for byte and proves it by reading it back. A key that is not UTF-8 or holds
    // a control character is refused before the store is touched.
    void save(std::string_view key) const;
    // Removes the key; removing a key that does not exist is no error.
    void deleteKey() const;

private:
    std::shared_ptr<SecretStore> store_;
    APIProvider provider_;
    std::string service_;
};

} // namespace talkwren
