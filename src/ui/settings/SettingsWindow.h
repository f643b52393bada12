#pragma once

#include "core/DraftStore.h"
#include "core/Uuid.h"
#include "session/SessionView.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace talkwren {

class APISettings;
class DiagnosticApp;
class DictionarySettings;
class DraftingStyleSettings;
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
    explicit SettingsWindow(DiagnosticApp& app);
    ~SettingsWindow() override;

    void selectPage(SettingsPage page);
    SettingsPage currentPage() const { return page_; }
    // Brings the window to the front as the active window.
    void bringToFront();

    // What the controller shows here (through the session view).
    void showStatus(const SessionStatus& status);
    void showLog(const std::vector<std::string>& lines);
    void showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected);
    void showLoginState(const std::string& label, LoginSwitchState state);
    void showShortcutTitle(const std::string& title);
    void showInputLevel(double level);
    // The permission rows and the sidebar's shortcut status, read again (the controller's tick).
    void refreshPermissions();
    void openTermEditor(const std::string& spelling, const std::string& heardAs);
    std::string selectedDraftText() const;
    std::string selectedTranscriptText() const;
    // While capturing, key presses in this window go to the controller as a new shortcut.
    void beginShortcutCapture();
    void endShortcutCapture();
    bool isCapturingShortcut() const { return capturing_; }
    // The controller's state moved on: controls read it again.
    void stateChanged();

    // Called by "Open setup guide…"; the guide is not this window's.
    std::function<void()> onOpenSetupGuide;

    // The pages and controls, for the session view and tests.
    const std::vector<SettingsTabButton*>& tabButtons() const { return tabButtons_; }
    APISettings& apiSettings() const { return *apiSettings_; }
    DraftingStyleSettings& draftingStyleSettings() const { return *draftingStyle_; }
    DictionarySettings& dictionarySettings() const { return *dictionary_; }
    SavedDraftsPage& savedDrafts() const { return *savedDrafts_; }
    PermissionRow* microphoneRow() const { return microphoneRow_; }
    PermissionRow* accessibilityRow() const { return accessibilityRow_; }
    PermissionRow* inputMonitoringRow() const { return inputMonitoringRow_; }
    QLabel* shortcutStatus() const { return shortcutStatus_; }
    QPushButton* resumeShortcutButton() const { return resumeShortcutButton_; }
    // Under the status line: offered while a recording whose transcription failed waits.
    QPushButton* retryAudioButton() const { return retryAudioButton_; }
    QLabel* shortcutLabel() const { return shortcutLabel_; }
    QProgressBar* levelMeter() const { return level_; }
    QPlainTextEdit* logView() const { return logView_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSidebar();
    QWidget* buildBrand();
    QWidget* buildShortcutStatus();
    QWidget* page(const QString& title, const std::vector<QWidget*>& views, bool scrolls);
    QWidget* buildGeneralPage();
    QWidget* buildShortcutGroup();
    QWidget* buildLoginGroup();
    QWidget* buildPermissionsGroup();
    QWidget* buildAPIPage();
    QWidget* buildAboutPage();
    QWidget* buildDiagnosticsPage();
    QWidget* buildAudioGroup();
    QWidget* buildLogGroup();
    QPushButton* button(const QString& title, void (DiagnosticApp::*action)());
    QString versionText() const;
    void applyPalette();
    void updateShortcutStatus();
    void updateRetryAudio();
    bool captureKeyPress(QKeyEvent* event);

    DiagnosticApp& app_;
    SettingsPage page_ = SettingsPage::general;
    bool capturing_ = false;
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
    QLabel* shortcutLabel_;
    QLabel* loginLabel_;
    QCheckBox* loginSwitch_;
    PermissionRow* microphoneRow_ = nullptr;
    PermissionRow* accessibilityRow_ = nullptr;
    PermissionRow* inputMonitoringRow_ = nullptr;
    APISettings* apiSettings_ = nullptr;
    DraftingStyleSettings* draftingStyle_ = nullptr;
    DictionarySettings* dictionary_ = nullptr;
    SavedDraftsPage* savedDrafts_ = nullptr;
    QProgressBar* level_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
};

} // namespace talkwren
