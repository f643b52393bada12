#include "platform/linux/LibsecretStore.h"

#include "platform/linux/GObjectRef.h"

#include <libsecret/secret.h>

#include <memory>
#include <mutex>
#include <string>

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

Value valueOf(std::string_view secret) { return Value(secret_value_new(secret.data(), gssize(secret.size()), "text/plain")); }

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

// The items themselves, for changing a secret in place.
std::int32_t findItems(const Attributes& attributes, GList** items) {
    GErrorSlot error;
    auto service = GObjectRef<SecretService>::adopt(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
    if (!service) return error ? statusOf(error.get()) : SecretStatus::notAvailable;
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
    *items = secret_service_search_sync(service.get(), &schema(), attributes.get(), flags, nullptr, error.out());
    return statusOf(error.get());
}

} // namespace

SecretRead LibsecretStore::read(std::string_view service, std::string_view account) {
    const std::lock_guard lock(storeMutex);
    const Attributes attributes(service, account);
    GErrorSlot error;
    const Value value(secret_password_lookupv_binary_sync(&schema(), attributes.get(), nullptr, error.out()));
    if (error) return {statusOf(error.get()), {}};
    if (!value) return {SecretStatus::itemNotFound, {}};
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    return {SecretStatus::success, std::string(data, length)};
}

std::int32_t LibsecretStore::update(std::string_view service, std::string_view account, std::string_view secret) {
    const std::lock_guard lock(storeMutex);
    const Attributes attributes(service, account);
    GList* items = nullptr;
    std::int32_t status = findItems(attributes, &items);
    if (status == SecretStatus::success && !items) status = SecretStatus::itemNotFound;
    const Value value = valueOf(secret);
    for (GList* item = items; item && status == SecretStatus::success; item = item->next) {
        GErrorSlot error;
        secret_item_set_secret_sync(SECRET_ITEM(item->data), value.get(), nullptr, error.out());
        status = statusOf(error.get());
    }
    g_list_free_full(items, g_object_unref);
    return status;
}

std::int32_t LibsecretStore::add(std::string_view service, std::string_view account, std::string_view secret) {
    const std::lock_guard lock(storeMutex);
    const Attributes attributes(service, account);
    GErrorSlot error;
    GList* existing = secret_password_searchv_sync(&schema(), attributes.get(), SECRET_SEARCH_NONE, nullptr, error.out());
    const bool exists = existing != nullptr;
    g_list_free_full(existing, g_object_unref);
    if (error) return statusOf(error.get());
    if (exists) return SecretStatus::duplicateItem;
    const std::string label = std::string(service) + " (" + std::string(account) + ")";
    const Value value = valueOf(secret);
    secret_password_storev_binary_sync(&schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                       value.get(), nullptr, error.out());
    return statusOf(error.get());
}

std::int32_t LibsecretStore::remove(std::string_view service, std::string_view account) {
    const std::lock_guard lock(storeMutex);
    const Attributes attributes(service, account);
    GErrorSlot error;
    const gboolean removed = secret_password_clearv_sync(&schema(), attributes.get(), nullptr, error.out());
    if (error) return statusOf(error.get());
    return removed ? SecretStatus::success : SecretStatus::itemNotFound;
}

} // namespace talkwren
