#include "SettingsHarness.h"

#include "core/ProviderErrors.h"
#include "platform/linux/QtMainThread.h"
#include "services/APIKeyStore.h"
#include "ui/settings/APISettings.h"
#include "ui/settings/ProviderKeyEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <condition_variable>
#include <mutex>

namespace talkwren::testing {
namespace {

const std::string openAIService = "app.talkwren.keys.openai";

// Builds the JSON body of a model listing. The ids go in unescaped, so they must not contain
// quotes or backslashes.
std::string modelList(std::initializer_list<const char*> ids) {
    std::string body = R"({"object":"list","data":[)";
    for (const char* id : ids) body += std::string(R"({"id":")") + id + R"(","object":"model"},)";
    // Each entry ends in a comma and the last one has to go, so two ids give two objects with one
    // comma between them. With no ids the body ends in the opening bracket, which must stay.
    if (ids.size()) body.pop_back();
    return body + "]}";
}

class APIPageTest : public SettingsTest {
public:
    APISettings& page() const { return window().apiSettings(); }
    // The visible editor is looked up at each call, so after a change of provider this is the new
    // provider's card.
    ProviderKeyEditor& editor() const { return *page().visibleEditor(); }
    std::string status() const { return editor().keyStatus()->text().toStdString(); }
    std::string message() const { return page().message()->text().toStdString(); }

    // Adds one for each recorded call that is a read. It counts from the start of the record, so a
    // test compares the numbers before and after a step.
    int secretReads() const {
        int reads = 0;
        for (const auto& call : platform.secretStore->calls()) reads += call.operation == SecretOperation::read;
        return reads;
    }

    // Goes through the card as a user does: open the field, fill it, save. A malformed key is
    // refused at once, but for a valid one the store's answer is still to come when this returns,
    // so the caller has to run pending work or wait before checking the result.
    void typeKey(const std::string& key) {
        EXPECT_TRUE(editor().saveButton()->isEnabled()) << "the card is still waiting for the store";
        editor().replaceButton()->click();
        editor().keyField()->setText(QString::fromStdString(key));
        editor().saveButton()->click();
    }
};

TEST_F(APIPageTest, EveryVisitRefreshesTheKeyAndReloadsTheModels) {
    APIKeyStore(platform.secretStore, APIProvider::openAI).save("sk-listing-1");
    // One standing reply serves the listings of both visits.
    standIn.reply(200, modelList({"gpt-4o", "gpt-5"}));
    launch();
    for (int visit = 1; visit <= 2; ++visit) {
        const int readsBefore = secretReads();
        window().selectPage(SettingsPage::api);
        // Checked before runPending carries out the queued reads and the request; afterwards the
        // text is replaced and the button works again.
        EXPECT_EQ(page().modelStatus()->text().toStdString(), "Loading available prompt models\u2026");
        EXPECT_FALSE(page().refreshModelsButton()->isEnabled());
        runPending();
        // One read for the editor, one for the listing.
        EXPECT_EQ(secretReads() - readsBefore, 2) << "visit " << visit;
        EXPECT_EQ(status(), "Key saved in the keyring");
        // The requests add up over the visits: one after the first, two after the second. A list
        // kept from the first visit would leave the count at one.
        EXPECT_EQ(standIn.requests().size(), static_cast<std::size_t>(visit));
        EXPECT_EQ(page().models(), (std::vector<std::string>{"gpt-4o", "gpt-5"}));
        EXPECT_EQ(
            page().modelStatus()->text().toStdString(),
            "2 available text models. Compatibility is based on model family. Current model kept as a custom ID.");
        EXPECT_TRUE(page().refreshModelsButton()->isEnabled());
        // Leaves the page, so that the next pass is a new visit.
        window().selectPage(SettingsPage::general);
    }
    EXPECT_EQ(standIn.requests().back().headers.at("Authorization"), "Bearer sk-listing-1");
}

TEST_F(APIPageTest, AKeyIsSavedReplacedAndRemovedWithItsStatusTexts) {
    launch();
    window().show();
    window().selectPage(SettingsPage::api);
    runPending();
    EXPECT_EQ(status(), "No API key saved");
    EXPECT_EQ(editor().replaceButton()->text().toStdString(), "Add key\u2026");
    EXPECT_FALSE(editor().removeButton()->isEnabled());
    EXPECT_EQ(editor().keyField()->echoMode(), QLineEdit::Password);

    // Both keys typed in this test end in "-Key", so the one search of the log at the end covers
    // them.
    typeKey("sk-first-Key");
    // Between the click and runPending the card is busy, and the typed key has already been
    // cleared from the field.
    EXPECT_TRUE(editor().isWorking());
    EXPECT_EQ(status(), "Waiting for the keyring\u2026");
    EXPECT_TRUE(editor().keyField()->text().isEmpty());
    runPending();
    EXPECT_FALSE(editor().isWorking());
    EXPECT_EQ(status(), "Key saved in the keyring");
    EXPECT_EQ(editor().replaceButton()->text().toStdString(), "Replace key\u2026");
    EXPECT_TRUE(editor().removeButton()->isEnabled());
    EXPECT_TRUE(editor().keyEditor()->isHidden());
    EXPECT_EQ(platform.secretStore->secret(openAIService, APIKeyStore::account), "sk-first-Key");

    typeKey("sk-second-Key");
    runPending();
    EXPECT_EQ(platform.secretStore->secret(openAIService, APIKeyStore::account), "sk-second-Key");

    // Cancelling the question changes nothing; confirming removes the key.
    editor().removeButton()->click();
    // The click returns while the question is still open, so the test can read its texts and then
    // press a button.
    QMessageBox* question = openQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text().toStdString(), "Remove the saved OpenAI API key?");
    EXPECT_EQ(question->informativeText().toStdString(), "Requests to OpenAI will need a new key.");
    answer(*question, "Cancel");
    runPending();
    EXPECT_EQ(platform.secretStore->secret(openAIService, APIKeyStore::account), "sk-second-Key");
    editor().removeButton()->click();
    answer(*openQuestion(), "Remove key");
    runPending();
    EXPECT_EQ(platform.secretStore->secret(openAIService, APIKeyStore::account), std::nullopt);
    EXPECT_EQ(status(), "No API key saved");
    EXPECT_FALSE(editor().removeButton()->isEnabled());
    // No key reached the log.
    for (const std::string& line : app->logLines()) EXPECT_EQ(line.find("-Key"), std::string::npos) << line;
}

TEST_F(APIPageTest, MalformedKeysAndStoreFailuresAreReportedUnchanged) {
    launch();
    window().selectPage(SettingsPage::api);
    runPending();
    // Counted after the page's own first read, so any further call would come from the keys typed
    // below.
    const std::size_t callsBefore = platform.secretStore->calls().size();
    // A space inside, a missing prefix and nothing but blanks. All three are refused before the
    // store is asked, so the message is there without runPending and the number of calls stays the
    // same.
    for (const char* key : {"sk-with space", "no-prefix-key", "   "}) {
        typeKey(key);
        EXPECT_EQ(message(), "Enter a valid OpenAI API key.") << key;
        EXPECT_EQ(editor().keyField()->text().toStdString(), key) << "the field keeps what was typed";
    }
    EXPECT_EQ(platform.secretStore->calls().size(), callsBefore);

    // The injected status makes the store refuse the change, and its number appears in the
    // message. This key had passed the format check, so unlike the malformed ones it does not stay
    // in the field.
    platform.secretStore->injectStatus(SecretOperation::update, -25293);
    typeKey("sk-refused-Key");
    runPending();
    EXPECT_EQ(message(), "Keyring could not save the API key (-25293).");
    EXPECT_TRUE(editor().keyField()->text().isEmpty());

    platform.secretStore->injectStatus(SecretOperation::read, -25308);
    // Starts a new read, which meets the injected failure. That has to show as a keyring that
    // cannot be read, not as a key that is missing.
    page().refreshEditors();
    runPending();
    EXPECT_EQ(status(), "Keyring unavailable");
    EXPECT_EQ(message(), "Keyring could not read the API key (-25308).");
}

TEST_F(APIPageTest, AModelListingStillUnderWayWhenTheKeyChangesIsDiscarded) {
    APIKeyStore(platform.secretStore, APIProvider::openAI).save("sk-old-Key");
    // The old key's list comes slowly; the new key's at once.
    standIn.enqueue(
        CannedReply{200, modelList({"gpt-4o", "gpt-4.1", "o3-mini"}), {}, false, std::chrono::milliseconds(20)});
    standIn.enqueue(200, modelList({"gpt-5"}));
    PlatformServices services = platform.services();
    // Answers come back through the Qt event loop here, so waitUntil and pump bring them in, not
    // runPending.
    services.mainThread = std::make_shared<QtMainThread>();
    launch(services);
    window().selectPage(SettingsPage::api);
    // The old key's request must have reached the server before the key changes; otherwise the new
    // key's listing would take the slow reply that is first in the queue.
    ASSERT_TRUE(standIn.waitForRequests(1, std::chrono::seconds(5)));
    // typeKey needs an idle card, so the first read of the key has to be over.
    ASSERT_TRUE(waitUntil([&] { return !editor().isWorking(); }));
    typeKey("sk-new-Key");
    ASSERT_TRUE(waitUntil([&] { return page().models() == std::vector<std::string>{"gpt-5"}; }))
        << page().modelStatus()->text().toStdString() << " / " << status() << " / " << standIn.requests().size();
    EXPECT_EQ(page().modelStatus()->text().toStdString(),
              "1 available text models. Compatibility is based on model family. Current model kept as a custom ID.");
    EXPECT_EQ(standIn.requests().back().headers.at("Authorization"), "Bearer sk-new-Key");
    // Long enough for the old list to have arrived, had its transfer not been stopped.
    pump(300);
    EXPECT_EQ(page().models(), std::vector<std::string>{"gpt-5"});
}

TEST_F(APIPageTest, ChangingTheProviderStoresItAndRearmsTheController) {
    APIKeyStore(platform.secretStore, APIProvider::groq).save("gsk-groq");
    launch();
    window().selectPage(SettingsPage::api);
    runPending();
    // The only saved key is Groq's while another provider is still selected, so there is nothing
    // to arm with yet.
    EXPECT_FALSE(app->isMonitorEnabled());
    page().providerPicker()->setCurrentIndex(2);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself. Index 2 is Groq.
    emit page().providerPicker()->activated(2);
    runPending();
    EXPECT_EQ(defaults->read(stored::apiProvider), "Groq");
    EXPECT_EQ(editor().provider(), APIProvider::groq);
    EXPECT_TRUE(page().scopeGroup()->isHidden());
    EXPECT_TRUE(page().refreshModelsButton()->isHidden());
    EXPECT_EQ(page().promptPicker()->count(), 2);
    EXPECT_EQ(page().promptPicker()->itemText(1).toStdString(), "Custom model\u2026");
    // The page's change made the controller read the Groq key and arm.
    EXPECT_TRUE(app->isMonitorEnabled());
}

// Only loopback addresses are stored here: a stored address is asked for its models at once.
TEST_F(APIPageTest, TheUsersOwnServerIsCheckedAsItIsStoredAndNamedWhereTheRecordingGoes) {
    const std::string standInURL = standIn.origin() + "/v1";
    // Written before launch, so the page opens on the user's server with an address already
    // stored. The refused entries below must leave that address in place.
    defaults->write(stored::apiProvider, APIProvider(APIProvider::localServer).rawValue());
    defaults->write(stored::localServerURL, "http://localhost:1/v1");
    standIn.reply(200, modelList({"llama-3.1-8b", "whisper-large"}));
    launch();
    window().selectPage(SettingsPage::api);
    runPending();
    EXPECT_FALSE(page().serverGroup()->isHidden());
    EXPECT_TRUE(page().scopeGroup()->isHidden());

    struct Case {
        std::string typed;
        std::string message;
        std::string stored;
    };
    const Case cases[] = {
        {"http://203.0.113.7:8080/v1", "Not saved: " + DraftingFailure::serverNeedsHttps().message(),
         "http://localhost:1/v1"},
        {"http://my-gpu-box.lan/v1", "Not saved: " + DraftingFailure::serverNeedsHttps().message(),
         "http://localhost:1/v1"},
        {"localhost:8080/v1", "Not saved: " + DraftingFailure::invalidServerAddress().message(),
         "http://localhost:1/v1"},
        {" " + standInURL + "/ ", "All changes saved", standInURL + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        page().serverField()->setText(QString::fromStdString(c.typed));
        // setText does not emit editingFinished, which is the moment the page validates and stores
        // the address.
        emit page().serverField()->editingFinished();
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(defaults->value(stored::localServerURL), c.stored);
    }
    runPending();
    EXPECT_EQ(page().models(), (std::vector<std::string>{"llama-3.1-8b", "whisper-large"}));
    EXPECT_EQ(page().modelStatus()->text().toStdString(),
              "2 models on your server. Current model kept as a custom ID.");
    const RecordedRequest listing = standIn.requests().back();
    // The stored address ends in a slash, yet the path has no doubled one: "/v1/" leads to
    // "/v1/models".
    EXPECT_EQ(listing.target, "/v1/models");
    EXPECT_FALSE(listing.headers.contains("Authorization")) << "no key is saved for the server";
    EXPECT_TRUE(page().cleartextWarning()->isHidden()) << "loopback never crosses the network";
    // Leaves the host and port, the form in which the note names the server.
    const std::string server = standIn.origin().substr(std::string_view("http://").size());
    bool named = false;
    for (const QLabel* label : page().findChildren<QLabel*>()) {
        // The note may be in any label on the page, so one full match among them is enough.
        named |= label->text().toStdString() ==
                 "Your server at " + server +
                     " receives your recording for transcription and the transcript for drafting. No other service "
                     "receives them.";
    }
    EXPECT_TRUE(named) << "the data-handling note names the server";
}

TEST_F(APIPageTest, TypedFieldsAreValidatedAndStoredWhenEditingEnds) {
    launch();
    window().selectPage(SettingsPage::api);
    runPending();
    page().organizationField()->setText("org/slash");
    // Qt emits textEdited for typing but not for setText, so it is sent by hand. The value is not
    // checked yet at this point; that waits for editingFinished.
    emit page().organizationField()->textEdited("org/slash");
    EXPECT_EQ(message(), "Unsaved changes \u2014 finish editing to save");
    emit page().organizationField()->editingFinished();
    // Only the beginning is compared: searching backwards from position 0 can match nowhere else,
    // and a match there gives 0.
    EXPECT_EQ(message().rfind("Not saved: ", 0), 0u) << message();
    EXPECT_FALSE(defaults->read(stored::apiOrganization));
    page().organizationField()->setText("org-123");
    emit page().organizationField()->editingFinished();
    EXPECT_EQ(message(), "All changes saved");
    EXPECT_EQ(defaults->read(stored::apiOrganization), "org-123");

    page().highlightedTextSwitch()->click();
    // A switch has no editing to finish, so the click alone stores the new value.
    EXPECT_EQ(defaults->read(stored::includeHighlightedText), false);
}

// A secret store that holds every change until the test lets it go, as one waiting for the user
// to unlock it does; reads answer at once.
class HeldSecretStore final : public SecretStore {
public:
    explicit HeldSecretStore(std::shared_ptr<SecretStore> inner) : inner_(std::move(inner)) {}

    // Opens the store for good: held_ is never set again, so the waiting changes and all later
    // ones go through at once. A test that needs another hold makes a new store.
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        released_.notify_all();
    }

    // Reads do not wait, so while a change is held they still return what was stored before it.
    SecretRead read(std::string_view service, std::string_view account) override {
        return inner_->read(service, account);
    }
    std::int32_t update(std::string_view service, std::string_view account, std::string_view secret) override {
        wait();
        return inner_->update(service, account, secret);
    }
    std::int32_t add(std::string_view service, std::string_view account, std::string_view secret) override {
        wait();
        return inner_->add(service, account, secret);
    }
    std::int32_t remove(std::string_view service, std::string_view account) override {
        wait();
        return inner_->remove(service, account);
    }
    void close() override { inner_->close(); }

private:
    // Blocks the calling thread until release. The flag is tested under the lock, so a release
    // that came first is not missed. A change must not run on the thread that is to call release,
    // or neither would ever go on.
    void wait() {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
    }

    std::shared_ptr<SecretStore> inner_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_; it goes from true to false once.
    bool held_ = true;
};

TEST_F(APIPageTest, AStoreThatAnswersLateLeavesTheWindowResponsiveAndItsStaleAnswerIsDropped) {
    // Wraps the platform's store, so platform.secretStore shows which changes have really gone
    // through.
    auto held = std::make_shared<HeldSecretStore>(platform.secretStore);
    PlatformServices services = platform.services();
    services.mainThread = std::make_shared<QtMainThread>();
    services.secretStore = held;
    launch(services);
    window().show();
    window().selectPage(SettingsPage::api);
    ASSERT_TRUE(waitUntil([&] { return !editor().isWorking(); }));
    typeKey("sk-late-Key");
    // While the store waits, the event loop runs: the window paints and changes pages.
    pump(100);
    EXPECT_TRUE(editor().isWorking());
    EXPECT_EQ(status(), "Waiting for the keyring\u2026");
    EXPECT_FALSE(editor().replaceButton()->isEnabled());
    window().selectPage(SettingsPage::dictionary);
    EXPECT_EQ(window().currentPage(), SettingsPage::dictionary);
    // Leaving the page ends the card's wait although the store has not answered yet.
    EXPECT_FALSE(editor().isWorking());

    held->release();
    // The key appears in the inner store only once the held change has passed, so this waits for
    // the release to take effect.
    ASSERT_TRUE(
        waitUntil([&] { return platform.secretStore->secret(openAIService, APIKeyStore::account).has_value(); }));
    EXPECT_EQ(platform.secretStore->secret(openAIService, APIKeyStore::account), "sk-late-Key");
    // Gives the answer time to reach the main thread, so that the check below finds it dropped and
    // not merely still on its way.
    pump(100);
    // The answer came after the page was left: the card did not take it.
    EXPECT_EQ(status(), "Waiting for the keyring\u2026");
    // The new visit reads the key again, and that read brings the card up to date.
    window().selectPage(SettingsPage::api);
    EXPECT_TRUE(waitUntil([&] { return status() == "Key saved in the keyring"; })) << status();
}

// A key saved or removed while the card moved on still reaches the controller: it never keeps
// using a key that is gone, nor stays without one that was saved.
TEST_F(APIPageTest, AKeyChangeTheStoreFinishesAfterTheCardMovedOnReachesTheController) {
    struct Case {
        const char* name;
        // Whether a key is stored at the start. A row passes when the controller ends up in the
        // opposite state.
        bool keyBefore;
        std::function<void(APIPageTest&)> change;
        std::function<void(APIPageTest&)> moveOn;
    };
    const auto save = [](APIPageTest& t) { t.typeKey("sk-saved-Key"); };
    const auto remove = [](APIPageTest& t) {
        t.editor().removeButton()->click();
        t.answer(*t.openQuestion(), "Remove key");
    };
    const auto leavePage = [](APIPageTest& t) { t.window().selectPage(SettingsPage::dictionary); };
    // Away to Groq and back, which reads the OpenAI key again before the removal is done.
    const auto switchAwayAndBack = [](APIPageTest& t) {
        // Index 2 is Groq and 0 is OpenAI.
        for (const int provider : {2, 0}) {
            t.page().providerPicker()->setCurrentIndex(provider);
            emit t.page().providerPicker()->activated(provider);
        }
        // Reads pass the held store, so the controller gets the old OpenAI key back while its
        // removal is still waiting. Without this wait the release could come before that read, and
        // the stale key would never have been in use.
        EXPECT_TRUE(waitUntil([&] { return t.app->hasCachedKey() && !t.app->isUnlocking(); }));
    };
    const Case cases[] = {
        {"a key saved, the page left", false, save, leavePage},
        {"a key removed, the page left", true, remove, leavePage},
        {"a key removed, the provider switched", true, remove, switchAwayAndBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight to the inner store, where nothing waits, because it still holds
        // whatever the row before left there.
        if (c.keyBefore) {
            platform.secretStore->store(openAIService, APIKeyStore::account, "sk-old-Key");
        } else {
            platform.secretStore->remove(openAIService, APIKeyStore::account);
        }
        // Each row needs its own wrapper, because a released one does not hold again.
        auto held = std::make_shared<HeldSecretStore>(platform.secretStore);
        PlatformServices services = platform.services();
        services.mainThread = std::make_shared<QtMainThread>();
        services.secretStore = held;
        // The window goes before the app, since its page acts on the controller.
        view->window.reset();
        app.reset();
        launch(services);
        window().show();
        window().selectPage(SettingsPage::api);
        // Both the card and the controller must have finished their first reads: typeKey needs an
        // idle card, and the next line checks the state the row starts from.
        ASSERT_TRUE(waitUntil([&] { return !editor().isWorking() && !app->isUnlocking(); }));
        ASSERT_EQ(app->hasCachedKey(), c.keyBefore);

        c.change(*this);
        c.moveOn(*this);
        // Released only after the card has moved on, so the store's answer can no longer reach the
        // controller by way of a waiting card.
        held->release();
        // The state has to flip: from no key to a key after saving, from a key to none after
        // removing.
        EXPECT_TRUE(waitUntil([&] { return app->hasCachedKey() != c.keyBefore && !app->isUnlocking(); }))
            << app->statusText();
    }
}

} // namespace
} // namespace talkwren::testing
