/*
 * Builds the tray's status popover, fills it from a PopoverModel and places it on the screen.
 * Control runs in a circle: a click calls the session or emits a signal, and the widgets change
 * when the owner passes a fresh model to show(). The constructor creates every permanent child
 * through build(), so show(), setNotice() and openAt() can rely on them. The saved-drafts menu is
 * the exception, made anew on each click from the session's current list. Showing and hiding are
 * reported through visibilityChanged, and hiding also closes an open menu.
 */
#include "ui/tray/StatusPopover.h"

#include "ui/style/Appearance.h"
#include "ui/style/KeyboardActivation.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/WindowShape.h"
#include "ui/tray/PopoverParts.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

namespace talkwren {

namespace {

// Matches the 336 that the header and rows ask for plus the layout's margin of 12 on each side;
// change them together.
constexpr int popoverWidth = 360;

// Reads the bytes as UTF-8, which is what QString::fromStdString expects.
QString text(const std::string& value) { return QString::fromStdString(value); }

// The creation time as the menu's first, disabled line: the abbreviated date and the short time.
QString createdLine(const SavedDraft& draft) {
    // QDateTime counts in whole milliseconds, so finer parts are dropped here. The result is in
    // local time.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(draft.created.timePoint().time_since_epoch());
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(milliseconds.count());
    const QLocale locale;
    return locale.toString(created.date(), "MMM d, yyyy") + ", " +
           locale.toString(created.time(), QLocale::ShortFormat);
}

// The menu in the popover's own appearance, which may differ from the toolkit's palette (the
// desktop's portal says dark while Qt's theme is light).
void matchPopover(QMenu* menu) {
    // Starts from the menu's present palette, so roles not named here keep their colours. A
    // submenu is coloured by a call of its own.
    QPalette palette = menu->palette();
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, SettingsStyle::panel());
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, SettingsStyle::label());
        // Must follow the line above, which sets the role for all states including Disabled. This
        // then dims the disabled entries, such as the creation time.
        palette.setColor(QPalette::Disabled, role, SettingsStyle::secondaryLabel());
    }
    palette.setColor(QPalette::Highlight, SettingsStyle::controlAccent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    menu->setPalette(palette);
}

} // namespace

// The popup is frameless with a translucent background because paintEvent() draws its rounded
// outline; the window presentation keeps the desktop's frame.
StatusPopover::StatusPopover(SessionControls& session, std::shared_ptr<SystemSettings> systemSettings,
                             Presentation presentation)
    : QWidget(nullptr, presentation == Presentation::popup ? Qt::Popup | Qt::FramelessWindowHint : Qt::Window),
      session_(session), systemSettings_(std::move(systemSettings)), presentation_(presentation) {
    if (presentation == Presentation::popup) setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(popoverWidth);
    setWindowTitle("Talkwren");
    setAccessibleName("Talkwren");
    build();
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { update(); });
}

void StatusPopover::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    // Holds the popover at the layout's size hint, so its height follows the notice, detail line
    // and buttons as they appear and vanish.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    // Hidden widgets take no room in the layout, so there is no gap until setNotice() supplies
    // text.
    notice_->hide();
    layout->addWidget(notice_);
    header_ = new PopoverHeader(this);
    strip_ = new ShortcutStrip(this);
    // The click handlers don't touch the segments. The selection moves once show() receives a
    // model that says so, which keeps the switch from claiming a state the session hasn't reached.
    connect(strip_->on(), &QAbstractButton::clicked, this, [this] { session_.enableMonitoring(); });
    connect(strip_->paused(), &QAbstractButton::clicked, this, [this] { session_.pauseMonitoring(); });
    detail_ = new QLabel(this);
    detail_->setWordWrap(true);
    cancel_ = new QPushButton(this);
    cancel_->setFlat(true);
    connect(cancel_, &QPushButton::clicked, this, [this] { session_.cancelClicked(); });
    retry_ = new QPushButton(this);
    retry_->setFlat(true);
    connect(retry_, &QPushButton::clicked, this, [this] { session_.retryAudio(); });
    layout->addWidget(header_);
    layout->addWidget(strip_);
    layout->addWidget(detail_);
    layout->addWidget(cancel_, 0, Qt::AlignLeft);
    layout->addWidget(retry_, 0, Qt::AlignLeft);

    drafts_ = new PopoverRow(Symbol::document, tr("Saved drafts"), this);
    connect(drafts_, &QAbstractButton::clicked, this, &StatusPopover::showDraftMenu);
    auto* settings = new PopoverRow(Symbol::sliders, tr("Settings\u2026"), this);
    settings->setSymbol(Symbol::sliders, true);
    connect(settings, &QAbstractButton::clicked, this, [this] {
        // Closes first, so the popover is out of the way before the receiver opens anything.
        close();
        emit settingsRequested();
    });
    login_ = new PopoverRow(Symbol::circle, tr("Launch at login"), this);
    connect(login_, &QAbstractButton::clicked, this, [this] { session_.toggleLogin(); });
    auto* divider = new PopoverDivider(this);
    auto* quit = new PopoverRow(Symbol::power, tr("Quit Talkwren"), this);
    // Where the platform defines no standard Quit key this text is empty, and the row then draws
    // nothing at its right.
    quit->setTrailingText(QKeySequence(QKeySequence::Quit).toString(QKeySequence::NativeText));
    connect(quit, &QAbstractButton::clicked, this, [this] { session_.quit(); });
    // Belongs to the popover and works while its window is active, beside the row's click.
    new QShortcut(QKeySequence::Quit, this, [this] { session_.quit(); });

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // The element type is spelled out because the pointers are of different classes, from which no
    // common type would be deduced.
    for (QWidget* row : std::initializer_list<QWidget*>{drafts_, settings, login_, divider, quit}) rows->addWidget(row);
    layout->addLayout(rows);
}

// Reads model_, so it reflects the last model given to show(). The other state leaves the switch
// and takes the grey below.
QColor StatusPopover::indicatorColor() const {
    switch (model_.indicator) {
    case PopoverModel::Indicator::ready: return SettingsStyle::systemGreen();
    case PopoverModel::Indicator::recording: return SettingsStyle::systemRed();
    case PopoverModel::Indicator::processing: return SettingsStyle::controlAccent();
    case PopoverModel::Indicator::other: break;
    }
    return SettingsStyle::secondaryLabel();
}

// Updates the contents and doesn't open the window. This overload hides QWidget::show(), which is
// why openAt() calls that one by its qualified name.
void StatusPopover::show(const PopoverModel& model) {
    // Stored first because indicatorColor() on the next line reads model_, not the argument.
    model_ = model;
    header_->setBadge(text(model.badge), indicatorColor());
    strip_->setKeyName(text(model.keyName));
    strip_->setToolTip(text(model.shortcutTooltip()));
    strip_->on()->setSelected(model.onSelected);
    strip_->paused()->setSelected(model.pausedSelected);
    strip_->on()->setEnabled(model.switchEnabled);
    strip_->paused()->setEnabled(model.switchEnabled);
    // A detail is left out in the ready state even if the model has one.
    const bool showDetail = model.indicator != PopoverModel::Indicator::ready && model.detail;
    detail_->setVisible(showDetail);
    if (showDetail) detail_->setText(text(*model.detail));
    // A QLabel takes its colour from its palette, not from this class's paintEvent(), so the
    // current secondary colour is put in on each call.
    QPalette detailPalette = detail_->palette();
    detailPalette.setColor(QPalette::WindowText, SettingsStyle::secondaryLabel());
    detail_->setPalette(detailPalette);
    // An absent title hides the button and leaves its old text, which is replaced before the
    // button is shown with a new title.
    cancel_->setVisible(model.cancelTitle.has_value());
    if (model.cancelTitle) cancel_->setText(text(*model.cancelTitle));
    retry_->setVisible(model.retryTitle.has_value());
    if (model.retryTitle) retry_->setText(text(*model.retryTitle));
    drafts_->setCount(model.draftCount);
    const bool loginOn = model.login == LoginSwitchState::on;
    // On gives an accented checkmark, mixed a plain minus, and every other state a plain circle.
    login_->setSymbol(loginOn                                  ? Symbol::checkmark
                      : model.login == LoginSwitchState::mixed ? Symbol::minus
                                                               : Symbol::circle,
                      loginOn);
    login_->setText(text(model.loginTitle()));
    login_->setAccessibleName(text(model.loginTitle()));
    login_->setAccessibleDescription(text(model.loginLabel));
    update();
}

// Empty text removes the notice along with the space it took.
void StatusPopover::setNotice(const QString& text) {
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

void StatusPopover::openAt(const QRect& anchor) {
    // Brings the size up to date with the last model, since the placement below depends on width()
    // and height().
    adjustSize();
    // A plain window without an anchor is left to the desktop to place. A popup, or a window with
    // an anchor, is positioned by the code below.
    if (presentation_ == Presentation::window && anchor.isNull()) {
        QWidget::show();
        raise();
        activateWindow();
        return;
    }
    // No screen is found when the anchor's centre lies outside all of them; the primary screen
    // then serves.
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // An anchor in the lower half of the screen opens the popover upwards, otherwise downwards,
    // with the offset of 4 from the anchor.
    const bool belowMiddle = anchor.center().y() > area.center().y();
    QPoint topLeft(anchor.center().x() - width() / 2, belowMiddle ? anchor.top() - height() - 4 : anchor.bottom() + 4);
    // QRect::right() is the last pixel inside, hence the + 1: in an area from 0 to 1919, a popover
    // 360 wide can start at 1560 at most. The inner std::max keeps the upper bound from falling
    // below the lower, which std::clamp doesn't allow; a popover larger than the area then starts
    // at its left or top edge.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
    move(topLeft);
    QWidget::show();
}

void StatusPopover::showDraftMenu() {
    auto* menu = new QMenu(tr("Saved drafts"), this);
    draftMenu_ = menu;
    // Each click makes a new menu as a child of the popover, so without this they would pile up
    // until the popover is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    matchPopover(menu);
    const auto& items = session_.drafts().items();
    if (items.empty()) menu->addAction(tr("No saved drafts"))->setEnabled(false);
    // Walks the list backwards, so the draft added last to it is at the top.
    for (auto draft = items.rbegin(); draft != items.rend(); ++draft) {
        QMenu* submenu = menu->addMenu(text(draftMenuTitle(*draft)));
        matchPopover(submenu);
        submenu->addAction(createdLine(*draft))->setEnabled(false);
        // The actions capture the id by value, not the draft or the iterator: popup() returns at
        // once, and the list may have changed by the time an entry is chosen.
        const std::string id = draft->id.toString();
        submenu->addAction(tr("Copy"), this, [this, id] { session_.copyMenuDraft(id); });
        submenu->addAction(tr("Preview\u2026"), this, [this, draftID = draft->id] {
            // Hides the popover, and through hideEvent() a menu still open, before the preview is
            // requested.
            close();
            emit draftPreviewRequested(draftID);
        });
        submenu->addAction(tr("Discard"), this, [this, id] { session_.discardMenuDraft(id); });
    }
    menu->popup(drafts_->mapToGlobal(drafts_->rect().bottomRight()));
}

void StatusPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(SettingsStyle::separator(), 1));
    painter.setBrush(SettingsStyle::canvas());
    const double radius = presentation_ == Presentation::popup ? 10 : 0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Hands over the outline on every paint, so the window's shape keeps up with changes of size
    // and with whether the desktop is compositing now.
    if (presentation_ == Presentation::popup) {
        shapeTranslucentWindow(*this, outline, systemSettings_->isCompositing());
    }
    painter.drawPath(outline);
}

void StatusPopover::keyPressEvent(QKeyEvent* event) {
    // The focused button gets the key first. What it doesn't take goes on to QWidget, which closes
    // a popup on Escape.
    if (!pressFocusedButton(*this, *event)) QWidget::keyPressEvent(event);
}

void StatusPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit visibilityChanged(true);
}

void StatusPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closes the menu before the signal, so listeners told that the popover is gone don't find its
    // menu still open.
    if (draftMenu_) draftMenu_->close();
    emit visibilityChanged(false);
}

} // namespace talkwren
