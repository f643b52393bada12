/*
 * Paints the whole button itself over the toolkit's push button, which still supplies the
 * behaviour, the title and the base size. The primary flag selects the gradient, and setPrimary
 * repaints when it changes. The constructor and paintEvent use the same title font, so the size
 * hint is measured with the font that is drawn.
 */
#include "ui/style/SetupButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace talkwren {

namespace {
constexpr int buttonHeight = 36;
constexpr int extraWidth = 20;

QFont titleFont(QFont font) {
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    return font;
}
} // namespace

SetupButton::SetupButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setFont(titleFont(font()));
    setCursor(Qt::PointingHandCursor);
}

void SetupButton::setPrimary(bool primary) {
    if (primary_ == primary) return;
    primary_ = primary;
    update();
}

QSize SetupButton::sizeHint() const { return {QPushButton::sizeHint().width() + extraWidth, buttonHeight}; }

void SetupButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset of 1 leaves room for the outer half of the 2-pixel focus ring.
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    shape.addRoundedRect(bounds, 9, 9);
    QLinearGradient fill(bounds.bottomLeft(), bounds.topLeft());
    fill.setColorAt(0, QColor(primary_ ? 0x963DF5 : 0x453A50));
    fill.setColorAt(1, QColor(primary_ ? 0x7323D4 : 0x342B40));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(QColor(255, 255, 255, 51), 1));
    painter.drawPath(shape);
    // The press shade goes over fill and outline but under the focus ring, which keeps its
    // strength.
    if (isDown()) painter.fillPath(shape, QColor(0, 0, 0, 51));
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 140), 2));
        painter.drawPath(shape);
    }
    painter.setFont(titleFont(font()));
    painter.setPen(isEnabled() ? QColor(Qt::white) : QColor(Qt::lightGray));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace talkwren
