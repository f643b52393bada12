#include "platform/fake/FakeSecretStore.h"

namespace talkwren {

namespace {

std::pair<std::string, std::string> keyOf(std::string_view service, std::string_view account) {
    return {std::string(service), std::string(account)};
}

} // namespace

void FakeSecretStore::injectStatus(SecretOperation operation, std::optional<std::int32_t> status) {
    const std::lock_guard lock(mutex_);
    if (status) {
        injected_.insert_or_assign(operation, *status);
    } else {
        injected_.erase(operation);
    }
}

std::optional<std::string> FakeSecretStore::secret(std::string_view service, std::string_view account) const {
    const std::lock_guard lock(mutex_);
    const auto found = items_.find(keyOf(service, account));
    return found == items_.end() ? std::nullopt : std::optional(found->second);
}

void FakeSecretStore::store(std::string_view service, std::string_view account, std::string_view secret) {
    const std::lock_guard lock(mutex_);
    items_.insert_or_assign(keyOf(service, account), std::string(secret));
}

std::vector<FakeSecretStore::Call> FakeSecretStore::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

std::optional<std::int32_t> FakeSecretStore::begin(SecretOperation operation, std::string_view service,
                                                   std::string_view account) {
    calls_.push_back(Call{operation, std::string(service), std::string(account)});
    if (closed_) return SecretStatus::userCanceled;
    const auto injected = injected_.find(operation);
    return injected == injected_.end() ? std::nullopt : std::optional(injected->second);
}

SecretRead FakeSecretStore::read(std::string_view service, std::string_view account) {
    const std::lock_guard lock(mutex_);
    if (const auto status = begin(SecretOperation::read, service, account)) return SecretRead{*status, {}};
    const auto found = items_.find(keyOf(service, account));
    if (found == items_.end()) return SecretRead{SecretStatus::itemNotFound, {}};
    return SecretRead{SecretStatus::success, found->second};
}

std::int32_t FakeSecretStore::update(std::string_view service, std::string_view account, std::string_view secret) {
    const std::lock_guard lock(mutex_);
    if (const auto status = begin(SecretOperation::update, service, account)) return *status;
    const auto found = items_.find(keyOf(service, account));
    if (found == items_.end()) return SecretStatus::itemNotFound;
    found->second = secret;
    return SecretStatus::success;
}

std::int32_t FakeSecretStore::add(std::string_view service, std::string_view account, std::string_view secret) {
    const std::lock_guard lock(mutex_);
    if (const auto status = begin(SecretOperation::add, service, account)) return *status;
    const bool added = items_.emplace(keyOf(service, account), std::string(secret)).second;
    return added ? SecretStatus::success : SecretStatus::duplicateItem;
}

std::int32_t FakeSecretStore::remove(std::string_view service, std::string_view account) {
    const std::lock_guard lock(mutex_);
    if (const auto status = begin(SecretOperation::remove, service, account)) return *status;
    return items_.erase(keyOf(service, account)) > 0 ? SecretStatus::success : SecretStatus::itemNotFound;
}

void FakeSecretStore::close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
}

} // namespace talkwren
