#pragma once

#include "session/SessionControls.h"
#include "session/SessionView.h"

#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;

namespace talkwren {

class PermissionRow;
class Permissions;

// The General page: the recording shortcut, launch at login, the three permissions and the way
// back to the setup guide.
class GeneralPage final : public QWidget {
    Q_OBJECT
public:
    // The rows show what `permissions` reads; the settings window refreshes it.
    GeneralPage(SessionControls& session, Permissions& permissions, QWidget* parent = nullptr);

    void showShortcutTitle(const QString& title);
    void showLoginState(const QString& label, LoginSwitchState state);

    QLabel* shortcutLabel() const { return shortcutLabel_; }
    PermissionRow* microphoneRow() const { return microphoneRow_; }
    PermissionRow* accessibilityRow() const { return accessibilityRow_; }
    PermissionRow* inputMonitoringRow() const { return inputMonitoringRow_; }

signals:
    // "Open setup guide…": the guide is not this window's.
    void setupGuideRequested();

private:
    QString keyChoiceNote() const;
    QWidget* buildShortcutGroup(Permissions& permissions);
    QWidget* buildLoginGroup();
    QWidget* buildPermissionsGroup(Permissions& permissions);
    QWidget* buildSetupGuideButton();

    SessionControls& session_;
    QLabel* shortcutLabel_;
    QLabel* loginLabel_;
    QCheckBox* loginSwitch_;
    PermissionRow* microphoneRow_ = nullptr;
    PermissionRow* accessibilityRow_ = nullptr;
    PermissionRow* inputMonitoringRow_ = nullptr;
};

} // namespace talkwren
