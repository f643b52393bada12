#pragma once

#include "core/APIProvider.h"
#include "core/Defaults.h"
#include "core/OpenAIClient.h"
#include "platform/Background.h"
#include "platform/PlatformServices.h"
#include "session/SessionSettings.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace talkwren {

class ProviderKeyEditor;

// The API page: the provider, its key, the user's own server, the transcription and drafting models,
// OpenAI's organization and project, and whether highlighted text goes along. Every change is stored
// in the user defaults at once (or, for typed fields, when editing ends); changes that affect requests
// call `onChange`. OpenAI's prompt models and the models of the user's server are listed on a worker;
// a newer listing supersedes an older one, whose answer is then dropped.
class APISettings final : public QWidget {
    Q_OBJECT
public:
    APISettings(Defaults& defaults, const PlatformServices& services, OpenAIClient client, QWidget* parent = nullptr);
    ~APISettings() override;

    // Called after any change that affects requests.
    std::function<void()> onChange;

    // The data-handling note of the chosen provider, naming who receives the recording.
    static QString dataHandling(const SessionSettings& settings);

    // Shows the provider, stores it and reloads everything that depends on it.
    void applyProvider(APIProvider provider);
    // Reads the visible editor's key state again.
    void refreshEditors();
    // Starts a new listing of the drafting models.
    void refreshModels();
    // The page is left: typed keys are emptied, and answers still under way are dropped.
    void leave();
    // Stores the typed fields when they are valid.
    void saveSettings();
    // Stores the server field when it holds a usable address, else says why in `message()`.
    void saveServer();

    // The controls, for the window and its tests.
    QComboBox* providerPicker() const { return providerPicker_; }
    const std::vector<ProviderKeyEditor*>& keyEditors() const { return keyEditors_; }
    ProviderKeyEditor* visibleEditor() const;
    QComboBox* promptPicker() const { return promptPicker_; }
    QLineEdit* promptField() const { return promptField_; }
    QLineEdit* transcriptionField() const { return transcriptionField_; }
    QWidget* serverGroup() const { return serverGroup_; }
    QLineEdit* serverField() const { return serverField_; }
    QLabel* cleartextWarning() const { return cleartextWarning_; }
    QLineEdit* organizationField() const { return organizationField_; }
    QLineEdit* projectField() const { return projectField_; }
    QLabel* message() const { return message_; }
    QLabel* modelStatus() const { return modelStatus_; }
    QPushButton* refreshModelsButton() const { return refreshModelsButton_; }
    QCheckBox* highlightedTextSwitch() const { return highlightedText_; }
    QWidget* scopeGroup() const { return scopeGroup_; }
    QToolButton* advancedToggle() const { return advancedToggle_; }
    const std::vector<std::string>& models() const { return models_; }

private:
    struct Listing;

    QWidget* buildProviderGroup();
    QWidget* buildServerGroup();
    QWidget* buildModelGroup();
    QWidget* buildScopeGroup();
    QWidget* buildDataHandlingGroup();
    // A typed field, stored by `save` when editing ends.
    QLineEdit* textField(void (APISettings::*save)() = &APISettings::saveSettings);
    void fillFields();
    // The parts of the page that depend on the provider and on where its requests go.
    void showProvider(APIProvider provider);
    void selectModel();
    void toggleAdvanced(bool on);
    void showMessage(const QString& text);
    // The model picker's last entry, which opens the field for a model ID of one's own.
    static QString customModel();
    void updateModelPicker();
    void listingFinished(std::uint64_t request, const Listing& listing);
    // What a finished listing found, in the words of who listed it.
    QString listingSummary() const;

    Defaults& defaults_;
    SessionSettings settings_;
    PlatformServices services_;
    OpenAIClient client_;
    std::vector<ProviderKeyEditor*> keyEditors_;
    std::vector<std::string> models_;
    std::uint64_t modelRequest_ = 0;
    std::stop_source modelStop_;
    QComboBox* providerPicker_;
    QLabel* dataHandling_;
    QLineEdit* serverField_;
    QLabel* cleartextWarning_;
    QWidget* serverGroup_;
    QLineEdit* transcriptionField_;
    QLineEdit* promptField_;
    QComboBox* promptPicker_;
    QLineEdit* organizationField_;
    QLineEdit* projectField_;
    QLabel* message_;
    QLabel* modelStatus_;
    QPushButton* refreshModelsButton_;
    QCheckBox* highlightedText_;
    QToolButton* advancedToggle_;
    QWidget* advancedFields_;
    QWidget* scopeGroup_;
    // Model lists that arrive after the page is gone are dropped.
    Lifetime lifetime_;
};

} // namespace talkwren
