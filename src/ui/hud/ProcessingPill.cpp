#include "ui/hud/ProcessingPill.h"

#include "ui/hud/OverlayWindow.h"
#include "ui/style/Appearance.h"
#include "ui/style/WindowShape.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace talkwren {

namespace {

constexpr QSize pillSize(128, 30);
// Room either side of a text too long for the pill's usual width.
constexpr int textMargin = 14;
constexpr int fadeMilliseconds = 160;
constexpr int bottomGap = 36;

QColor textColor() {
    return Appearance::shared().isDark() ? QColor::fromRgbF(0.83f, 0.65f, 1.0f) : QColor::fromRgbF(0.42f, 0.12f, 0.70f);
}

QColor fillColor() {
    return Appearance::shared().isDark() ? QColor::fromRgbF(0.267f, 0.188f, 0.314f)
                                         : QColor::fromRgbF(0.914f, 0.847f, 0.984f);
}

} // namespace

ProcessingPill::ProcessingPill(std::function<bool()> reduceMotion, std::function<bool()> compositing)
    : reduceMotion_(std::move(reduceMotion)), compositing_(std::move(compositing)) {
    makeOverlay(*this);
    setWindowTitle(QCoreApplication::translate("talkwren::ProcessingPill", "Talkwren processing"));
    resize(pillSize);
    fade_.setDuration(fadeMilliseconds);
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { update(); });
}

void ProcessingPill::showText(const QString& text) {
    setLabel(text, isVisible());
    setAccessibleName(text);
    fitText();
    if (isVisible()) return;
    place();
    show();
}

// A longer step's text widens the pill about its centre rather than being cut off.
void ProcessingPill::fitText() {
    const int wanted = std::max(pillSize.width(), QFontMetrics(labelFont()).horizontalAdvance(text_) + 2 * textMargin);
    if (wanted == width()) return;
    const int centre = geometry().center().x();
    resize(wanted, pillSize.height());
    if (isVisible()) move(centre - wanted / 2, y());
}

QFont ProcessingPill::labelFont() {
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

void ProcessingPill::setLabel(const QString& text, bool animated) {
    if (animated && !reduceMotion_()) {
        if (text == text_) return;
        previous_ = text_;
        text_ = text;
        fade_.stop();
        fade_.start();
        return;
    }
    fade_.stop();
    previous_.clear();
    text_ = text;
    update();
}

void ProcessingPill::place() {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.bottom() + 1 - bottomGap - height());
}

void ProcessingPill::paintEvent(QPaintEvent*) {
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    shapeTranslucentWindow(*this, capsule, compositing_());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule, fillColor());
    painter.setFont(labelFont());
    const double progress = isFading() ? fade_.currentValue().toDouble() : 1.0;
    QColor color = textColor();
    if (progress < 1 && !previous_.isEmpty()) {
        color.setAlphaF(static_cast<float>(1 - progress));
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, previous_);
    }
    color.setAlphaF(static_cast<float>(progress));
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace talkwren
