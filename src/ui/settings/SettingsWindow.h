#pragma once

#include "core/Defaults.h"
#include "core/DraftStore.h"
#include "core/OpenAIClient.h"
#include "core/Uuid.h"
#include "platform/PlatformServices.h"
#include "session/SessionControls.h"
#include "session/SessionView.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace talkwren {

class APISettings;
class DiagnosticsPage;
class DictionarySettings;
class DraftingStyleSettings;
class GeneralPage;
class Permissions;
class PermissionRow;
class SavedDraftsPage;
class SettingsTabButton;

// The seven pages, in sidebar order.
enum class SettingsPage { general, api, draftingStyle, savedDrafts, dictionary, about, diagnostics };

// The program's only ordinary window: a sidebar of pages beside the page area. Built once at launch,
// hidden on close and shown again; what it shows follows the controller.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    // What the pages work with besides the session: the services, the user defaults, the provider
    // client (its calls block: workers only) and the version shown.
    struct Environment {
        PlatformServices services;
        Defaults& defaults;
        OpenAIClient providerClient;
        std::string version;
        std::string build;
    };

    SettingsWindow(SessionControls& session, Environment environment);
    ~SettingsWindow() override;

    void selectPage(SettingsPage page);
    SettingsPage currentPage() const { return page_; }
    // Brings the window to the front as the active window.
    void bringToFront();

    // What the controller shows here (through the session view).
    void showStatus(const SessionStatus& status);
    void showLog(const std::vector<std::string>& lines);
    void showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected);
    void showLoginState(const QString& label, LoginSwitchState state);
    void showShortcutTitle(const std::string& title);
    void showInputLevel(double level);
    // The permission rows and the sidebar's shortcut status, read again (the controller's tick).
    void refreshPermissions();
    void openTermEditor(const std::string& spelling, const std::string& heardAs);
    std::string selectedDraftText() const;
    std::string selectedTranscriptText() const;
    // While capturing, key presses in this window, and in the one window that asks for them (the
    // setup guide's shortcut step), go to the controller as a new shortcut.
    void captureKeysAlsoIn(QWidget* window) { alsoCapturing_ = window; }
    void beginShortcutCapture();
    void endShortcutCapture();
    bool isCapturingShortcut() const { return capturing_; }
    // The controller's state moved on: controls read it again.
    void stateChanged();

    // The pages and controls, for the session view and tests.
    const std::vector<SettingsTabButton*>& tabButtons() const { return tabButtons_; }
    APISettings& apiSettings() const { return *apiSettings_; }
    DraftingStyleSettings& draftingStyleSettings() const { return *draftingStyle_; }
    DictionarySettings& dictionarySettings() const { return *dictionary_; }
    SavedDraftsPage& savedDrafts() const { return *savedDrafts_; }
    PermissionRow* microphoneRow() const;
    PermissionRow* accessibilityRow() const;
    PermissionRow* inputMonitoringRow() const;
    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* shortcutStatus() const { return shortcutStatus_; }
    QPushButton* resumeShortcutButton() const { return resumeShortcutButton_; }
    // Under the status line: offered while a recording whose transcription failed waits.
    QPushButton* retryAudioButton() const { return retryAudioButton_; }
    QLabel* shortcutLabel() const;
    QProgressBar* levelMeter() const;
    QPlainTextEdit* logView() const;

    // The sidebar's shortcut line: whether the shortcut listens, and if not, why.
    static QString shortcutStatusText(bool active, bool paused, bool inputMonitoringAllowed);

signals:
    // "Open setup guide…": the guide is not this window's.
    void setupGuideRequested();
    // The window was shown or hidden: while it is visible its permission rows are kept up to date.
    void shownOrHidden();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages(const Environment& environment);
    void addPage(SettingsPage which, const std::vector<QWidget*>& views);
    QWidget* buildSidebar();
    QWidget* buildBrand();
    QWidget* buildShortcutStatus();
    QWidget* page(const QString& title, const std::vector<QWidget*>& views, bool scrolls);
    void applyPalette();
    void updateShortcutStatus();
    void updateRetryAudio();
    bool captureKeyPress(QKeyEvent* event);
    void showWhereToSetUp(SessionStatus::Missing missing);

    SessionControls& session_;
    // As shown: "development", else the version after a "v".
    QString version_;
    SettingsPage page_ = SettingsPage::general;
    bool capturing_ = false;
    QPointer<QWidget> alsoCapturing_;
    // "Enable shortcut" was clicked and its outcome has not been shown yet.
    bool enableRequested_ = false;
    // Changes that came while the window was hidden, shown when it appears.
    bool logStale_ = false;
    bool draftsStale_ = false;
    Permissions* permissions_;
    std::vector<SettingsTabButton*> tabButtons_;
    QStackedWidget* pages_;
    QLabel* statusLabel_;
    QLabel* shortcutStatus_;
    QLabel* sidebarShortcut_;
    QPushButton* resumeShortcutButton_;
    QPushButton* retryAudioButton_ = nullptr;
    GeneralPage* general_ = nullptr;
    APISettings* apiSettings_ = nullptr;
    DraftingStyleSettings* draftingStyle_ = nullptr;
    DictionarySettings* dictionary_ = nullptr;
    SavedDraftsPage* savedDrafts_ = nullptr;
    DiagnosticsPage* diagnostics_ = nullptr;
};

} // namespace talkwren
