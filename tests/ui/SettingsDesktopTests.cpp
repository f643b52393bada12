#include "SettingsHarness.h"

#include "platform/linux/LibsecretStore.h"
#include "platform/linux/QtMainThread.h"
#include "services/APIKeyStore.h"
#include "ui/settings/APISettings.h"
#include "ui/settings/ProviderKeyEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace talkwren::testing {
namespace {

// In the session's unlocked keyring, through the window and the event loop as the program runs.
TEST_F(SettingsTest, AKeySavedInTheWindowIsWhatTheControllerArmsWith) {
    PlatformServices services = platform.services();
    services.mainThread = std::make_shared<QtMainThread>();
    services.secretStore = std::make_shared<LibsecretStore>();
    const APIKeyStore store(services.secretStore, APIProvider::groq);
    store.deleteKey();
    defaults->write(stored::apiProvider, "Groq");
    launch(services);
    ASSERT_TRUE(waitUntil([&] { return !app->isUnlocking(); }));
    EXPECT_FALSE(app->hasCachedKey());

    window().show();
    window().selectPage(SettingsPage::api);
    ProviderKeyEditor& editor = *window().apiSettings().visibleEditor();
    ASSERT_TRUE(waitUntil([&] { return editor.keyStatus()->text() == "No API key saved"; }));
    editor.replaceButton()->click();
    editor.keyField()->setText("gsk_desktop-Key");
    editor.saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return editor.keyStatus()->text() == "Key saved in the keyring"; }))
        << editor.keyStatus()->text().toStdString() << " / " << window().apiSettings().message()->text().toStdString();
    EXPECT_EQ(store.read(), "gsk_desktop-Key");
    // The page told the controller, which read the key from the keyring and armed the shortcut.
    ASSERT_TRUE(waitUntil([&] { return app->isMonitorEnabled(); })) << app->statusText();
    EXPECT_TRUE(app->hasCachedKey());
    store.deleteKey();
}

} // namespace
} // namespace talkwren::testing
