#pragma once

#include "platform/SecretStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talkwren {

enum class SecretOperation { read, update, add, remove };

// A secret store in memory that records every call and answers an injected status where the test
// sets one. Safe to call from any thread.
class FakeSecretStore final : public SecretStore {
public:
    struct Call {
        SecretOperation operation = SecretOperation::read;
        std::string service;
        std::string account;
    };

    // Every later call of this operation answers the status without touching the items; absent
    // restores the normal answer.
    void injectStatus(SecretOperation operation, std::optional<std::int32_t> status);

    // The secret of an item as stored; absent when there is none.
    std::optional<std::string> secret(std::string_view service, std::string_view account) const;
    void store(std::string_view service, std::string_view account, std::string_view secret);
    std::vector<Call> calls() const;

    SecretRead read(std::string_view service, std::string_view account) override;
    std::int32_t update(std::string_view service, std::string_view account, std::string_view secret) override;
    std::int32_t add(std::string_view service, std::string_view account, std::string_view secret) override;
    std::int32_t remove(std::string_view service, std::string_view account) override;
    void close() override;

private:
    using Key = std::pair<std::string, std::string>;

    // Records the call and answers its injected status, if any, or userCanceled once closed. Called
    // with the lock held.
    std::optional<std::int32_t> begin(SecretOperation operation, std::string_view service, std::string_view account);

    mutable std::mutex mutex_;
    std::map<Key, std::string> items_;
    std::map<SecretOperation, std::int32_t> injected_;
    bool closed_ = false;
    std::vector<Call> calls_;
};

} // namespace talkwren
