#include "services/APIKeyStore.h"

#include "core/Translatable.h"
#include "core/Unicode.h"
#include "services/Failure.h"

#include <cstdint>
#include <utility>

namespace talkwren {

namespace {

// What the store's failure says, naming it as this desktop does (the Secret Service's keyring),
// with the store's status in place of %1.
constexpr const char* readFailed = QT_TRANSLATE_NOOP("talkwren::Message", "Keyring could not read the API key (%1).");
constexpr const char* saveFailed = QT_TRANSLATE_NOOP("talkwren::Message", "Keyring could not save the API key (%1).");
constexpr const char* removeFailed =
    QT_TRANSLATE_NOOP("talkwren::Message", "Keyring could not remove the API key (%1).");

Failure statusFailure(const char* failed, std::int32_t status) {
    return Failure(Message(failed, {std::to_string(status)}));
}

} // namespace

APIKeyStore::APIKeyStore(std::shared_ptr<SecretStore> store, APIProvider provider)
    : store_(std::move(store)), provider_(provider),
      service_("app.talkwren.keys." + unicode::lowercased(provider.rawValue())) {}

std::optional<std::string> APIKeyStore::read() const {
    SecretRead answer = store_->read(service_, account);
    if (answer.status == SecretStatus::itemNotFound) return std::nullopt;
    if (answer.status != SecretStatus::success) throw statusFailure(readFailed, answer.status);
    // Undecodable data is reported as a read with status 0, as there is no status to show.
    if (!unicode::isValidUtf8(answer.data)) throw statusFailure(readFailed, SecretStatus::success);
    return std::move(answer.data);
}

std::optional<std::string> APIKeyStore::requestKey() const {
    std::optional<std::string> key = read();
    if (!key && !provider_.requiresKey()) return std::string();
    return key;
}

void APIKeyStore::save(std::string_view key) const {
    // A key that is not plain text is never stored: it could end a request header early. As with
    // unreadable stored data there is no store status to show, hence 0.
    if (!unicode::isPlainText(key)) throw statusFailure(saveFailed, SecretStatus::success);
    std::int32_t status = store_->update(service_, account, key);
    if (status == SecretStatus::itemNotFound) status = store_->add(service_, account, key);
    if (status != SecretStatus::success) throw statusFailure(saveFailed, status);
    if (read() != key) {
        throw Failure(
            QT_TRANSLATE_NOOP("talkwren::Message", "Keyring verification failed. Please save the key again."));
    }
}

void APIKeyStore::deleteKey() const {
    const std::int32_t status = store_->remove(service_, account);
    if (status != SecretStatus::success && status != SecretStatus::itemNotFound)
        throw statusFailure(removeFailed, status);
}

} // namespace talkwren
