/*
 * Lays out a page of cards whose buttons send commands to the session or to Permissions, and whose
 * shortcut title and login state are pushed in through showShortcutTitle() and showLoginState().
 * The page does not work out those two values itself. The build methods run once, from the
 * constructor, and buildPermissionsGroup() is what sets the three row pointers, which are null
 * before it.
 */
#include "ui/settings/GeneralPage.h"

#include "ui/TranslatedMessage.h"
#include "ui/settings/CommandButton.h"
#include "ui/settings/PermissionRow.h"
#include "ui/settings/Permissions.h"
#include "ui/style/CheckBoxOutline.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talkwren {

// The labels and the login switch are created in the initialiser list because the build methods
// called in the body configure them and place them in their cards. The braced list is evaluated
// from left to right, which is also the order of the cards on the page.
GeneralPage::GeneralPage(SessionControls& session, Permissions& permissions, QWidget* parent)
    : QWidget(parent), session_(session), shortcutLabel_(new QLabel), loginLabel_(SettingsStyle::note({})),
      loginSwitch_(new QCheckBox) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* view : std::initializer_list<QWidget*>{
             SettingsStyle::note(tr("Hold your shortcut to speak, release to draft. You always review and send "
                                    "prompts yourself.")),
             buildShortcutGroup(permissions), buildLoginGroup(), buildPermissionsGroup(permissions),
             SettingsStyle::note(tr("After changing access in your desktop\u2019s settings, return here: this page "
                                    "follows them by itself. Log out and in again if programs still show no text "
                                    "fields to Talkwren.")),
             buildSetupGuideButton()}) {
        layout->addWidget(view);
    }
}

QWidget* GeneralPage::buildShortcutGroup(Permissions& permissions) {
    auto* keyboardSettings = new QPushButton(tr("Keyboard settings\u2026"));
    connect(keyboardSettings, &QPushButton::clicked, &permissions, &Permissions::openKeyboardSettings);
    shortcutLabel_->setFont(SettingsStyle::monospaced(12, QFont::Medium));
    SettingsStyle::followLabelColour(shortcutLabel_, false);
    QPushButton* change = commandButton(tr("Change\u2026"), session_, &SessionControls::captureShortcut);
    // This is asked while the page is being built, so a later change in the answer does not add or
    // remove the button. When a reason is returned, the pointer stays null and is passed as such
    // to the row below.
    QPushButton* useRightControl = session_.modifierOnlyUnavailable()
                                       ? nullptr
                                       : commandButton(tr("Use Right Ctrl"), session_, &SessionControls::useFn);
    SettingsStyle::tint(
        change, [](const QWidget*) { return QColor(Qt::white); }, &SettingsStyle::buttonPurple);
    return SettingsStyle::group(
        {SettingsStyle::inlineStack(
             {SettingsStyle::heading(tr("Recording shortcut")), nullptr, shortcutLabel_, change}),
         SettingsStyle::note(tr("Inserts into focused fields. Password fields and terminals save to drafts.")),
         SettingsStyle::separatorLine(),
         // The note has the card's width and the buttons a line of their own, so that neither
         // squeezes the other in a longer language.
         SettingsStyle::note(keyChoiceNote()),
         SettingsStyle::inlineStack({nullptr, useRightControl, keyboardSettings})});
}

// Where the desktop cannot hold Right Ctrl alone, the note says why a key with modifiers is needed
// and Right Ctrl is not offered.
QString GeneralPage::keyChoiceNote() const {
    // Asks the same question as buildShortcutGroup() does for the Right Ctrl button, so the note
    // and the offered buttons agree.
    if (const std::optional<Message> unavailable = session_.modifierOnlyUnavailable()) return translated(*unavailable);
    return tr("Keep Right Ctrl free of other shortcuts to avoid conflicts. While you hold a key shortcut, other "
              "keys you type do not reach the program you are typing in.");
}

QWidget* GeneralPage::buildLoginGroup() {
    const QString title = tr("Launch Talkwren at login");
    loginSwitch_->setAccessibleName(title);
    outlineCheckBox(loginSwitch_);
    // clicked is emitted for a user's action but not by setCheckState(), so showLoginState() can
    // update the box without calling toggleLogin() again.
    connect(loginSwitch_, &QCheckBox::clicked, this, [this] { session_.toggleLogin(); });
    return SettingsStyle::group({SettingsStyle::inlineStack(
        {SettingsStyle::stack({SettingsStyle::heading(title), loginLabel_}, 3), nullptr,
         commandButton(tr("Autostart\u2026"), session_, &SessionControls::openLoginSettings), loginSwitch_})});
}

QWidget* GeneralPage::buildPermissionsGroup(Permissions& permissions) {
    // Permissions creates the rows and keeps its own pointers to them, through which its refresh()
    // updates what they show. The pointers kept here serve the page's accessors.
    microphoneRow_ = permissions.makeMicrophoneRow();
    accessibilityRow_ = permissions.makeAccessibilityRow();
    inputMonitoringRow_ = permissions.makeInputMonitoringRow();
    return SettingsStyle::group({microphoneRow_, SettingsStyle::separatorLine(), accessibilityRow_,
                                 SettingsStyle::separatorLine(), inputMonitoringRow_});
}

QWidget* GeneralPage::buildSetupGuideButton() {
    auto* setupGuide = new QPushButton(tr("Open setup guide\u2026"));
    connect(setupGuide, &QPushButton::clicked, this, &GeneralPage::setupGuideRequested);
    // The Maximum policy keeps the button no wider than its text needs; the vertical layout would
    // otherwise be free to stretch it across the page.
    setupGuide->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return setupGuide;
}

void GeneralPage::showShortcutTitle(const QString& title) { shortcutLabel_->setText(title); }

// Makes the box match the reported state, replacing whatever mark the user's click left on it.
void GeneralPage::showLoginState(const QString& label, LoginSwitchState state) {
    loginLabel_->setText(label);
    // The third state is enabled just while the state is mixed. Left on, it would make a user's
    // clicks cycle through the partial mark as well as on and off.
    loginSwitch_->setTristate(state == LoginSwitchState::mixed);
    // Whatever is neither on nor mixed appears unchecked.
    loginSwitch_->setCheckState(state == LoginSwitchState::on      ? Qt::Checked
                                : state == LoginSwitchState::mixed ? Qt::PartiallyChecked
                                                                   : Qt::Unchecked);
}

} // namespace talkwren
