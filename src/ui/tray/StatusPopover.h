#pragma once

#include "core/Uuid.h"
#include "platform/SystemSettings.h"
#include "ui/tray/PopoverModel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QPushButton;

namespace talkwren {

class PopoverHeader;
class PopoverRow;
class ShortcutStrip;

// The tray item's popover: whether the shortcut is ready, what the session is doing, and the
// short list of actions. A frameless popup that closes on any click outside it; it holds no state
// of its own but the rows' hover, and is filled again from the controller on every change.
class StatusPopover final : public QWidget {
    Q_OBJECT
public:
    // A popup at the tray icon, or, on a desktop without a tray, an ordinary small window.
    enum class Presentation { popup, window };

    // The system settings say whether a compositing manager draws the popup's rounded edges.
    StatusPopover(SessionControls& session, std::shared_ptr<SystemSettings> systemSettings, Presentation presentation);

    // A line above everything else, for what the user must know about this window itself.
    void setNotice(const QString& text);

    void show(const PopoverModel& model);
    const PopoverModel& model() const { return model_; }
    // Opens under the anchor, or above it when it lies in the screen's lower half (a panel at the
    // bottom), kept inside the screen's free area. The window form ignores an empty anchor and
    // comes to the front where it was.
    void openAt(const QRect& anchor);
    void showDraftMenu();

signals:
    void visibilityChanged(bool visible);
    // "Settings…", and a saved draft's "Preview…": the settings window is not the popover's.
    void settingsRequested();
    void draftPreviewRequested(const Uuid& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    QColor indicatorColor() const;

    SessionControls& session_;
    std::shared_ptr<SystemSettings> systemSettings_;
    Presentation presentation_;
    PopoverModel model_;
    QLabel* notice_ = nullptr;
    PopoverHeader* header_ = nullptr;
    ShortcutStrip* strip_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* retry_ = nullptr;
    PopoverRow* drafts_ = nullptr;
    PopoverRow* login_ = nullptr;
    // The saved-drafts menu while it is open; it goes when the popover goes.
    QPointer<QMenu> draftMenu_;
};

} // namespace talkwren
