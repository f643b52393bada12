/*
 * Shows whether a provider's API key is stored and lets the user save, replace or remove it
 * without blocking the interface. The refresh, saveKey and removeConfirmed methods each wrap an
 * APIKeyStore operation in a closure and hand it to runStoreCall. That numbers the request through
 * request_, runs the closure in the background and passes the answer to a handler that updates the
 * label and buttons. A successful save or removal ends in another refresh, so the state shown is
 * read back from the store, not assumed from the write.
 */
#include "ui/settings/ProviderKeyEditor.h"

#include "core/ProviderKey.h"
#include "services/APIKeyStore.h"
#include "ui/TranslatedMessage.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace talkwren {

namespace {

QString rawName(APIProvider provider) {
    return QString::fromUtf8(provider.rawValue().data(), static_cast<qsizetype>(provider.rawValue().size()));
}

} // namespace

// buildKeyEditor runs in the initializer list and uses provider_, keyField_, saveButton_ and
// cancelButton_. Members are initialized in declaration order, so keyEditor_ must stay declared
// after them in the class.
ProviderKeyEditor::ProviderKeyEditor(APIProvider provider, std::shared_ptr<SecretStore> store,
                                     std::shared_ptr<MainThread> mainThread, QWidget* parent)
    : QWidget(parent), provider_(provider), store_(std::move(store)), mainThread_(std::move(mainThread)),
      keyStatus_(SettingsStyle::body(tr("API key"))), keyField_(new QLineEdit),
      replaceButton_(new QPushButton(tr("Replace key\u2026"))), removeButton_(new QPushButton(tr("Remove\u2026"))),
      saveButton_(new QPushButton(tr("Save key"))), cancelButton_(new QPushButton(tr("Cancel"))),
      keyEditor_(buildKeyEditor()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsStyle::group(
        {SettingsStyle::heading(tr("%1 API key").arg(rawName(provider_))), buildHeader(), keyEditor_}));
    connect(replaceButton_, &QPushButton::clicked, this, &ProviderKeyEditor::editKey);
    connect(removeButton_, &QPushButton::clicked, this, &ProviderKeyEditor::deleteKey);
    connect(saveButton_, &QPushButton::clicked, this, &ProviderKeyEditor::saveKey);
    connect(cancelButton_, &QPushButton::clicked, this, &ProviderKeyEditor::cancelKey);
    connect(keyField_, &QLineEdit::returnPressed, this, &ProviderKeyEditor::saveKey);
}

QWidget* ProviderKeyEditor::buildHeader() {
    auto* lock = new SymbolView(Symbol::lock, 22, &SettingsStyle::secondaryLabel);
    lock->setAccessibleName(tr("Keyring"));
    // Nothing is known about the store yet; a refresh that finds a key enables the button.
    removeButton_->setEnabled(false);
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(lock);
    layout->addWidget(keyStatus_, 1);
    layout->addWidget(replaceButton_);
    layout->addWidget(removeButton_);
    return line;
}

QWidget* ProviderKeyEditor::buildKeyEditor() {
    keyField_->setEchoMode(QLineEdit::Password);
    keyField_->setPlaceholderText(tr("Paste API key"));
    keyField_->setAccessibleName(tr("%1 API key").arg(rawName(provider_)));
    SettingsStyle::setFont(keyField_, 13);
    auto* editor =
        SettingsStyle::stack({keyField_, SettingsStyle::inlineStack({saveButton_, cancelButton_, nullptr})}, 10);
    editor->hide();
    return editor;
}

void ProviderKeyEditor::refresh() {
    runStoreCall(
        [store = APIKeyStore(store_, provider_)] {
            // Only the fact that a key exists leaves the worker, not the key itself.
            return Answer{std::nullopt, store.read().has_value()};
        },
        [this](const Answer& answer) {
            if (answer.error) {
                showReadFailure(*answer.error);
            } else {
                showKeyState(answer.hasKey);
            }
        });
}

void ProviderKeyEditor::clear() {
    // Makes the number of any call under way stale. Its answer then skips its own
    // setWorking(false), so the next line has to end the working state here.
    ++request_;
    setWorking(false);
    keyField_->clear();
    keyEditor_->hide();
}

void ProviderKeyEditor::editKey() {
    keyEditor_->show();
    keyField_->setFocus();
}

void ProviderKeyEditor::cancelKey() {
    // Leaves request_ alone, unlike clear(): a store call under way still reports its result.
    keyField_->clear();
    keyEditor_->hide();
}

// OpenAI's secret keys begin "sk-"; other providers' keys have no fixed prefix.
bool ProviderKeyEditor::isValidKey(const std::string& key) const {
    try {
        ProviderKey::check(key);
    } catch (const std::exception&) {
        return false;
    }
    return provider_ != APIProvider::openAI || key.starts_with("sk-");
}

void ProviderKeyEditor::saveKey() {
    // A pasted key may bring spaces or a line break along, so the ends are trimmed before the
    // check. A refused key stays in the field to be corrected, and no store call starts.
    const std::string key = keyField_->text().trimmed().toStdString();
    if (!isValidKey(key)) {
        if (onError) onError(tr("Enter a valid %1 API key.").arg(rawName(provider_)).toStdString());
        return;
    }
    // The closure below holds its own copy of the key, so the field can be emptied before the
    // store answers.
    keyField_->clear();
    runStoreCall(
        [store = APIKeyStore(store_, provider_), key] {
            store.save(key);
            return Answer{std::nullopt, true, true};
        },
        [this](const Answer& answer) {
            // After a failed save the editor stays open for another try, and refresh replaces the
            // waiting text with what the store holds now.
            if (answer.error) {
                if (onError) onError(translatedMessage(*answer.error).toStdString());
                refresh();
                return;
            }
            keyEditor_->hide();
            refresh();
        });
}

void ProviderKeyEditor::deleteKey() {
    if (!window()->isVisible()) return;
    const QString name = rawName(provider_);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Talkwren"),
                                tr("Remove the saved %1 API key?").arg(name), QMessageBox::NoButton, window());
    box->setInformativeText(tr("Requests to %1 will need a new key.").arg(name));
    box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton* remove = box->addButton(tr("Remove key"), QMessageBox::DestructiveRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Having this as the context drops the connection if the card is destroyed while the dialog is
    // open. Any button other than the remove button changes nothing.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* clicked) {
        if (clicked == remove) removeConfirmed();
    });
    box->open();
}

void ProviderKeyEditor::removeConfirmed() {
    runStoreCall(
        [store = APIKeyStore(store_, provider_)] {
            store.deleteKey();
            return Answer{std::nullopt, false, true};
        },
        [this](const Answer& answer) {
            if (answer.error) {
                if (onError) onError(translatedMessage(*answer.error).toStdString());
                return;
            }
            // A replacement half typed in the open editor is discarded along with the saved key.
            keyField_->clear();
            keyEditor_->hide();
            refresh();
        });
}

void ProviderKeyEditor::runStoreCall(StoreCall call, std::function<void(const Answer&)> then) {
    // The latest number wins. If a refresh takes 1 and a save takes 2 before it answers, answer 1
    // no longer equals request_ and leaves the card alone, so the buttons stay disabled until
    // answer 2.
    const std::uint64_t request = ++request_;
    setWorking(true);
    auto answered = [this, request, then = std::move(then)](Outcome<Answer> outcome) {
        // A call that failed answers with its error alone.
        const Answer answer = outcome.succeeded() ? outcome.value() : Answer{describe(outcome.error())};
        if (request == request_) {
            // Must come before the handler: the handler may call refresh, which sets the working
            // state again, and ending it afterwards would enable the buttons during that read.
            setWorking(false);
            then(answer);
        }
        // Told even when the card moved on meanwhile: whoever uses the key must not keep the old one.
        if (answer.changedStore && onChange) onChange();
    };
    // The closure ignores the stop token, so a call that has begun runs to its end; clear()
    // discards its answer, not its effect on the store.
    runInBackground<Answer>(
        mainThread_, {.lane = Lane::quick, .owner = lifetime_.token()},
        [call = std::move(call)](std::stop_token) { return call(); }, std::move(answered));
}

void ProviderKeyEditor::setWorking(bool working) {
    working_ = working;
    // Ending the working state does not restore the text; the answer's handler has to write the
    // new status.
    if (working) keyStatus_->setText(tr("Waiting for the keyring\u2026"));
    for (QPushButton* button : {replaceButton_, saveButton_}) button->setEnabled(!working);
    removeButton_->setEnabled(!working && hasKey_);
}

void ProviderKeyEditor::showKeyState(bool hasKey) {
    hasKey_ = hasKey;
    keyStatus_->setText(hasKey ? tr("Key saved in the keyring") : tr("No API key saved"));
    replaceButton_->setText(hasKey ? tr("Replace key\u2026") : tr("Add key\u2026"));
    removeButton_->setEnabled(hasKey);
}

void ProviderKeyEditor::showReadFailure(const std::string& message) {
    // A store that can't be read counts as having no key, which keeps removal disabled until a
    // later read finds one.
    hasKey_ = false;
    keyStatus_->setText(tr("Keyring unavailable"));
    removeButton_->setEnabled(false);
    if (onError) onError(translatedMessage(message).toStdString());
}

} // namespace talkwren
