#include "platform/linux/DesktopSystemSettings.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace talkwren {

namespace {

using Command = std::pair<const char*, QStringList>;

// Starts the first of the programs that is installed.
bool startFirstInstalled(std::initializer_list<Command> commands) {
    for (const auto& [program, arguments] : commands) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty()) return QProcess::startDetached(path, arguments);
    }
    return false;
}

} // namespace

bool DesktopSystemSettings::openPrivacyPane(PrivacyPane pane) {
    switch (pane) {
    case PrivacyPane::microphone:
        return startFirstInstalled({{"gnome-control-center", {QStringLiteral("sound")}},
                                    {"systemsettings", {QStringLiteral("kcm_pulseaudio")}},
                                    {"pavucontrol", {QStringLiteral("--tab=4")}}});
    case PrivacyPane::accessibility:
        return startFirstInstalled({{"gnome-control-center", {QStringLiteral("universal-access")}},
                                    {"systemsettings", {QStringLiteral("kcm_access")}}});
    case PrivacyPane::inputMonitoring: return false;
    }
    return false;
}

bool DesktopSystemSettings::openKeyboardSettings() {
    return startFirstInstalled({{"gnome-control-center", {QStringLiteral("keyboard")}},
                                {"systemsettings", {QStringLiteral("kcm_keys")}},
                                {"xfce4-keyboard-settings", {}}});
}

void DesktopSystemSettings::showAlert(std::string_view message, std::string_view informativeText) {
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    const QString details = QString::fromUtf8(informativeText.data(), static_cast<qsizetype>(informativeText.size()));
    // A message box needs the widgets' application object.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(text), qPrintable(details));
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Talkwren"), text, QMessageBox::Ok);
    box.setInformativeText(details);
    box.exec();
}

bool DesktopSystemSettings::isReduceMotionEnabled() const { return gnomeAnimationsDisabled(); }

} // namespace talkwren
