/*
 * Checks how an APIKeyStore turns read, save and delete into calls on a SecretStore, and which
 * message each failure carries. A save first judges the key, then tries an update, adds an item
 * only if there was none, and finally reads the key back and compares it. The fake store records
 * its calls in order and can be told to answer with a given status, so the tests can check this
 * path step by step. A last store that always answers with other bytes covers the comparison.
 */
#include "platform/fake/FakeSecretStore.h"
#include "services/APIKeyStore.h"
#include "services/Failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talkwren {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Keeps only the kind of each call, in order, so that a test can compare the sequence without the
// names and secrets passed along.
std::vector<SecretOperation> operations(const FakeSecretStore& store) {
    std::vector<SecretOperation> names;
    for (const FakeSecretStore::Call& call : store.calls()) names.push_back(call.operation);
    return names;
}

// Returns the message of a Failure, or "no failure" if the operation ends normally, so a missing
// failure shows up as a plain text mismatch. Other exceptions pass through and fail the test.
std::string failureMessage(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return "no failure";
}

// The order of the members matters: they are initialized as declared, and the store is built from
// the secrets above it.
struct KeyStoreHarness {
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    APIKeyStore store{secrets, APIProvider::openAI};
};

TEST(APIKeyStore, NamesOneItemPerProviderUnderTheProjectKeyAccount) {
    const std::pair<APIProvider, std::string> cases[] = {
        {APIProvider::openAI, "app.talkwren.keys.openai"},       {APIProvider::gemini, "app.talkwren.keys.gemini"},
        {APIProvider::groq, "app.talkwren.keys.groq"},           {APIProvider::meta, "app.talkwren.keys.meta muse"},
        {APIProvider::anthropic, "app.talkwren.keys.anthropic"},
    };
    // All providers share one secret store, so an item name used twice would let a later save
    // overwrite an earlier key. Meta is saved before Anthropic and must still be found afterwards.
    auto secrets = std::make_shared<FakeSecretStore>();
    for (const auto& [provider, service] : cases) {
        const APIKeyStore store(secrets, provider);
        EXPECT_EQ(store.service(), service);
        store.save(std::string(provider.rawValue()) + "-key");
    }
    EXPECT_EQ(secrets->secret("app.talkwren.keys.meta muse", "project-api-key"), "Meta Muse-key");
    // A newly built APIKeyStore finds the key, so the item is located by the provider alone and
    // not by anything the saving object remembers.
    EXPECT_EQ(APIKeyStore(secrets, APIProvider::meta).read(), "Meta Muse-key");
}

TEST(APIKeyStore, WithoutAnItemReadsNothingDeletesQuietlyAndSavesByAdding) {
    KeyStoreHarness h;
    EXPECT_EQ(h.store.read(), std::nullopt);
    h.store.deleteKey();

    h.store.save("sk-first");
    // The read and the removal come from the first two calls. The save makes the other three: an
    // update that finds no item, the add that follows, and the read-back.
    EXPECT_THAT(operations(*h.secrets),
                ElementsAre(SecretOperation::read, SecretOperation::remove, SecretOperation::update,
                            SecretOperation::add, SecretOperation::read));
    EXPECT_EQ(h.secrets->secret("app.talkwren.keys.openai", "project-api-key"), "sk-first");
}

TEST(APIKeyStore, SavingAgainUpdatesTheItemAndReadsBackTheNewKey) {
    KeyStoreHarness h;
    h.store.save("sk-first");
    h.store.save("sk-first");
    h.store.save(" sk-second ");
    // The first save takes three calls; each later one takes two, because its update finds the
    // item. Saving the same key again still writes and reads back, so equal keys are not skipped.
    EXPECT_THAT(operations(*h.secrets),
                ElementsAre(SecretOperation::update, SecretOperation::add, SecretOperation::read,
                            SecretOperation::update, SecretOperation::read, SecretOperation::update,
                            SecretOperation::read));
    // The spaces around the key are still there: the store saves exactly what it is given and
    // leaves trimming to its callers.
    EXPECT_EQ(h.store.read(), " sk-second ");

    h.store.deleteKey();
    EXPECT_EQ(h.store.read(), std::nullopt);
}

TEST(APIKeyStore, AnEmptyStoredKeyIsAKeyAndUndecodableBytesAreAReadFailure) {
    KeyStoreHarness h;
    // Written straight into the fake store, because a save through APIKeyStore would refuse some
    // of the bytes used below. An empty item reads as an empty string, which is distinct from the
    // nullopt of an absent one.
    h.secrets->store(h.store.service(), APIKeyStore::account, "");
    EXPECT_EQ(h.store.read(), "");

    // Four ways to break UTF-8: bytes that never occur in it, a lead byte without its
    // continuation, an encoded surrogate and an overlong form. The store itself reports no error
    // for them, and the message carries 0.
    for (const std::string bytes : {"\xFF\xFE", "sk-\xC3", "\xED\xA0\x80", "\xC0\xAF"}) {
        h.secrets->store(h.store.service(), APIKeyStore::account, bytes);
        EXPECT_EQ(failureMessage([&] { h.store.read(); }), "Keyring could not read the API key (0).");
    }
}

// A key that is not plain text could cut a request header short or be stored as something else
// than what was typed: it is refused before the store is touched.
TEST(APIKeyStore, RefusesAKeyWithControlCharactersOrBytesThatAreNotUtf8) {
    // The first entry gives its length, 6, because a plain literal would end at the NUL and leave
    // the acceptable key "sk-a". "\xC2\x85" is well-formed UTF-8 but encodes the control character
    // U+0085, so checking the encoding alone is not enough.
    const std::string refused[] = {
        std::string("sk-a\0b", 6),
        "sk-a\rb",
        "sk-a\nX-Other: 1",
        "sk-\x1B[0m",
        "sk-\x7F",
        "sk-\xC2\x85",
        "sk-\xFF",
        "sk-\xC3",
        "\xED\xA0\x80",
        "\xC0\xAF",
    };
    for (const std::string& key : refused) {
        // A new harness for each key, so the empty call list below speaks for this key alone.
        KeyStoreHarness h;
        EXPECT_EQ(failureMessage([&] { h.store.save(key); }), "Keyring could not save the API key (0).");
        EXPECT_TRUE(h.secrets->calls().empty());
    }
    KeyStoreHarness h;
    // Accented letters, spaces and the joiner U+200D are accepted and come back byte for byte. The
    // joiner is a format character, not a control character.
    h.store.save("sk-\xC3\xA9t\xC3\xA9 \xE2\x80\x8D key");
    EXPECT_EQ(h.store.read(), "sk-\xC3\xA9t\xC3\xA9 \xE2\x80\x8D key");
}

// The statuses to inject before one operation and the message that operation must then fail with.
struct StatusCase {
    const char* name;
    std::vector<std::pair<SecretOperation, std::int32_t>> injected;
    std::function<void(const APIKeyStore&)> operation;
    std::string message;
};

TEST(APIKeyStore, ReportsTheStoresStatusInSignedDecimal) {
    const auto read = [](const APIKeyStore& store) { store.read(); };
    const auto save = [](const APIKeyStore& store) { store.save("sk-key"); };
    const auto remove = [](const APIKeyStore& store) { store.deleteKey(); };
    // The number in a message is the status of the step that failed, with its sign. -25300 means
    // that no item was found: on an update it leads to an add, and on the read-back it becomes the
    // verification message. A read-back that fails otherwise says "read" although the user was
    // saving.
    const StatusCase cases[] = {
        {"a locked store on read",
         {{SecretOperation::read, -25308}},
         read,
         "Keyring could not read the API key (-25308)."},
        {"a positive status on read", {{SecretOperation::read, 7}}, read, "Keyring could not read the API key (7)."},
        {"a failed update", {{SecretOperation::update, -128}}, save, "Keyring could not save the API key (-128)."},
        {"a failed add after no item was found",
         {{SecretOperation::update, -25300}, {SecretOperation::add, -25299}},
         save,
         "Keyring could not save the API key (-25299)."},
        {"a read-back that fails",
         {{SecretOperation::read, -25291}},
         save,
         "Keyring could not read the API key (-25291)."},
        {"a read-back that finds nothing",
         {{SecretOperation::read, -25300}},
         save,
         "Keyring verification failed. Please save the key again."},
        {"a failed removal",
         {{SecretOperation::remove, -25291}},
         remove,
         "Keyring could not remove the API key (-25291)."},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyStoreHarness h;
        // The statuses have to be in place before the operation runs. A step without one behaves
        // as usual, so the save with a failing read-back still gets through its update and add.
        for (const auto& [operation, status] : c.injected) h.secrets->injectStatus(operation, status);
        EXPECT_EQ(failureMessage([&] { c.operation(h.store); }), c.message);
    }
}

// A store whose read-back answers other bytes than were saved, as a store that mangles data would.
class AlteringSecretStore final : public SecretStore {
public:
    // Ignores which item is asked for and reports success, so the only sign of trouble is the
    // bytes themselves.
    SecretRead read(std::string_view, std::string_view) override { return {SecretStatus::success, "sk-altered"}; }
    std::int32_t update(std::string_view, std::string_view, std::string_view) override { return SecretStatus::success; }
    std::int32_t add(std::string_view, std::string_view, std::string_view) override { return SecretStatus::success; }
    std::int32_t remove(std::string_view, std::string_view) override { return SecretStatus::success; }
    void close() override {}
};

// Each call reports success, so the save can fail only by comparing "sk-altered" with the "sk-key"
// it was given.
TEST(APIKeyStore, AReadBackThatDiffersFailsVerification) {
    const APIKeyStore store(std::make_shared<AlteringSecretStore>(), APIProvider::groq);
    EXPECT_EQ(failureMessage([&] { store.save("sk-key"); }), "Keyring verification failed. Please save the key again.");
}

} // namespace
} // namespace talkwren
