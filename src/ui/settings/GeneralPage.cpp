#include "ui/settings/GeneralPage.h"

#include "platform/PlatformTexts.h"
#include "ui/settings/CommandButton.h"
#include "ui/settings/PermissionRow.h"
#include "ui/settings/Permissions.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talkwren {

namespace {

QString platformQText(std::string_view macText) { return QString::fromStdString(platformText(macText)); }

} // namespace

GeneralPage::GeneralPage(SessionControls& session, Permissions& permissions, QWidget* parent)
    : QWidget(parent), session_(session), shortcutLabel_(new QLabel(QStringLiteral("Fn / Globe"))),
      loginLabel_(SettingsStyle::note({})), loginSwitch_(new QCheckBox) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* view : std::initializer_list<QWidget*>{
             SettingsStyle::note(QStringLiteral("Hold your shortcut to speak, release to draft. You always review and "
                                                "send prompts yourself.")),
             buildShortcutGroup(), buildLoginGroup(), buildPermissionsGroup(permissions),
             SettingsStyle::note(platformQText("After changing access in System Settings, return here to refresh. "
                                               "Relaunch if macOS asks you to.")),
             buildSetupGuideButton()}) {
        layout->addWidget(view);
    }
}

QWidget* GeneralPage::buildShortcutGroup() {
    shortcutLabel_->setFont(SettingsStyle::monospaced(12, QFont::Medium));
    SettingsStyle::followLabelColour(shortcutLabel_, false);
    QPushButton* change = commandButton(QStringLiteral("Change\u2026"), session_, &SessionControls::captureShortcut);
    SettingsStyle::tint(change, [](const QWidget*) { return QColor(Qt::white); }, &SettingsStyle::systemPurple);
    return SettingsStyle::group(
        {SettingsStyle::inlineStack({SettingsStyle::heading(QStringLiteral("Recording shortcut")), nullptr, shortcutLabel_, change}),
         SettingsStyle::note(QStringLiteral("Inserts into focused fields. Password fields and terminals save to drafts.")),
         SettingsStyle::separatorLine(),
         SettingsStyle::inlineStack({SettingsStyle::note(platformQText("Set Fn / Globe to Do Nothing to avoid conflicts.")),
                                     commandButton(platformQText("Use Fn / Globe"), session_, &SessionControls::useFn),
                                     commandButton(QStringLiteral("Keyboard settings\u2026"), session_,
                                                   &SessionControls::openKeyboardSettings)})});
}

QWidget* GeneralPage::buildLoginGroup() {
    const QString title = platformQText("Launch Talkwren at login");
    loginSwitch_->setAccessibleName(title);
    connect(loginSwitch_, &QCheckBox::clicked, this, [this] { session_.toggleLogin(); });
    return SettingsStyle::group({SettingsStyle::inlineStack(
        {SettingsStyle::stack({SettingsStyle::heading(title), loginLabel_}, 3), nullptr,
         commandButton(platformQText("Login Items\u2026"), session_, &SessionControls::openLoginSettings), loginSwitch_})});
}

QWidget* GeneralPage::buildPermissionsGroup(Permissions& permissions) {
    microphoneRow_ = permissions.makeMicrophoneRow();
    accessibilityRow_ = permissions.makeAccessibilityRow();
    inputMonitoringRow_ = permissions.makeInputMonitoringRow();
    return SettingsStyle::group({microphoneRow_, SettingsStyle::separatorLine(), accessibilityRow_,
                                 SettingsStyle::separatorLine(), inputMonitoringRow_});
}

QWidget* GeneralPage::buildSetupGuideButton() {
    auto* setupGuide = new QPushButton(QStringLiteral("Open setup guide\u2026"));
    connect(setupGuide, &QPushButton::clicked, this, &GeneralPage::setupGuideRequested);
    setupGuide->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return setupGuide;
}

void GeneralPage::showShortcutTitle(const QString& title) { shortcutLabel_->setText(title); }

void GeneralPage::showLoginState(const std::string& label, LoginSwitchState state) {
    loginLabel_->setText(QString::fromStdString(label));
    loginSwitch_->setTristate(state == LoginSwitchState::mixed);
    loginSwitch_->setCheckState(state == LoginSwitchState::on      ? Qt::Checked
                                : state == LoginSwitchState::mixed ? Qt::PartiallyChecked
                                                                   : Qt::Unchecked);
}

} // namespace talkwren
