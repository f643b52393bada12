#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// Status codes of the secret store, the macOS keychain's values. Every backend maps its own
// failures onto these.
namespace SecretStatus {
inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t itemNotFound = -25300;
// add() for an item that already exists.
inline constexpr std::int32_t duplicateItem = -25299;
// The user dismissed the request to unlock or allow access.
inline constexpr std::int32_t userCanceled = -128;
// The store is locked and may not ask the user now.
inline constexpr std::int32_t interactionNotAllowed = -25308;
// No store is available (Linux: no Secret Service on the session bus).
inline constexpr std::int32_t notAvailable = -25291;
// add() finds no default collection to put the item in.
inline constexpr std::int32_t noDefaultKeychain = -25307;
} // namespace SecretStatus

// What a failure status means and what the user can do, in the system's words; absent for the
// statuses the caller handles itself (success, itemNotFound, duplicateItem) and for those that have
// nothing to tell beyond their number.
std::optional<std::string> secretStatusMessage(std::int32_t status);

// The answer of a read: the item's secret bytes when the status is success.
struct SecretRead {
    std::int32_t status = SecretStatus::success;
    std::string data;
};

// Generic-password items of the user's secret store, each identified by a service and an account
// name. A secret is bytes, stored and answered exactly as given.
//
// Unlike the other services, every call blocks (the store may ask the user to unlock it) and may be
// made from any thread; callers run them off the main thread. Nothing is cached.
//
// Linux: libsecret items of the default collection with the schema attributes "service" and
// "account".
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // itemNotFound when no such item exists.
    virtual SecretRead read(std::string_view service, std::string_view account) = 0;
    // Replaces the secret of an existing item, keeping its other attributes; itemNotFound when
    // there is none.
    virtual std::int32_t update(std::string_view service, std::string_view account, std::string_view secret) = 0;
    // Adds a new item kept on this device only (never synchronised) and readable while the user's
    // session is unlocked; duplicateItem when one exists.
    virtual std::int32_t add(std::string_view service, std::string_view account, std::string_view secret) = 0;
    // Unlocks the item where the store may ask the user to, as read() does; itemNotFound when there
    // was none.
    virtual std::int32_t remove(std::string_view service, std::string_view account) = 0;

    // The program is ending: a call waiting for the user (an unlock prompt) gives up at once, and
    // every later call answers userCanceled without asking anything. Callable from any thread.
    virtual void close() = 0;
};

} // namespace talkwren
