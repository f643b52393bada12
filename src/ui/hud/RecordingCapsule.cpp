/*
 * Paints the recording indicator from values its owner sets directly: band size, reveal, glow and
 * bar levels. Only updateWaveform asks for a repaint, so whoever changes the other values must
 * call update(). Each paint builds the outline from reveal, hands it to the window shaping, then
 * draws glow, black fill and bars in that order; at reveal 0 the outline is empty and nothing is
 * drawn.
 */
#include "ui/hud/RecordingCapsule.h"

#include "ui/style/SettingsStyle.h"
#include "ui/style/WindowShape.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace talkwren {

namespace {

// Anything lower becomes exactly 0, so that faint noise does not keep the bars repainting.
constexpr double silenceLevel = 0.005;
// The glow is drawn as rings of this many widths, fading outwards.
constexpr int glowRings = 6;

// Angles count from three o'clock, positive sweeps counter-clockwise. arcTo draws a line from the
// current point to the arc's start, so each arc must begin where the last piece ended.
void arc(QPainterPath& path, QPointF centre, double radius, double startDegrees, double sweepDegrees) {
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startDegrees, sweepDegrees);
}

} // namespace

RecordingCapsule::RecordingCapsule(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QCoreApplication::translate("talkwren::RecordingCapsule", "Recording"));
    setAttribute(Qt::WA_TranslucentBackground);
}

bool RecordingCapsule::updateWaveform(double level, bool reducedMotion) {
    // The power lifts soft voices: 0.1 becomes about 0.2, while 1 stays 1.
    const double value = level < silenceLevel ? 0 : std::pow(level, 0.7);
    // Once all five entries equal the new value, shifting it in would change nothing.
    if (std::ranges::all_of(levels, [value](double entry) { return entry == value; })) return false;
    if (reducedMotion) {
        levels.fill(value);
    } else {
        std::shift_right(levels.begin(), levels.end(), 1);
        levels.front() = value;
    }
    update();
    return true;
}

// Hangs from the top edge: the top corners flare out into the edge, the bottom ones are rounded.
QPainterPath RecordingCapsule::shape() const {
    QPainterPath path;
    if (reveal <= 0) return path;
    const double mid = width() / 2.0;
    // With the band at 80 and reveal at 1 this is (80 + 76) / 2 = 78 either side of the middle;
    // the flares add r more at the top.
    const double half = (cameraWidth + reveal * 76) / 2;
    const double left = mid - half;
    const double right = mid + half;
    const double bottom = cameraHeight;
    const double r = std::min(cameraHeight * 0.4, 12.0);
    path.moveTo(left - r, 0);
    arc(path, {left - r, r}, r, 90, -90);
    path.lineTo(left, bottom - r);
    arc(path, {left + r, bottom - r}, r, 180, 90);
    path.lineTo(right - r, bottom);
    arc(path, {right - r, bottom - r}, r, 270, 90);
    path.lineTo(right, r);
    arc(path, {right + r, r}, r, 180, -90);
    path.closeSubpath();
    return path;
}

void RecordingCapsule::paintEvent(QPaintEvent*) {
    const QPainterPath outline = shape();
    const bool composited = compositing();
    shapeTranslucentWindow(*window(), outline, composited);
    if (outline.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (composited) {
        drawGlow(painter, outline);
        painter.setPen(Qt::NoPen);
        painter.fillPath(outline, Qt::black);
    } else {
        // The window is cut to the shape and shows no transparency: all of it is the shape.
        painter.setPen(Qt::NoPen);
        painter.fillRect(rect(), Qt::black);
    }
    // Set only after the glow, which has to spill outside the outline; the bars must not.
    painter.setClipPath(outline);
    drawBars(painter);
}

void RecordingCapsule::drawGlow(QPainter& painter, const QPainterPath& outline) const {
    QColor glow = SettingsStyle::systemPurple();
    const double glowAlpha = reveal * (0.64 + 0.36 * glowBoost);
    const double blur = 8 + 12 * glowBoost;
    const QPainterPath glowOutline = outline.translated(0, 1);
    // The strokes are centred on the outline, widest first. All six overlap near it and only the
    // widest reaches the rim, which makes the fade; without boost that one is 16 wide and reaches
    // 8 outwards.
    for (int ring = glowRings; ring >= 1; --ring) {
        glow.setAlphaF(static_cast<float>(glowAlpha / glowRings));
        painter.setPen(QPen(glow, 2 * blur * ring / glowRings, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(glowOutline);
    }
}

// Both groups show the same levels, each centred 19 points outside the camera band once open.
void RecordingCapsule::drawBars(QPainter& painter) const {
    QColor bar = QColor::fromRgbF(0.83f, 0.65f, 1.0f);
    bar.setAlphaF(static_cast<float>(reveal));
    painter.setBrush(bar);
    const double mid = width() / 2.0;
    const double offset = (cameraWidth / 2 + 19) * reveal;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double height = quiet[i] + (speaking[i] - quiet[i]) * levels[i];
        const double y = cameraHeight / 2 - height / 2;
        // Five bars 2.5 wide, 4.5 apart, span 20.5, so starting at -10.25 centres the group.
        const double d = 4.5 * double(i) - 10.25;
        for (const double x : {mid - offset + d, mid + offset + d}) {
            painter.drawRoundedRect(QRectF(x, y, 2.5, height), 1.25, 1.25);
        }
    }
}

} // namespace talkwren
