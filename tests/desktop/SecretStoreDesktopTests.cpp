/*
 * Takes one service and account pair through add, read, update and remove in a LibsecretStore;
 * each step relies on the item state the one before left.
 */
#include "DesktopTesting.h"

#include "platform/linux/LibsecretStore.h"

#include <gtest/gtest.h>

#include <future>

namespace talkwren::desktop {
namespace {

// In the session's unlocked gnome-keyring.
TEST(SecretStoreOnTheDesktop, KeepsGenericPasswordsByServiceAndAccount) {
    LibsecretStore store;
    const std::string service = "app.talkwren.keys.meta muse";
    const std::string account = "project-api-key";
    // An aborted run may have left the item behind, so the status is ignored.
    store.remove(service, account);

    EXPECT_EQ(store.read(service, account).status, SecretStatus::itemNotFound);
    // An update must not create the item: the remove after it still finds nothing.
    EXPECT_EQ(store.update(service, account, "first"), SecretStatus::itemNotFound);
    EXPECT_EQ(store.remove(service, account), SecretStatus::itemNotFound);

    // Bytes exactly as given, not UTF-8 included.
    const std::string secret = std::string("sk-\xff\x00 key", 9);
    // The secret's 9 bytes include a zero at index 4; cutting there would leave 4 bytes and fail
    // the comparison below.
    EXPECT_EQ(store.add(service, account, secret), SecretStatus::success);
    // The refused add must leave the first secret in place.
    EXPECT_EQ(store.add(service, account, "second"), SecretStatus::duplicateItem);
    const auto read = store.read(service, account);
    EXPECT_EQ(read.status, SecretStatus::success);
    EXPECT_EQ(read.data, secret);
    EXPECT_EQ(store.read(service, "another account").status, SecretStatus::itemNotFound);
    EXPECT_EQ(store.read("app.talkwren.keys.meta", account).status, SecretStatus::itemNotFound);

    // An empty secret still counts as a stored item.
    EXPECT_EQ(store.update(service, account, ""), SecretStatus::success);
    // Read from another thread, as arming the shortcut does.
    const auto fromWorker = std::async(std::launch::async, [&] { return store.read(service, account); }).get();
    EXPECT_EQ(fromWorker.status, SecretStatus::success);
    EXPECT_EQ(fromWorker.data, "");

    EXPECT_EQ(store.remove(service, account), SecretStatus::success);
    EXPECT_EQ(store.read(service, account).status, SecretStatus::itemNotFound);
}

} // namespace
} // namespace talkwren::desktop
