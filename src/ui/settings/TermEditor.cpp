#include "ui/settings/TermEditor.h"

#include "ui/style/SettingsLayout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talkwren {

namespace {

// A sheet of the settings window: a title and a close button, neither minimised nor maximised.
constexpr Qt::WindowFlags sheetFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QLineEdit* field(const QString& text, const QString& placeholder, const QString& name) {
    auto* edit = new QLineEdit(text);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(name);
    return edit;
}

} // namespace

TermEditor::TermEditor(bool editing, const QString& spelling, const QString& heardAs, QWidget* parent)
    : spellingField_(field(spelling, tr("Talkwren"), tr("Preferred spelling"))),
      heardAsField_(field(heardAs, tr("Talk Wren"), tr("Heard as"))), errorLabel_(SettingsStyle::note({})) {
    // Given its parent only once it inherits from it: the settings window's palette and font then
    // reach the sheet, also when the appearance changes while it is open.
    setAttribute(Qt::WA_WindowPropagation);
    setParent(parent, sheetFlags);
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
    // As large as its contents, and no larger: the window manager offers no resizing or maximising.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(message);
    layout->addWidget(SettingsStyle::body(
        tr("Enter the spelling to use in drafts. If speech recognition uses a different phrase, enter that too.")));
    layout->addWidget(SettingsStyle::group({fields}));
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
