#include "ui/tray/TrayItem.h"

#include "ui/style/Appearance.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/Symbols.h"
#include "ui/tray/StatusPopover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

namespace talkwren {

namespace {

// A press on the icon closes the popup before the icon reports its click.
constexpr qint64 reopenGuardMilliseconds = 300;

QPixmap drawIcon(int size, bool hasStatus, const QColor& color) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasStatus) {
        drawSymbol(painter, Symbol::waveform, QRectF(size * 0.1, size * 0.15, size * 0.8, size * 0.7), color);
    } else {
        QFont font;
        font.setPixelSize(int(size * 0.5));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "TW");
    }
    return pixmap;
}

} // namespace

QColor trayIconColor(const QColor& panel, bool selected) {
    const QColor purple = SettingsStyle::systemPurple();
    if (selected && SettingsStyle::contrast(purple, panel) >= 3) return purple;
    return SettingsStyle::legibleOn(panel);
}

TrayItem::TrayItem(StatusPopover& popover) : popover_(popover) {
    icon_.setToolTip("Talkwren");
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayItem::activated);
    connect(&popover_, &StatusPopover::visibilityChanged, this, [this](bool visible) {
        selected_ = visible;
        if (!visible) sinceClosed_.start();
        redraw();
    });
    connect(&Appearance::shared(), &Appearance::changed, this, &TrayItem::redraw);
    redraw();
    icon_.show();
}

void TrayItem::showStatus(const QString& text) {
    hasStatus_ = true;
    icon_.setToolTip(text);
    redraw();
}

void TrayItem::activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) togglePopover();
}

void TrayItem::togglePopover() {
    if (popover_.isVisible()) {
        popover_.close();
        return;
    }
    if (sinceClosed_.isValid() && sinceClosed_.elapsed() < reopenGuardMilliseconds) return;
    popover_.openAt(anchor());
}

// Where the tray reports the icon's place, the popover opens at it; StatusNotifierItem trays
// often report none, and then the pointer at the click stands for it.
QRect TrayItem::anchor() const {
    const QRect geometry = icon_.geometry();
    return geometry.isValid() && !geometry.isEmpty() ? geometry : QRect(QCursor::pos(), QSize(1, 1));
}

// An embedded tray icon knows its place: the screen's pixel at its corner, which the symbol never
// covers, is the panel. A tray that tells no place leaves the desktop's appearance to stand for it.
QColor TrayItem::panelColor() const {
    const QRect geometry = icon_.geometry();
    if (QScreen* screen = QGuiApplication::screenAt(geometry.topLeft()); screen && !geometry.isEmpty()) {
        const QPoint corner = geometry.topLeft() - screen->geometry().topLeft();
        const QImage pixel = screen->grabWindow(0, corner.x(), corner.y(), 1, 1).toImage();
        if (!pixel.isNull()) return pixel.pixelColor(0, 0);
    }
    return SettingsStyle::canvas();
}

void TrayItem::redraw() {
    const QColor color = trayIconColor(panelColor(), selected_);
    QIcon icon;
    for (const int size : {22, 44}) icon.addPixmap(drawIcon(size, hasStatus_, color));
    icon_.setIcon(icon);
}

} // namespace talkwren
