/*
 * Draws one sidebar tab by hand from two flags: the selection, set from outside, and the hover,
 * kept by the enter and leave handlers. Each change asks for a repaint, and paintEvent turns the
 * flags, the pressed state and the focus into fill, ring, symbol and title. The colours are asked
 * for at every paint, so an appearance change needs only the repaint connected in the constructor.
 */
#include "ui/style/SettingsTabButton.h"

#include "ui/style/Appearance.h"
#include "ui/style/SettingsStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace talkwren {

namespace {
constexpr int iconSide = 17;
} // namespace

SettingsTabButton::SettingsTabButton(const QString& title, Symbol symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(title);
    setAccessibleName(title);
    // Checkable, so assistive technologies read the selection as the button's checked state.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(34);
    setCursor(Qt::PointingHandCursor);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SettingsTabButton::setSelected(bool selected) {
    selected_ = selected;
    setChecked(selected);
    update();
}

void SettingsTabButton::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsTabButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SettingsTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 9, 9);
    if (selected_) {
        // Selection wins over hover and press, so a selected tab looks the same under the pointer.
        painter.fillPath(shape, SettingsStyle::surface(0xE2E2E8, 0x333339));
    } else if (hovering_ || isDown()) {
        painter.fillPath(shape, SettingsStyle::primary(isDown() ? 0.12 : 0.05));
    }
    if (hasFocus()) {
        painter.setPen(QPen(SettingsStyle::controlAccent(), 2));
        painter.drawPath(shape);
    }
    // At the fixed height of 34 the 17-pixel icon square starts at y 8.5, and the inset of 1
    // leaves 15 by 15 for the symbol.
    drawSymbol(painter, symbol_, QRectF(10, (height() - iconSide) / 2.0, iconSide, iconSide).adjusted(1, 1, -1, -1),
               selected_ ? SettingsStyle::accent() : SettingsStyle::secondaryLabel());
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(selected_ ? QFont::Medium : QFont::Normal);
    painter.setFont(font);
    painter.setPen(selected_ ? SettingsStyle::label() : SettingsStyle::secondaryLabel());
    // The icon square ends at x 27, so the title starts 8 pixels after it and stops 5 before the
    // right edge.
    const QRect textRect(35, (height() - iconSide) / 2, width() - 40, iconSide);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace talkwren
