#include "SetupGuideHarness.h"

#include "ui/TranslatedMessage.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

namespace talkwren::testing {
namespace {

class DesktopSessionViewTest : public SetupGuideTest {
public:
    static int settingsWindows() {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) count += qobject_cast<SettingsWindow*>(window) ? 1 : 0;
        return count;
    }
};

// A program that stays in the tray never holds the settings window; made when first needed, it
// shows what the session showed before, and it is made once.
TEST_F(DesktopSessionViewTest, TheSettingsWindowIsMadeWhenFirstNeededWithWhatTheSessionShowed) {
    defaults->write(stored::standaloneSetupComplete, true);
    saveKey();
    launch();
    advance(0.5);
    ASSERT_TRUE(app->isMonitorEnabled()) << app->statusText();
    EXPECT_EQ(settingsWindows(), 0);

    SettingsWindow* window = view->settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(settingsWindows(), 1);
    EXPECT_EQ(window->statusLabel()->text(), translatedStatusLine(app->currentStatus()));
    EXPECT_EQ(window->shortcutLabel()->text().toStdString(), app->shownShortcutTitle());
    EXPECT_EQ(window->shortcutStatus()->text(), "Shortcut active");
    window->show();
    advance(0);
    EXPECT_TRUE(window->logView()->toPlainText().contains("Shortcut monitoring active."));
    EXPECT_EQ(view->settingsWindow(), window);
    window->hide();
}

} // namespace
} // namespace talkwren::testing
