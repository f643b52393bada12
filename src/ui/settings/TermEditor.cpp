#include "ui/settings/TermEditor.h"

#include "ui/style/SettingsLayout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talkwren {

namespace {

QLineEdit* field(const QString& text, const QString& placeholder, const QString& name) {
    auto* edit = new QLineEdit(text);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(name);
    return edit;
}

} // namespace

TermEditor::TermEditor(bool editing, const QString& spelling, const QString& heardAs, QWidget* parent)
    : QDialog(parent), spellingField_(field(spelling, tr("Talkwren"), tr("Preferred spelling"))),
      heardAsField_(field(heardAs, tr("Talk Wren"), tr("Heard as"))), errorLabel_(SettingsStyle::note({})) {
    const QString title = editing ? tr("Edit dictionary term") : tr("Add dictionary term");
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Save term"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QLabel* message = SettingsStyle::heading(title);
    SettingsStyle::setFont(message, 15, QFont::DemiBold);
    QWidget* fields =
        SettingsStyle::stack({SettingsStyle::heading(tr("Preferred spelling")), spellingField_,
                              SettingsStyle::heading(tr("Heard as (optional)")), heardAsField_, errorLabel_},
                             5);
    fields->setFixedWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(SettingsStyle::body(
        tr("Enter the spelling to use in drafts. If speech recognition uses a different phrase, enter that too.")));
    layout->addWidget(fields);
    layout->addWidget(buttons);
    spellingField_->setFocus();
}

QString TermEditor::spelling() const { return spellingField_->text(); }
QString TermEditor::heardAs() const { return heardAsField_->text(); }

void TermEditor::showError(const QString& message) {
    errorLabel_->setText(message);
    spellingField_->setFocus();
}

} // namespace talkwren
