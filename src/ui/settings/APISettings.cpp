/*
 * Builds the provider settings page and keeps its widgets in step with the stored defaults.
 * Finished edits are validated and written, and settings_ then reads them back, so code that
 * depends on a new value has to run after the write. Models are listed in the background:
 * refreshModels starts a numbered request, and listingFinished takes an answer only while its
 * number is the current one. The drafting model lives in promptField_ even while that field is
 * hidden; the picker is only a view of it. The constructor starts no listing, and leave() abandons
 * one under way.
 */
#include "ui/settings/APISettings.h"

#include "core/DescribedError.h"
#include "core/ServerAddress.h"
#include "services/APIKeyStore.h"
#include "ui/TranslatedMessage.h"
#include "ui/settings/ProviderKeyEditor.h"
#include "ui/style/CheckBoxOutline.h"
#include "ui/style/SettingsLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace talkwren {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
// Both save functions read the fields through here, so blanks around a pasted value are not
// stored.
std::string trimmed(const QLineEdit* field) { return field->text().trimmed().toStdString(); }

// Whether requests of the chosen provider go over plain http to another computer.
bool inClear(const SessionSettings& settings) {
    if (settings.provider() != APIProvider::localServer) return false;
    try {
        return ServerAddress::parse(settings.configuration().server).crossesNetworkInClear();
    } catch (const DescribedError&) {
        // showProvider asks this about whatever address is stored; one that does not parse gets no
        // warning instead of an exception while the page is being updated.
        return false;
    }
}

// Which providers offer a list of models to draft with.
bool listsModels(APIProvider provider) {
    // For the other providers refreshModels makes no request and offers their default model alone.
    return provider == APIProvider::openAI || provider == APIProvider::localServer;
}

} // namespace

// The outcome of one listing, as the worker hands it back.
struct APISettings::Listing {
    // Cancelled is the default, so a plain Listing{} stands for a stopped request. The models are
    // filled in only for Kind::models, the message only for Kind::failed.
    enum class Kind { models, noKey, failed, cancelled } kind = Kind::cancelled;
    std::vector<std::string> models;
    std::string message;
};

// The initializers make the widgets, and the build functions below arrange them and set
// serverGroup_, advancedFields_ and scopeGroup_, which are null until then. textField() runs here
// before message_ is set; that works because its connections use message_ only on a later edit.
APISettings::APISettings(Defaults& defaults, const PlatformServices& services, OpenAIClient client, QWidget* parent)
    : QWidget(parent), defaults_(defaults), settings_(defaults), services_(services), client_(std::move(client)),
      providerPicker_(new QComboBox), dataHandling_(SettingsStyle::body({})),
      serverField_(textField(&APISettings::saveServer)),
      cleartextWarning_(SettingsStyle::note(
          tr("This address is not on this computer and uses plain http: your recording and transcript cross the "
             "network unencrypted. Use https unless you trust everyone on that network."))),
      serverGroup_(nullptr), transcriptionField_(textField()), promptField_(textField()), promptPicker_(new QComboBox),
      organizationField_(textField()), projectField_(textField()),
      message_(SettingsStyle::note(tr("All changes saved"))),
      modelStatus_(SettingsStyle::note(tr("Open this tab to load available prompt models."))),
      refreshModelsButton_(new QPushButton(tr("Refresh models"))),
      highlightedText_(new QCheckBox(tr("Use highlighted text when drafting"))), advancedToggle_(new QToolButton),
      advancedFields_(nullptr), scopeGroup_(nullptr) {
    std::vector<QWidget*> views{buildProviderGroup(), buildServerGroup()};
    for (const APIProvider provider : APIProvider::allCases) {
        auto* editor = new ProviderKeyEditor(provider, services_.secretStore, services_.mainThread);
        // Listings are made with the stored key, so a changed key calls for a new one.
        editor->onChange = [this] {
            refreshModels();
            if (onChange) onChange();
        };
        editor->onError = [this](const std::string& text) { showMessage(QString::fromStdString(text)); };
        keyEditors_.push_back(editor);
        views.push_back(editor);
    }
    views.insert(views.end(), {buildModelGroup(), buildScopeGroup(), buildDataHandlingGroup(),
                               SettingsStyle::separatorLine(), message_});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsStyle::stack(views, 12));

    const APIProvider provider = settings_.provider();
    for (ProviderKeyEditor* editor : keyEditors_) editor->setVisible(editor->provider() == provider);
    // The fields come before the picker, which compares its entries with promptField_. No models
    // are loaded yet, so it starts with the custom entry alone and the field visible.
    fillFields();
    showProvider(provider);
    updateModelPicker();
}

// This does not wait for the worker, which is why the worker's function captures copies of the
// client, key store and configuration and never this.
APISettings::~APISettings() { modelStop_.request_stop(); }

QString APISettings::dataHandling(const SessionSettings& settings) {
    return translatedMessage(settings.provider().dataHandlingTemplate())
        .arg(QString::fromStdString(settings.dataReceiver()));
}

QLineEdit* APISettings::textField(void (APISettings::*save)()) {
    auto* field = new QLineEdit;
    SettingsStyle::setFont(field, 13);
    // textEdited fires for typing but not for setText, so filling the fields from the defaults or
    // the picker does not announce unsaved changes. editingFinished comes with Return or when the
    // focus leaves.
    connect(field, &QLineEdit::textEdited, this,
            [this] { showMessage(tr("Unsaved changes \u2014 finish editing to save")); });
    connect(field, &QLineEdit::editingFinished, this, save);
    return field;
}

QWidget* APISettings::buildProviderGroup() {
    for (const APIProvider provider : APIProvider::allCases) providerPicker_->addItem(qText(provider.displayName()));
    // activated fires only for the user's choice, so setCurrentText in showProvider does not lead
    // back here. The index fits allCases because the items were added in that order.
    connect(providerPicker_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(APIProvider::allCases.size()))
            applyProvider(APIProvider::allCases[index]);
    });
    return SettingsStyle::group({SettingsStyle::row(tr("Provider"), providerPicker_)});
}

QWidget* APISettings::buildServerGroup() {
    serverField_->setPlaceholderText(QStringLiteral("http://localhost:8080/v1"));
    serverField_->setAccessibleName(tr("Server URL"));
    serverGroup_ = SettingsStyle::group(
        {SettingsStyle::row(tr("Server URL"), serverField_),
         SettingsStyle::note(tr("The base URL of an OpenAI-compatible server, up to and including its version "
                                "path. Plain http only for this computer or a private network address; the key "
                                "is optional.")),
         cleartextWarning_});
    return serverGroup_;
}

QWidget* APISettings::buildModelGroup() {
    promptPicker_->setAccessibleName(tr("Prompt model"));
    promptField_->setPlaceholderText(tr("Enter model ID"));
    // Must stay activated: updateModelPicker clears and refills the list, and a signal for each
    // change of index would save a model nobody chose.
    connect(promptPicker_, &QComboBox::activated, this, &APISettings::selectModel);
    connect(refreshModelsButton_, &QPushButton::clicked, this, &APISettings::refreshModels);
    QWidget* drafting = SettingsStyle::stack({promptPicker_, promptField_, refreshModelsButton_, modelStatus_}, 8);
    QWidget* group = SettingsStyle::group({SettingsStyle::row(tr("Transcription model"), transcriptionField_),
                                           SettingsStyle::row(tr("Drafting model"), drafting)});
    refreshModelsButton_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return group;
}

QWidget* APISettings::buildScopeGroup() {
    advancedToggle_->setText(tr("Advanced \u2014 Organization and project IDs"));
    advancedToggle_->setCheckable(true);
    advancedToggle_->setAutoRaise(true);
    advancedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedToggle_->setArrowType(Qt::RightArrow);
    connect(advancedToggle_, &QToolButton::toggled, this, &APISettings::toggleAdvanced);
    advancedFields_ = SettingsStyle::stack(
        {SettingsStyle::row(tr("Organization ID"), organizationField_),
         SettingsStyle::row(tr("Project ID"), projectField_),
         SettingsStyle::note(tr("Optional. Blank IDs use the key\u2019s scope; supplied IDs must match the key. "
                                "Confirm your organization and credits in the OpenAI dashboard."))},
        12);
    // Matches the unchecked button and its right arrow; toggled fires only on a change, so it
    // would not set this first state.
    advancedFields_->hide();
    scopeGroup_ = SettingsStyle::group({advancedToggle_, advancedFields_});
    return scopeGroup_;
}

QWidget* APISettings::buildDataHandlingGroup() {
    // Checked before the connection is made, so restoring the stored choice does not write it
    // back.
    highlightedText_->setChecked(settings_.includeHighlightedText());
    outlineCheckBox(highlightedText_);
    connect(highlightedText_, &QCheckBox::toggled, this,
            [this](bool on) { defaults_.write(stored::includeHighlightedText, on); });
    return SettingsStyle::group(
        {SettingsStyle::heading(tr("Data handling")), highlightedText_,
         SettingsStyle::note(tr("When enabled, the selection at recording start goes to your selected drafting "
                                "provider with your transcript. Contextual drafts appear in Saved drafts for you to "
                                "copy.")),
         dataHandling_,
         SettingsStyle::note(tr("Talkwren keeps saved transcripts and drafts on this computer until you discard them. "
                                "Each provider\u2019s API data policies apply to the content it receives. Keys are "
                                "stored in your desktop\u2019s keyring (Secret Service)."))});
}

void APISettings::fillFields() {
    // The two model names are stored for each provider, the organization, project and server once
    // for all. After a switch this must therefore run when the new provider is already written,
    // and it replaces whatever text the fields hold.
    const OpenAIConfiguration configuration = settings_.configuration();
    serverField_->setText(QString::fromStdString(configuration.server));
    transcriptionField_->setText(QString::fromStdString(configuration.transcriptionModel));
    promptField_->setText(QString::fromStdString(configuration.promptModel));
    organizationField_->setText(QString::fromStdString(configuration.organization));
    projectField_->setText(QString::fromStdString(configuration.project));
}

// Goes by the stored provider and not by what is visible on screen, so it also works while the
// page is hidden. Callers must allow for null.
ProviderKeyEditor* APISettings::visibleEditor() const {
    const APIProvider provider = settings_.provider();
    const auto found = std::find_if(keyEditors_.begin(), keyEditors_.end(),
                                    [&](ProviderKeyEditor* editor) { return editor->provider() == provider; });
    return found == keyEditors_.end() ? nullptr : *found;
}

// The warning and the data handling text come from the stored settings, not from the argument, so
// the provider must be written before this is called with it.
void APISettings::showProvider(APIProvider provider) {
    providerPicker_->setCurrentText(qText(provider.displayName()));
    serverGroup_->setVisible(provider == APIProvider::localServer);
    cleartextWarning_->setVisible(inClear(settings_));
    scopeGroup_->setVisible(provider == APIProvider::openAI);
    // While disabled the field keeps its text, and saveSettings goes on reading and validating it.
    transcriptionField_->setEnabled(provider != APIProvider::anthropic);
    dataHandling_->setText(dataHandling(settings_));
}

void APISettings::applyProvider(APIProvider provider) {
    // Written first because every step below reads the provider back through settings_. The fields
    // are then filled before refreshModels, so that the picker is matched against the new
    // provider's drafting model and not the old one's.
    defaults_.write(stored::apiProvider, provider.rawValue());
    showProvider(provider);
    fillFields();
    for (ProviderKeyEditor* editor : keyEditors_) {
        editor->clear();
        editor->setVisible(editor->provider() == provider);
    }
    refreshEditors();
    refreshModels();
    if (onChange) onChange();
}

void APISettings::refreshEditors() {
    if (ProviderKeyEditor* editor = visibleEditor()) editor->refresh();
}

void APISettings::leave() {
    for (ProviderKeyEditor* editor : keyEditors_) editor->clear();
    modelStop_.request_stop();
    // A listing may have finished already with its answer still on the way, too late to be
    // stopped; the new number makes listingFinished drop it. That early return also skips enabling
    // the button, so it is done here.
    ++modelRequest_;
    refreshModelsButton_->setEnabled(true);
}

void APISettings::toggleAdvanced(bool on) {
    advancedFields_->setVisible(on);
    advancedToggle_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
}

void APISettings::selectModel() {
    const QString title = promptPicker_->currentText();
    // The custom entry only opens the field and saves nothing: the stored model stays in use until
    // the user finishes editing.
    if (title == customModel()) {
        promptField_->show();
        promptField_->setFocus();
        return;
    }
    promptField_->hide();
    // saveSettings takes the model from this field alone, so the choice has to go through it
    // although it is hidden.
    promptField_->setText(title);
    saveSettings();
}

// Both the label and the mark by which selectModel recognizes the entry, so the picker must be
// filled with exactly this text.
QString APISettings::customModel() { return tr("Custom model\u2026"); }

void APISettings::showMessage(const QString& text) { message_->setText(text); }

void APISettings::saveSettings() {
    const OpenAIConfiguration before = settings_.configuration();
    // Filled by position with strings, so a swapped pair would compile unnoticed. The server is
    // carried over from the defaults because only saveServer stores it. The four fields stand or
    // fall together: one invalid value keeps the other three from being saved as well.
    const OpenAIConfiguration configuration{trimmed(transcriptionField_), trimmed(promptField_),
                                            trimmed(organizationField_), trimmed(projectField_), before.server};
    try {
        configuration.validate();
    } catch (const std::exception& error) {
        showMessage(tr("Not saved: %1").arg(translatedMessage(error.what())));
        return;
    }
    const APIProvider provider = settings_.provider();
    defaults_.write(stored::transcriptionModel(provider), configuration.transcriptionModel);
    defaults_.write(stored::draftModel(provider), configuration.promptModel);
    defaults_.write(stored::apiOrganization, configuration.organization);
    defaults_.write(stored::apiProject, configuration.project);
    showMessage(tr("All changes saved"));
    // Organization and project go along with the listing request and may change its answer; a new
    // model name does not.
    if (configuration.organization != before.organization || configuration.project != before.project) refreshModels();
    // Return in an unchanged field gets here too, and then nobody needs to be told.
    if (configuration != before && onChange) onChange();
}

void APISettings::saveServer() {
    const std::string url = trimmed(serverField_);
    try {
        // Parsed only so that a bad address throws before anything is written; what gets stored is
        // the trimmed text itself.
        ServerAddress::parse(url);
    } catch (const std::exception& error) {
        showMessage(tr("Not saved: %1").arg(translatedMessage(error.what())));
        return;
    }
    // Compared before the write, since afterwards settings_ would already answer with the new
    // address and no change would ever be seen.
    const bool changed = url != settings_.configuration().server;
    defaults_.write(stored::localServerURL, url);
    showMessage(tr("All changes saved"));
    // Brings the plain http warning and the data handling text in line with the address just
    // stored.
    showProvider(settings_.provider());
    if (!changed) return;
    refreshModels();
    if (onChange) onChange();
}

void APISettings::refreshModels() {
    // A stop source cannot be reset, so each listing gets its own. The stop is only a request; the
    // number settles which answer counts. If request 4 is running when this makes it 5, an answer
    // to 4 is ignored even if it arrives complete.
    modelStop_.request_stop();
    modelStop_ = std::stop_source();
    const std::uint64_t request = ++modelRequest_;
    // The old list may belong to another provider or key, so it goes at once. Until the answer
    // comes, the picker shows the custom entry and the field shows the model in use.
    models_.clear();
    updateModelPicker();
    const APIProvider provider = settings_.provider();
    const bool listed = listsModels(provider);
    refreshModelsButton_->setVisible(listed);
    modelStatus_->setVisible(listed);
    // The number was raised above, so a late answer for the previous provider cannot overwrite
    // this single entry.
    if (!listed) {
        models_ = {std::string(provider.defaultModel())};
        updateModelPicker();
        return;
    }
    refreshModelsButton_->setEnabled(false);
    modelStatus_->setText(tr("Loading available prompt models\u2026"));
    // The first function runs on the worker and touches no widget. The second gets its outcome and
    // does touch them, which is why the main thread is passed along.
    runInBackground<Listing>(
        services_.mainThread, {.lane = Lane::slow, .owner = lifetime_.token(), .stop = modelStop_.get_token()},
        [store = APIKeyStore(services_.secretStore, provider), client = client_, provider,
         configuration = settings_.configuration()](std::stop_token stop) {
            const std::optional<std::string> key = store.requestKey();
            if (!key) return Listing{Listing::Kind::noKey, {}, {}};
            if (provider == APIProvider::localServer) {
                return Listing{Listing::Kind::models, client.serverModels(*key, configuration, stop), {}};
            }
            return Listing{Listing::Kind::models, client.promptModels(*key, configuration, stop), {}};
        },
        [this, request](Outcome<Listing> outcome) {
            // Success, stop and failure all end in listingFinished, so a current request enables
            // the refresh button again however it went.
            if (outcome.succeeded()) return listingFinished(request, outcome.value());
            if (outcome.cancelled()) return listingFinished(request, Listing{});
            listingFinished(request, Listing{Listing::Kind::failed, {}, describe(outcome.error())});
        });
}

void APISettings::listingFinished(std::uint64_t request, const Listing& listing) {
    // Checked before anything is touched: the button and the status text now belong to the newer
    // request.
    if (request != modelRequest_) return;
    refreshModelsButton_->setEnabled(true);
    switch (listing.kind) {
    case Listing::Kind::cancelled: return;
    case Listing::Kind::noKey: modelStatus_->setText(tr("Save an API key to load available models.")); return;
    case Listing::Kind::failed:
        modelStatus_->setText(
            tr("Couldn\u2019t load models. %1 Use Refresh models to retry.").arg(translatedMessage(listing.message)));
        return;
    case Listing::Kind::models: break;
    }
    models_ = listing.models;
    updateModelPicker();
    QString text = listingSummary();
    // A model the list lacks is kept, not replaced, and the status says so; updateModelPicker has
    // by now selected the custom entry for it.
    if (std::find(models_.begin(), models_.end(), trimmed(promptField_)) == models_.end()) {
        text += QLatin1Char(' ') + tr("Current model kept as a custom ID.");
    }
    modelStatus_->setText(text);
}

// Counts models_, so listingFinished has to store the new list before asking for this text.
QString APISettings::listingSummary() const {
    if (settings_.provider() == APIProvider::localServer) {
        return models_.empty() ? tr("Your server lists no models.")
                               : tr("%1 models on your server.").arg(models_.size());
    }
    return models_.empty()
               ? tr("No supported prompt models found for this key.")
               : tr("%1 available text models. Compatibility is based on model family.").arg(models_.size());
}

void APISettings::updateModelPicker() {
    // Read from the field and not from the defaults, so text still being typed survives a refill.
    // With models a and b and the field at b, the picker selects b and the field is hidden; with
    // the field at c, the custom entry is selected and the field stays visible.
    const std::string current = trimmed(promptField_);
    promptPicker_->clear();
    for (const std::string& model : models_) promptPicker_->addItem(QString::fromStdString(model));
    promptPicker_->addItem(customModel());
    const bool listed = std::find(models_.begin(), models_.end(), current) != models_.end();
    promptPicker_->setCurrentText(listed ? QString::fromStdString(current) : customModel());
    promptField_->setVisible(!listed);
}

} // namespace talkwren
