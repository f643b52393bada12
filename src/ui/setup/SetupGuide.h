#pragma once

#include "core/Defaults.h"
#include "core/Uuid.h"
#include "platform/PlatformServices.h"
#include "session/SessionControls.h"
#include "ui/setup/AccessibilityProof.h"
#include "ui/setup/MicrophoneLevelProbe.h"
#include "ui/setup/SetupPage.h"
#include "ui/setup/SetupStep.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTextEdit;

namespace talkwren {

class APISettings;
class Permissions;
class ProviderKeyEditor;
class SettingsWindow;
class SetupButton;
class SetupSidebar;
class ShortcutIllustration;

// The always-dark window that walks a new user through the microphone, accessibility, the
// recording shortcut, a provider key and a practice recording whose draft it shows itself.
//
// The current step lives in the user defaults, so the guide resumes where it was after a restart.
// The page is decided afresh by refresh(), which the controller's tick calls ten times a second
// while the window is visible: permission changes made elsewhere show up by themselves.
//
// Linux has no privacy lists to be put on; each permission step proves the real thing instead:
// the microphone step shows a live level, the accessibility step turns the desktop's accessibility
// support on, and the shortcut step says when a press of the shortcut reached Talkwren.
class SetupGuide final : public QWidget {
    Q_OBJECT
public:
    // The settings window lends its API page (the provider it applies).
    SetupGuide(SessionControls& session, SettingsWindow& settings, PlatformServices services, Defaults& defaults);
    ~SetupGuide() override;

    SetupStep step() const;
    // Brings the guide to the front.
    void present();
    void refresh();
    void act();
    void previous();
    void advance();
    void moveTo(int index);

    // The practice recording.
    // Called when any recording starts: it is the practice recording when the guide is on its
    // practice step and the user started it from here (the guide's button, or the shortcut while
    // the guide is in front). Answers whether the guide took it.
    bool beginTrialIfVisible(const Uuid& generation, bool fromButton);
    bool isTrial(const Uuid& generation) const { return trial_ == generation; }
    void finishTrial(const Uuid& generation, const std::string& draft);

    // The guide is in front (the shortcut is ignored unless it is on its practice step).
    bool isFront() const;
    // The shortcut was pressed while the guide was in front: on the shortcut step that is the proof
    // that it reaches Talkwren. Answers whether the guide keeps the press from recording.
    bool takeShortcutPress();

    // The controls, for the session view and the tests.
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    QLabel* stateLabel() const { return state_; }
    SetupButton* actionButton() const { return action_; }
    SetupButton* backButton() const { return back_; }
    SetupButton* nextButton() const { return next_; }
    QComboBox* providerPicker() const { return picker_; }
    QLineEdit* serverField() const { return serverField_; }
    const std::vector<ProviderKeyEditor*>& keyEditors() const { return editors_; }
    ProviderKeyEditor* editor() const;
    QWidget* providerControls() const { return providerControls_; }
    QTextEdit* output() const { return output_; }
    QWidget* outputPane() const { return outputPane_; }
    QProgressBar* levelMeter() const { return level_; }
    ShortcutIllustration* illustration() const { return illustration_; }
    SetupSidebar* sidebar() const { return sidebar_; }
    const AccessibilityProof& accessibilityProof() const { return proof_; }

signals:
    // The guide was shown or hidden: while it is visible its page is kept up to date.
    void shownOrHidden();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void addOrOpenToggleShortcut();
    QWidget* buildPage();
    QWidget* buildHeader();
    QWidget* buildProviderControls();
    QWidget* buildOutputPane();
    QWidget* buildButtonBar();
    // Why the chosen shortcut cannot record here and a key with modifiers is needed; empty where it can.
    std::string keyShortcutNeeded() const;
    SetupFacts facts() const;
    bool busy() const;
    void showPage(SetupStep step, const SetupPage& page);
    void showButtons(SetupStep step, const SetupPage& page);
    void showStepIcon(SetupStep step);
    void followMicrophone(SetupStep step, const SetupFacts& facts);
    void changeProvider();
    void prepareProvider();
    void saveServer();
    void closeKeyEntries();
    void windowWillClose();

    SessionControls& session_;
    SettingsWindow& settings_;
    PlatformServices services_;
    Defaults& defaults_;
    APISettings& apiSettings_;
    Permissions* permissions_;
    MicrophoneLevelProbe probe_;
    AccessibilityProof proof_;
    std::optional<Uuid> trial_;
    std::string keyMessage_;
    bool shortcutSeen_ = false;
    SetupSidebar* sidebar_;
    QLabel* title_;
    QLabel* detail_;
    QLabel* state_;
    QLabel* icon_;
    ShortcutIllustration* illustration_;
    QComboBox* picker_;
    // The user's own server's address, shown while that provider is chosen.
    QLineEdit* serverField_;
    QWidget* serverRow_;
    std::vector<ProviderKeyEditor*> editors_;
    QWidget* providerControls_;
    QProgressBar* level_;
    QTextEdit* output_;
    QWidget* outputPane_;
    SetupButton* action_;
    SetupButton* back_;
    SetupButton* next_;
};

} // namespace talkwren
