/*
 * Draws each symbol as strokes placed by fractions of the given box, so one set of numbers serves
 * every size. drawSymbol is the only entry: it saves the painter, sets a round pen in the wanted
 * colour and no brush, and hands over to the symbol's helper or draws a short shape directly. The
 * helpers rely on that pen, and the final restore undoes whatever they change. Fractions count
 * from the top left, with y growing downwards.
 */
#include "ui/style/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace talkwren {

namespace {

// Seven rounded bars of a voice's outline, tallest in the middle.
void waveform(QPainter& painter, const QRectF& box) {
    // Each height is a share of the box's height, and the number of entries also sets the spacing
    // of the bars.
    constexpr std::array heights{0.3, 0.55, 0.85, 1.0, 0.7, 0.45, 0.25};
    const double step = box.width() / double(heights.size());
    QPen pen = painter.pen();
    pen.setWidthF(step * 0.55);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    for (std::size_t index = 0; index < heights.size(); ++index) {
        const double x = box.left() + step * (double(index) + 0.5);
        // Round caps add half the pen's width at both ends, so the pen is taken off first. In a 14
        // by 14 box the step is 2 and the pen 1.1: the middle bar reaches 6.45 from the centre,
        // and 7 with its cap, exactly the edge.
        const double half = (box.height() - pen.widthF()) * heights[index] / 2;
        painter.drawLine(QPointF(x, box.center().y() - half), QPointF(x, box.center().y() + half));
    }
}

void document(QPainter& painter, const QRectF& box) {
    const QRectF page =
        box.adjusted(box.width() * 0.18, box.height() * 0.06, -box.width() * 0.18, -box.height() * 0.06);
    painter.drawRoundedRect(page, box.width() * 0.08, box.width() * 0.08);
    // Three lines of text, placed within the page and not the box, so they move with its margins.
    for (const double row : {0.35, 0.55, 0.75}) {
        const double y = page.top() + page.height() * row;
        painter.drawLine(QPointF(page.left() + page.width() * 0.22, y), QPointF(page.right() - page.width() * 0.22, y));
    }
}

void sliders(QPainter& painter, const QRectF& box) {
    constexpr std::array knobs{0.3, 0.7, 0.45};
    for (std::size_t index = 0; index < knobs.size(); ++index) {
        // The rows lie at 0.2, 0.5 and 0.8 of the height.
        const double y = box.top() + box.height() * (0.2 + 0.3 * double(index));
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        const QPointF knob(box.left() + box.width() * knobs[index], y);
        // The knobs are filled with the pen's colour; the restore brings back the empty brush for
        // the next row.
        painter.save();
        painter.setBrush(painter.pen().color());
        painter.drawEllipse(knob, box.width() * 0.1, box.width() * 0.1);
        painter.restore();
    }
}

// A point given in fractions of the box.
QPointF at(const QRectF& box, double x, double y) {
    return {box.left() + x * box.width(), box.top() + y * box.height()};
}

// Takes the right and bottom edges, not a width and height: 0.34 to 0.66 is 0.32 of the box wide.
QRectF part(const QRectF& box, double left, double top, double right, double bottom) {
    return {at(box, left, top), at(box, right, bottom)};
}

// One connected path, so the corners get the pen's round joins. The points are fractions and may
// lie anywhere in the box.
void polyline(QPainter& painter, const QRectF& box, std::initializer_list<QPointF> unitPoints) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& unit : unitPoints) {
        const QPointF point = at(box, unit.x(), unit.y());
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    painter.drawPath(path);
}

void power(QPainter& painter, const QRectF& box) {
    // The margins leave 0.8 of the box both ways, so a square box gives a true circle, with its
    // centre at 0.54 of the height. The arc starts at 60 degrees and runs clockwise for 300 to end
    // at 120, which leaves a gap of 60 centred on the top.
    const QRectF ring = box.adjusted(box.width() * 0.1, box.height() * 0.14, -box.width() * 0.1, -box.height() * 0.06);
    // A ring open at the top, where the stroke stands.
    painter.drawArc(ring, 60 * 16, -300 * 16);
    painter.drawLine(QPointF(box.center().x(), box.top() + box.height() * 0.04),
                     QPointF(box.center().x(), box.center().y()));
}

// A four-pointed star whose sides curve in towards its centre.
void star(QPainter& painter, const QPointF& centre, double radius) {
    // Each side uses the centre as its control point, which pulls it inwards. With radius 4 the
    // middle of a side lies 1 across and 1 up or down from the centre, about 1.4 away.
    QPainterPath path(centre + QPointF(0, -radius));
    path.quadTo(centre, centre + QPointF(radius, 0));
    path.quadTo(centre, centre + QPointF(0, radius));
    path.quadTo(centre, centre + QPointF(-radius, 0));
    path.quadTo(centre, centre + QPointF(0, -radius));
    painter.drawPath(path);
}

void sparkles(QPainter& painter, const QRectF& box) {
    // The large star spans 0.04 to 0.8 of a square box across and the small one 0.66 to 0.98; they
    // stay apart because the small one sits up in the corner, where the large one has only its
    // thin tips.
    star(painter, at(box, 0.42, 0.58), box.width() * 0.38);
    star(painter, at(box, 0.82, 0.18), box.width() * 0.16);
}

// A capital and a small a.
void textFormat(QPainter& painter, const QRectF& box) {
    polyline(painter, box, {{0.04, 0.86}, {0.3, 0.14}, {0.56, 0.86}});
    // At 0.6 of the height the legs stand at about 0.13 and 0.47, so the crossbar just meets them.
    polyline(painter, box, {{0.14, 0.6}, {0.46, 0.6}});
    painter.drawEllipse(part(box, 0.64, 0.52, 0.9, 0.86));
    polyline(painter, box, {{0.92, 0.5}, {0.92, 0.86}});
}

void book(QPainter& painter, const QRectF& box) {
    const QRectF cover = part(box, 0.18, 0.06, 0.82, 0.94);
    painter.drawRoundedRect(cover, box.width() * 0.08, box.width() * 0.08);
    // The upright line marks the spine and the short one after it a title on the cover.
    polyline(painter, box, {{0.34, 0.06}, {0.34, 0.94}});
    polyline(painter, box, {{0.5, 0.3}, {0.68, 0.3}});
}

void info(QPainter& painter, const QRectF& box) {
    painter.drawEllipse(part(box, 0.06, 0.06, 0.94, 0.94));
    polyline(painter, box, {{0.5, 0.46}, {0.5, 0.74}});
    // A point drawn with a round cap is a dot as wide as the pen, so it grows with the strokes.
    painter.drawPoint(at(box, 0.5, 0.29));
}

void microphone(QPainter& painter, const QRectF& box) {
    const QRectF capsule = part(box, 0.34, 0.04, 0.66, 0.6);
    // A corner radius of half the width turns the rectangle into a capsule.
    painter.drawRoundedRect(capsule, capsule.width() / 2, capsule.width() / 2);
    // The lower half of an ellipse, from the left round to the right. Its lowest point is at 0.76,
    // where the stand begins.
    painter.drawArc(part(box, 0.18, 0.14, 0.82, 0.76), 180 * 16, 180 * 16);
    polyline(painter, box, {{0.5, 0.76}, {0.5, 0.94}});
    polyline(painter, box, {{0.32, 0.94}, {0.68, 0.94}});
}

// A hand with its forefinger raised.
void pointingHand(QPainter& painter, const QRectF& box) {
    // The outline runs clockwise from the left base of the finger, over its tip, the knuckles, the
    // palm and the thumb, and back to the same point. Control points are not reached: the tip's
    // lies at 0.02 but the curve peaks at 0.08.
    QPainterPath path(at(box, 0.3, 0.56));
    path.lineTo(at(box, 0.3, 0.14));
    path.quadTo(at(box, 0.37, 0.02), at(box, 0.44, 0.14));
    path.lineTo(at(box, 0.44, 0.44));
    path.quadTo(at(box, 0.52, 0.34), at(box, 0.6, 0.44));
    path.quadTo(at(box, 0.68, 0.36), at(box, 0.76, 0.48));
    path.lineTo(at(box, 0.76, 0.72));
    path.quadTo(at(box, 0.74, 0.96), at(box, 0.5, 0.96));
    path.quadTo(at(box, 0.34, 0.96), at(box, 0.24, 0.8));
    path.lineTo(at(box, 0.12, 0.6));
    path.quadTo(at(box, 0.18, 0.46), at(box, 0.3, 0.56));
    painter.drawPath(path);
}

void keyboard(QPainter& painter, const QRectF& box) {
    painter.drawRoundedRect(part(box, 0.04, 0.2, 0.96, 0.8), box.width() * 0.1, box.width() * 0.1);
    for (const double y : {0.38, 0.52}) {
        // Keys are dots made by the pen's round cap, five in each row; the line below them is the
        // space bar.
        for (const double x : {0.22, 0.36, 0.5, 0.64, 0.78}) painter.drawPoint(at(box, x, y));
    }
    polyline(painter, box, {{0.3, 0.66}, {0.7, 0.66}});
}

void textCursor(QPainter& painter, const QRectF& box) {
    polyline(painter, box, {{0.5, 0.1}, {0.5, 0.9}});
    // The end strokes dip to 0.14 and rise to 0.86, overlapping the stem, which runs from 0.1 to
    // 0.9.
    polyline(painter, box, {{0.34, 0.08}, {0.42, 0.08}, {0.5, 0.14}, {0.58, 0.08}, {0.66, 0.08}});
    polyline(painter, box, {{0.34, 0.92}, {0.42, 0.92}, {0.5, 0.86}, {0.58, 0.92}, {0.66, 0.92}});
}

void lock(QPainter& painter, const QRectF& box) {
    painter.drawRoundedRect(part(box, 0.18, 0.44, 0.82, 0.94), box.width() * 0.08, box.width() * 0.08);
    // The upper half of an ellipse whose middle is at 0.32. The two short lines carry its ends
    // down to the body's top at 0.44.
    painter.drawArc(part(box, 0.32, 0.08, 0.68, 0.56), 0, 180 * 16);
    polyline(painter, box, {{0.32, 0.32}, {0.32, 0.44}});
    polyline(painter, box, {{0.68, 0.32}, {0.68, 0.44}});
}

} // namespace

void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is an eleventh of the box's width but at least 1.2: a box of 22 gets 2, and one
    // of 11 gets 1.2 instead of 1, so small symbols don't fade.
    QPen pen(color, std::max(1.2, box.width() / 11));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // There is no default case, so a compiler can warn when a new symbol has no drawing.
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
    case Symbol::sparkles: sparkles(painter, box); break;
    case Symbol::textFormat: textFormat(painter, box); break;
    case Symbol::book: book(painter, box); break;
    case Symbol::info: info(painter, box); break;
    case Symbol::pulse:
        polyline(painter, box,
                 {{0.02, 0.55}, {0.24, 0.55}, {0.36, 0.28}, {0.5, 0.84}, {0.62, 0.14}, {0.74, 0.55}, {0.98, 0.55}});
        break;
    case Symbol::microphone: microphone(painter, box); break;
    case Symbol::pointingHand: pointingHand(painter, box); break;
    case Symbol::keyboard: keyboard(painter, box); break;
    case Symbol::textCursor: textCursor(painter, box); break;
    case Symbol::lock: lock(painter, box); break;
    case Symbol::minusCircle:
        painter.drawEllipse(part(box, 0.08, 0.08, 0.92, 0.92));
        polyline(painter, box, {{0.3, 0.5}, {0.7, 0.5}});
        break;
    }
    painter.restore();
}

} // namespace talkwren
