#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSystemTrayIcon>

namespace talkwren {

class StatusPopover;

// The program's permanent presence: an icon in the desktop's system tray whose left or right click
// opens the status popover at the icon. It reads "TW" until the first status arrives, then shows a
// waveform, tinted purple while the popover is open; its tool tip is the status line.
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

    StatusPopover& popover_;
    QSystemTrayIcon icon_;
    bool hasStatus_ = false;
    bool selected_ = false;
    // The popover closes itself on a press outside it, which includes a press on this icon: that
    // click must not open it again.
    QElapsedTimer sinceClosed_;
};

} // namespace talkwren
