#include "ui/style/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace talkwren {

namespace {

// Seven rounded bars of a voice's outline, tallest in the middle.
void waveform(QPainter& painter, const QRectF& box) {
    constexpr std::array heights{0.3, 0.55, 0.85, 1.0, 0.7, 0.45, 0.25};
    const double step = box.width() / double(heights.size());
    QPen pen = painter.pen();
    pen.setWidthF(step * 0.55);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    for (std::size_t index = 0; index < heights.size(); ++index) {
        const double x = box.left() + step * (double(index) + 0.5);
        const double half = (box.height() - pen.widthF()) * heights[index] / 2;
        painter.drawLine(QPointF(x, box.center().y() - half), QPointF(x, box.center().y() + half));
    }
}

void document(QPainter& painter, const QRectF& box) {
    const QRectF page =
        box.adjusted(box.width() * 0.18, box.height() * 0.06, -box.width() * 0.18, -box.height() * 0.06);
    painter.drawRoundedRect(page, box.width() * 0.08, box.width() * 0.08);
    for (const double row : {0.35, 0.55, 0.75}) {
        const double y = page.top() + page.height() * row;
        painter.drawLine(QPointF(page.left() + page.width() * 0.22, y), QPointF(page.right() - page.width() * 0.22, y));
    }
}

void sliders(QPainter& painter, const QRectF& box) {
    constexpr std::array knobs{0.3, 0.7, 0.45};
    for (std::size_t index = 0; index < knobs.size(); ++index) {
        const double y = box.top() + box.height() * (0.2 + 0.3 * double(index));
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        const QPointF knob(box.left() + box.width() * knobs[index], y);
        painter.save();
        painter.setBrush(painter.pen().color());
        painter.drawEllipse(knob, box.width() * 0.1, box.width() * 0.1);
        painter.restore();
    }
}

void polyline(QPainter& painter, const QRectF& box, std::initializer_list<QPointF> unitPoints) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& unit : unitPoints) {
        const QPointF point(box.left() + unit.x() * box.width(), box.top() + unit.y() * box.height());
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    painter.drawPath(path);
}

void power(QPainter& painter, const QRectF& box) {
    const QRectF ring = box.adjusted(box.width() * 0.1, box.height() * 0.14, -box.width() * 0.1, -box.height() * 0.06);
    // A ring open at the top, where the stroke stands.
    painter.drawArc(ring, 60 * 16, -300 * 16);
    painter.drawLine(QPointF(box.center().x(), box.top() + box.height() * 0.04),
                     QPointF(box.center().x(), box.center().y()));
}

} // namespace

void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.2, box.width() / 11));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::waveform: waveform(painter, box); break;
    case Symbol::document: document(painter, box); break;
    case Symbol::sliders: sliders(painter, box); break;
    case Symbol::checkmark: polyline(painter, box, {{0.15, 0.52}, {0.4, 0.78}, {0.88, 0.22}}); break;
    case Symbol::minus: polyline(painter, box, {{0.18, 0.5}, {0.82, 0.5}}); break;
    case Symbol::circle:
        painter.drawEllipse(
            box.adjusted(box.width() * 0.12, box.height() * 0.12, -box.width() * 0.12, -box.height() * 0.12));
        break;
    case Symbol::power: power(painter, box); break;
    case Symbol::chevronRight: polyline(painter, box, {{0.35, 0.18}, {0.68, 0.5}, {0.35, 0.82}}); break;
    }
    painter.restore();
}

} // namespace talkwren
