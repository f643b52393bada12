#include "platform/linux/LibsecretStore.h"

#include "platform/linux/GObjectRef.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace talkwren {

namespace {

std::mutex storeMutex;

const SecretSchema& schema() {
    static const SecretSchema genericPassword = [] {
        SecretSchema schema{};
        schema.name = "app.talkwren.GenericPassword";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return schema;
    }();
    return genericPassword;
}

// The attributes that identify one item.
class Attributes {
public:
    Attributes(std::string_view service, std::string_view account)
        : table_(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free)) {
        g_hash_table_insert(table_, g_strdup("service"), g_strndup(service.data(), service.size()));
        g_hash_table_insert(table_, g_strdup("account"), g_strndup(account.data(), account.size()));
    }
    ~Attributes() { g_hash_table_unref(table_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    GHashTable* get() const { return table_; }

private:
    GHashTable* table_;
};

struct ValueReleaser {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Value = std::unique_ptr<SecretValue, ValueReleaser>;

Value valueOf(std::string_view secret) {
    return Value(secret_value_new(secret.data(), gssize(secret.size()), "text/plain"));
}

std::int32_t statusOf(const GError* error) {
    if (!error) return SecretStatus::success;
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_NO_SUCH_OBJECT: return SecretStatus::itemNotFound;
        case SECRET_ERROR_ALREADY_EXISTS: return SecretStatus::duplicateItem;
        case SECRET_ERROR_IS_LOCKED: return SecretStatus::interactionNotAllowed;
        default: return LibsecretStore::internalError;
        }
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return SecretStatus::userCanceled;
    // No session bus, or no Secret Service on it.
    if (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR) return SecretStatus::notAvailable;
    return LibsecretStore::internalError;
}

using Service = GObjectRef<SecretService>;

// The session's Secret Service, with a session open for passing secrets.
std::int32_t connect(Service* service) {
    GErrorSlot error;
    *service = Service::adopt(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
    if (!*service) return error ? statusOf(error.get()) : SecretStatus::notAvailable;
    return SecretStatus::success;
}

// The items that match, unlocked where the store may ask the user to; a locked item answers the
// whole search with userCanceled, since its collection stayed locked (the prompt was dismissed or
// could not be shown).
std::int32_t findItems(const Service& service, const Attributes& attributes, SecretSearchFlags flags, GList** items) {
    GErrorSlot error;
    *items =
        secret_service_search_sync(service.get(), &schema(), attributes.get(),
                                   static_cast<SecretSearchFlags>(flags | SECRET_SEARCH_UNLOCK), nullptr, error.out());
    if (error) return statusOf(error.get());
    for (GList* item = *items; item; item = item->next) {
        if (secret_item_get_locked(SECRET_ITEM(item->data))) return SecretStatus::userCanceled;
    }
    return SecretStatus::success;
}

// The default collection must exist before an item is added; otherwise libsecret would make one
// behind the user's back, asking for a password for a keyring the user never chose to create.
std::int32_t requireDefaultCollection(const Service& service) {
    GErrorSlot error;
    const auto collection = GObjectRef<SecretCollection>::adopt(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
    if (error) return statusOf(error.get());
    return collection ? SecretStatus::success : SecretStatus::noDefaultKeychain;
}

struct ItemList {
    GList* items = nullptr;
    ~ItemList() { g_list_free_full(items, g_object_unref); }
};

SecretRead readItem(std::string_view service, std::string_view account) {
    const std::lock_guard lock(storeMutex);
    const Attributes attributes(service, account);
    Service secrets;
    ItemList found;
    std::int32_t status = connect(&secrets);
    if (status == SecretStatus::success)
        status = findItems(secrets, attributes, SECRET_SEARCH_LOAD_SECRETS, &found.items);
    if (status != SecretStatus::success) return {status, {}};
    if (!found.items) return {SecretStatus::itemNotFound, {}};
    const Value value(secret_item_get_secret(SECRET_ITEM(found.items->data)));
    if (!value) return {LibsecretStore::internalError, {}};
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    return {SecretStatus::success, std::string(data, length)};
}

std::int32_t updateItem(std::string_view service, std::string_view account, std::string_view secret) {
    const std::lock_guard lock(storeMutex);
    const Attributes attributes(service, account);
    Service secrets;
    ItemList found;
    std::int32_t status = connect(&secrets);
    if (status == SecretStatus::success) status = findItems(secrets, attributes, SECRET_SEARCH_ALL, &found.items);
    if (status == SecretStatus::success && !found.items) status = SecretStatus::itemNotFound;
    const Value value = valueOf(secret);
    for (GList* item = found.items; item && status == SecretStatus::success; item = item->next) {
        GErrorSlot error;
        secret_item_set_secret_sync(SECRET_ITEM(item->data), value.get(), nullptr, error.out());
        status = statusOf(error.get());
    }
    return status;
}

std::int32_t addItem(std::string_view service, std::string_view account, std::string_view secret) {
    const std::lock_guard lock(storeMutex);
    const Attributes attributes(service, account);
    Service secrets;
    std::int32_t status = connect(&secrets);
    if (status != SecretStatus::success) return status;
    GErrorSlot error;
    ItemList existing;
    // Locked items count too: without unlocking, nothing is asked of the user here.
    existing.items = secret_service_search_sync(secrets.get(), &schema(), attributes.get(), SECRET_SEARCH_NONE, nullptr,
                                                error.out());
    if (error) return statusOf(error.get());
    if (existing.items) return SecretStatus::duplicateItem;
    if (status = requireDefaultCollection(secrets); status != SecretStatus::success) return status;
    const std::string label = std::string(service) + " (" + std::string(account) + ")";
    const Value value = valueOf(secret);
    secret_service_store_sync(secrets.get(), &schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                              value.get(), nullptr, error.out());
    return statusOf(error.get());
}

// Unlocked first, as for a read: libsecret's clearing skips locked items without a word, which
// would report a key as removed while it stays in use.
std::int32_t removeItem(std::string_view service, std::string_view account) {
    const std::lock_guard lock(storeMutex);
    const Attributes attributes(service, account);
    Service secrets;
    ItemList found;
    std::int32_t status = connect(&secrets);
    if (status == SecretStatus::success) status = findItems(secrets, attributes, SECRET_SEARCH_ALL, &found.items);
    if (status == SecretStatus::success && !found.items) status = SecretStatus::itemNotFound;
    for (GList* item = found.items; item && status == SecretStatus::success; item = item->next) {
        GErrorSlot error;
        secret_item_delete_sync(SECRET_ITEM(item->data), nullptr, error.out());
        status = statusOf(error.get());
    }
    return status;
}

} // namespace

// Whether the store is closed, and the answers callers wait for.
struct LibsecretStore::Closing {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
};

LibsecretStore::LibsecretStore() : closing_(std::make_shared<Closing>()) {}

// libsecret cannot end a call that waits for an unlock prompt (cancelling it leaves the call
// waiting for good), so each call runs on a thread of its own and a closed store stops waiting for
// it. An abandoned call finishes when the prompt is answered, or ends with the process.
template <typename Answer>
Answer LibsecretStore::closable(std::function<Answer()> call, Answer closedAnswer) const {
    auto answer = std::make_shared<std::optional<Answer>>();
    std::unique_lock lock(closing_->mutex);
    if (closing_->closed) return closedAnswer;
    std::thread([closing = closing_, answer, call = std::move(call)] {
        Answer result = call();
        const std::lock_guard done(closing->mutex);
        *answer = std::move(result);
        closing->changed.notify_all();
    }).detach();
    closing_->changed.wait(lock, [&] { return answer->has_value() || closing_->closed; });
    return answer->has_value() ? std::move(**answer) : closedAnswer;
}

void LibsecretStore::close() {
    const std::lock_guard lock(closing_->mutex);
    closing_->closed = true;
    closing_->changed.notify_all();
}

SecretRead LibsecretStore::read(std::string_view service, std::string_view account) {
    return closable<SecretRead>(
        [service = std::string(service), account = std::string(account)] { return readItem(service, account); },
        SecretRead{SecretStatus::userCanceled, {}});
}

std::int32_t LibsecretStore::update(std::string_view service, std::string_view account, std::string_view secret) {
    return closable<std::int32_t>([service = std::string(service), account = std::string(account),
                                   secret = std::string(secret)] { return updateItem(service, account, secret); },
                                  SecretStatus::userCanceled);
}

std::int32_t LibsecretStore::add(std::string_view service, std::string_view account, std::string_view secret) {
    return closable<std::int32_t>([service = std::string(service), account = std::string(account),
                                   secret = std::string(secret)] { return addItem(service, account, secret); },
                                  SecretStatus::userCanceled);
}

std::int32_t LibsecretStore::remove(std::string_view service, std::string_view account) {
    return closable<std::int32_t>(
        [service = std::string(service), account = std::string(account)] { return removeItem(service, account); },
        SecretStatus::userCanceled);
}

} // namespace talkwren
