#pragma once

#include "platform/MicrophoneAccess.h"
#include "ui/style/Symbols.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace talkwren {

// One permission the program needs: its icon, name and explanation, whether it is granted, and a
// button that asks for it or opens the desktop's settings for it.
class PermissionRow final : public QWidget {
    Q_OBJECT
public:
    PermissionRow(const QString& name, Symbol symbol, const QString& explanation, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    QLabel* stateLabel() const { return stateLabel_; }
    QPushButton* actionButton() const { return actionButton_; }

    // The microphone's reading: requested or not, restricted, denied or allowed.
    void showMicrophone(MicrophoneAuthorization authorization);
    // A permission that is either allowed or not.
    void showAllowed(bool allowed);

private:
    void show(const QString& mark, const QString& word, bool granted, const QString& buttonTitle);

    QString name_;
    QLabel* stateLabel_;
    QPushButton* actionButton_;
    bool granted_ = false;
};

} // namespace talkwren
