#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSystemTrayIcon>

namespace talkwren {

class StatusPopover;

// The icon's colour on a panel of the given colour: at least 3:1 against it, purple while the
// popover is open where purple reaches that.
QColor trayIconColor(const QColor& panel, bool selected);

// The program's permanent presence: an icon in the desktop's system tray whose left or right click
// opens the status popover at the icon. It reads "TW" until the first status arrives, then shows a
// waveform, tinted purple while the popover is open; its tool tip is the status line. Its colour
// follows the panel behind it, light or dark, whatever the program's own appearance.
class TrayItem final : public QObject {
    Q_OBJECT
public:
    explicit TrayItem(StatusPopover& popover);

    void showStatus(const QString& text);
    const QSystemTrayIcon& icon() const { return icon_; }
    // Opens the popover at the icon, or closes it when it is open.
    void togglePopover();

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void redraw();
    QRect anchor() const;
    QColor panelColor() const;

    StatusPopover& popover_;
    QSystemTrayIcon icon_;
    bool hasStatus_ = false;
    bool selected_ = false;
    // The popover closes itself on a press outside it, which includes a press on this icon: that
    // click must not open it again.
    QElapsedTimer sinceClosed_;
};

} // namespace talkwren
