#pragma once

#include "platform/PlatformServices.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

namespace talkwren {

class PermissionRow;

// What the program may use on this desktop, shown in three rows (microphone, accessibility, the
// session's key events), and what each row's button does: ask where the system asks, otherwise
// open the desktop's matching settings, or explain where there are none.
//
// macOS pairs its privacy panes with a panel from which the user drags the application into the
// list of allowed programs. Linux keeps no such lists (accessibility and key events are the
// session's, the microphone is the sound server's), so there is nothing to drag into and the panel
// has no counterpart here.
class Permissions final : public QObject {
    Q_OBJECT
public:
    explicit Permissions(const PlatformServices& services, QObject* parent = nullptr);

    // The three rows, in the order they are shown.
    PermissionRow* makeMicrophoneRow();
    PermissionRow* makeAccessibilityRow();
    PermissionRow* makeInputMonitoringRow();

    // Reads the three permissions and shows them in the rows made here.
    void refresh();
    // As the last refresh read it (reading it may ask the display server).
    bool inputMonitoringAllowed() const { return inputMonitoringAllowed_; }

    void handleMicrophone();
    void handleAccessibility();
    void handleInputMonitoring();
    // Opens the desktop's keyboard settings, or says where to look when none can be opened.
    void openKeyboardSettings();

private:
    // Opens the pane, or explains where to find it when the system has none to open.
    void openPane(PrivacyPane pane);
    void showHelp(const QString& title, const QString& explanation);

    PlatformServices services_;
    bool requestedAccessibility_ = false;
    bool inputMonitoringAllowed_ = false;
    std::optional<double> inputMonitoringAskedAt_;
    PermissionRow* microphone_ = nullptr;
    PermissionRow* accessibility_ = nullptr;
    PermissionRow* inputMonitoring_ = nullptr;
};

} // namespace talkwren
