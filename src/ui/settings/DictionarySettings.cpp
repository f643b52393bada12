/*
 * Shows the preferred spellings as rows and changes them through one editor at a time. A button
 * opens the editor by way of `showEditor`, which returns at once; the result arrives later in
 * `editorFinished`, which saves and rebuilds the rows. Rows refer to terms by position, so the
 * list has to be rebuilt after each change to the dictionary. `editor_` is non-null from the
 * opening of an editor until its entry is accepted or dismissed, including while a refused entry
 * waits to be shown again.
 */
#include "ui/settings/DictionarySettings.h"

#include "ui/TranslatedMessage.h"
#include "ui/settings/TermEditor.h"
#include "ui/style/SettingsLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talkwren {

DictionarySettings::DictionarySettings(Defaults& defaults, QWidget* parent)
    : QWidget(parent), dictionary_(defaults), list_(new QWidget), listLayout_(new QVBoxLayout(list_)) {
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(12);
    auto* add = new QPushButton(tr("Add term\u2026"));
    connect(add, &QPushButton::clicked, this, [this] { addTerm(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsStyle::stack(
        {SettingsStyle::note(tr("Choose how names and phrases appear in your prompts. Talkwren applies matching terms "
                                "on this computer before sending the transcript for drafting. The original transcript "
                                "stays available in Saved drafts.")),
         SettingsStyle::inlineStack({SettingsStyle::heading(tr("Preferred spellings")), nullptr, add}), list_},
        12));
    reload();
}

// Empties the layout first, then shows either a hint or one row per term. The rebuild also renews
// the positions held by the buttons: once term 0 is removed, the former term 1 gets a row whose
// buttons pass 0.
void DictionarySettings::reload() {
    SettingsStyle::clearLayout(listLayout_);
    if (dictionary_.terms().empty()) {
        listLayout_->addWidget(SettingsStyle::note(tr("Add a name or project term you dictate often.")));
        return;
    }
    for (std::size_t index = 0; index < dictionary_.terms().size(); ++index) {
        listLayout_->addWidget(termRow(dictionary_.terms()[index], index));
    }
}

QWidget* DictionarySettings::termRow(const DictionaryTerm& term, std::size_t index) {
    const QString spelling = QString::fromStdString(term.spelling);
    std::vector<QWidget*> column{SettingsStyle::heading(spelling)};
    if (!term.heardAs.empty()) {
        column.push_back(SettingsStyle::note(tr("Heard as \u201c%1\u201d").arg(QString::fromStdString(term.heardAs))));
    }
    auto* edit = new QPushButton(tr("Edit\u2026"));
    edit->setAccessibleName(tr("Edit %1").arg(spelling));
    connect(edit, &QPushButton::clicked, this, [this, index] { editTerm(index); });
    auto* remove = new QPushButton(tr("Remove"));
    remove->setAccessibleName(tr("Remove %1").arg(spelling));
    connect(remove, &QPushButton::clicked, this, [this, index] { removeTerm(index); });
    return SettingsStyle::inlineStack({SettingsStyle::stack(column, 3), nullptr, edit, remove});
}

void DictionarySettings::addTerm(const QString& spelling, const QString& heardAs) {
    showEditor(std::nullopt, spelling, heardAs);
}

void DictionarySettings::editTerm(std::size_t index) {
    if (index >= dictionary_.terms().size()) return;
    // A copy, because the editor stays open after this method returns and the entry must still be
    // known when it finishes.
    const DictionaryTerm term = dictionary_.terms()[index];
    showEditor(term, QString::fromStdString(term.spelling), QString::fromStdString(term.heardAs));
}

void DictionarySettings::removeTerm(std::size_t index) {
    if (index >= dictionary_.terms().size()) return;
    dictionary_.remove(dictionary_.terms()[index]);
    reload();
}

void DictionarySettings::showEditor(const std::optional<DictionaryTerm>& term, const QString& spelling,
                                    const QString& heardAs) {
    // Rejecting emits `finished` synchronously, so `editorFinished` has already scheduled the old
    // editor's deletion and cleared `editor_` before the new one is assigned.
    if (editor_) editor_->reject();
    editor_ = new TermEditor(term.has_value(), spelling, heardAs, window());
    // The lambda keeps its own pointer to the editor it was made for, so a `finished` from an
    // editor that is no longer the current one is ignored.
    connect(editor_, &QDialog::finished, this, [this, editor = editor_, term](int result) {
        if (editor == editor_) editorFinished(term, result);
    });
    editor_->open();
}

// A refused entry brings the editor back, on the next turn of the event loop, with the message
// above the texts as typed.
void DictionarySettings::editorFinished(const std::optional<DictionaryTerm>& term, int result) {
    if (result == QDialog::Accepted) {
        try {
            // A refused entry throws here, which skips the reload and leaves the rows as they are.
            // `term` is empty for a new entry and otherwise names the one being edited.
            dictionary_.save(editor_->spelling().toStdString(), editor_->heardAs().toStdString(), term);
            reload();
        } catch (const PersonalDictionary::EntryError& error) {
            editor_->showError(translatedMessage(error.errorDescription()));
            QMetaObject::invokeMethod(editor_, &QDialog::open, Qt::QueuedConnection);
            return;
        }
    }
    // Deferred, because this runs inside the editor's own `finished` signal and the sender must
    // outlive it.
    editor_->deleteLater();
    editor_ = nullptr;
}

} // namespace talkwren
