/*
 * Lays out one row of icon, text, state and button, and updates it from readings handed to it.
 * showMicrophone() and showAllowed() turn a reading into a mark, a word, a granted flag and a
 * button title, which show() applies together. The flag is kept in granted_ so that a change of
 * appearance can recolour the state without a new reading. Clicks are not handled here: the owner
 * connects to actionButton().
 */
#include "ui/settings/PermissionRow.h"

#include "ui/style/Appearance.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace talkwren {

namespace {

// The marks differ in shape, so the state can be read without relying on its colour.
const QString missingMark = QStringLiteral("\u25cb");
const QString grantedMark = QStringLiteral("\u2713");

} // namespace

// Until the first reading the row says "Not allowed" without a mark, which agrees with granted_
// starting as false.
PermissionRow::PermissionRow(const QString& name, Symbol symbol, const QString& explanation, QWidget* parent)
    : QWidget(parent), name_(name), stateLabel_(SettingsStyle::note(tr("Not allowed"), 11)),
      actionButton_(new QPushButton(tr("Open Settings\u2026"))) {
    SettingsStyle::setFont(stateLabel_, 11, QFont::Medium);
    stateLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    actionButton_->setAccessibleName(tr("%1: Open Settings").arg(name));
    auto* icon = new SymbolView(symbol, 24, &SettingsStyle::accent);
    QLabel* title = SettingsStyle::heading(name);
    QWidget* text = SettingsStyle::stack({title, SettingsStyle::note(explanation)}, 4);
    auto* state = new QWidget;
    auto* stateLayout = new QHBoxLayout(state);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    stateLayout->setSpacing(6);
    stateLayout->addWidget(stateLabel_, 1);
    stateLayout->addWidget(actionButton_);
    // As wide as its state and button need, so that the explanation keeps the rest of the line; a
    // long translation of the state wraps within the bound.
    state->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    state->setMaximumWidth(200);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(14);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1);
    layout->addWidget(state, 0, Qt::AlignVCenter);
    setMinimumHeight(42);
    // The granted state's green follows the appearance too.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        // Copying the label's current palette and replacing one role leaves its other colours as
        // they were.
        QPalette palette = stateLabel_->palette();
        palette.setColor(QPalette::WindowText,
                         granted_ ? SettingsStyle::systemGreen() : SettingsStyle::secondaryLabel());
        stateLabel_->setPalette(palette);
    });
}

void PermissionRow::showMicrophone(MicrophoneAuthorization authorization) {
    switch (authorization) {
    case MicrophoneAuthorization::notDetermined:
        // This is the one reading whose button offers to ask, matching
        // Permissions::handleMicrophone(), which requests access in this state and opens the
        // settings in the others.
        show(missingMark, tr("Not requested"), false, tr("Allow microphone"));
        return;
    case MicrophoneAuthorization::restricted:
        show(missingMark, tr("Restricted"), false, tr("Open Settings\u2026"));
        return;
    case MicrophoneAuthorization::denied:
        show(missingMark, tr("Not allowed"), false, tr("Open Settings\u2026"));
        return;
    case MicrophoneAuthorization::authorized: show(grantedMark, tr("Allowed"), true, tr("Manage\u2026"));
    }
}

void PermissionRow::showAllowed(bool allowed) {
    if (allowed) {
        show(grantedMark, tr("Allowed"), true, tr("Manage\u2026"));
    } else {
        show(missingMark, tr("Not allowed"), false, tr("Open Settings\u2026"));
    }
}

// Updates everything that depends on the reading in one step, so the word, colour and button
// cannot disagree. granted_ must be set here too, or the next appearance change would paint the
// state in the colour of an earlier reading.
void PermissionRow::show(const QString& mark, const QString& word, bool granted, const QString& buttonTitle) {
    granted_ = granted;
    stateLabel_->setText(mark + QLatin1Char(' ') + word);
    // The spoken name leaves out the mark and adds the permission, for example "Microphone:
    // Allowed", so a screen reader does not read the symbol.
    stateLabel_->setAccessibleName(tr("%1: %2").arg(name_, word));
    QPalette palette = stateLabel_->palette();
    palette.setColor(QPalette::WindowText, granted ? SettingsStyle::systemGreen() : SettingsStyle::secondaryLabel());
    stateLabel_->setPalette(palette);
    actionButton_->setText(buttonTitle);
    // Several rows can carry the same button title, so the permission's name is what tells their
    // buttons apart.
    actionButton_->setAccessibleName(tr("%1: %2").arg(name_, buttonTitle));
}

} // namespace talkwren
