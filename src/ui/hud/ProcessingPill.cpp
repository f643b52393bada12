#include "ui/hud/ProcessingPill.h"

#include "platform/MainThread.h"
#include "ui/hud/OverlayWindow.h"
#include "ui/style/Appearance.h"
#include "ui/style/WindowShape.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

namespace talkwren {

namespace {

constexpr QSize pillSize(128, 30);
// Room either side of a text too long for the pill's usual width.
constexpr int textMargin = 14;
constexpr int fadeMilliseconds = 160;
constexpr int bottomGap = 36;
// Long enough to read a headline and its reason after looking up from the field, short enough to be
// gone before the next dictation; the popover and Saved Drafts keep the outcome after it.
constexpr double outcomeSeconds = 4;
// The shadow spreads this far around the pill, and sits this much lower than it.
constexpr int shadowBlur = 10;
constexpr int shadowDrop = 2;

} // namespace

ProcessingPill::ProcessingPill(std::function<bool()> reduceMotion, std::function<bool()> compositing,
                               std::shared_ptr<MainThread> mainThread)
    : reduceMotion_(std::move(reduceMotion)), compositing_(std::move(compositing)), mainThread_(std::move(mainThread)) {
    makeOverlay(*this);
    setWindowTitle(QCoreApplication::translate("talkwren::ProcessingPill", "Talkwren processing"));
    resize(pillSize);
    fade_.setDuration(fadeMilliseconds);
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    fadeOut_.setDuration(fadeMilliseconds);
    fadeOut_.setEasingCurve(QEasingCurve::InOutQuad);
    fadeOut_.setStartValue(1.0);
    fadeOut_.setEndValue(0.0);
    connect(&fadeOut_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&fadeOut_, &QVariantAnimation::finished, this, [this] { hide(); });
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { update(); });
}

QColor ProcessingPill::textColor(Look look) {
    const bool dark = Appearance::shared().isDark();
    if (look == Look::warning) return dark ? QColor(0xff, 0xb4, 0xa9) : QColor(0x9c, 0x1c, 0x12);
    return dark ? QColor::fromRgbF(0.83f, 0.65f, 1.0f) : QColor::fromRgbF(0.42f, 0.12f, 0.70f);
}

QColor ProcessingPill::fillColor(Look look) {
    const bool dark = Appearance::shared().isDark();
    if (look == Look::warning) return dark ? QColor(0x5a, 0x24, 0x20) : QColor(0xfd, 0xe3, 0xdf);
    return dark ? QColor::fromRgbF(0.267f, 0.188f, 0.314f) : QColor::fromRgbF(0.914f, 0.847f, 0.984f);
}

void ProcessingPill::showText(const QString& text) {
    const bool replacesOutcome = showingOutcome_;
    endOutcome();
    setLabel(text, isVisible() && !replacesOutcome);
    setAccessibleName(text);
    fitText();
    if (isVisible()) return;
    place();
    show();
}

void ProcessingPill::showOutcome(const QString& text, Look look) {
    endOutcome();
    showingOutcome_ = true;
    look_ = look;
    setLabel(text, false);
    setAccessibleName(text);
    fitText();
    if (!isVisible()) {
        place();
        show();
    }
    mainThread_->runAfter(outcomeSeconds, [pill = QPointer(this), shown = ++outcomeCount_] {
        if (!pill || !pill->showingOutcome_ || pill->outcomeCount_ != shown) return;
        // A window cut to its shape shows no transparency, so it could only fade through black.
        if (pill->reduceMotion_() || !pill->compositing_()) {
            pill->hide();
        } else {
            pill->fadeOut_.start();
        }
    });
}

void ProcessingPill::endOutcome() {
    showingOutcome_ = false;
    look_ = Look::plain;
    fadeOut_.stop();
}

void ProcessingPill::hideEvent(QHideEvent* event) {
    endOutcome();
    QWidget::hideEvent(event);
}

// The shadow reaches into the gap.
int ProcessingPill::gapBelow() const { return bottomGap - shadowMargin(); }

int ProcessingPill::shadowMargin() const { return compositing_() ? shadowBlur + shadowDrop : 0; }

QRect ProcessingPill::capsuleRect() const {
    const int margin = shadowMargin();
    return rect().adjusted(margin, margin, -margin, -margin);
}

// A longer text widens the pill about its centre rather than being cut off.
void ProcessingPill::fitText() {
    const int margin = shadowMargin();
    const int wanted = std::max(pillSize.width(), QFontMetrics(labelFont()).horizontalAdvance(text_) + 2 * textMargin);
    const QSize size(wanted + 2 * margin, pillSize.height() + 2 * margin);
    if (size == this->size()) return;
    const QPoint centre = geometry().center();
    resize(size);
    if (isVisible()) move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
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
    move(area.x() + (area.width() - width()) / 2, area.bottom() + 1 - height() - gapBelow());
}

// Rings a pixel wide, each a little wider than the last and all faint, add up to a shadow that
// is darkest under the pill's edge and fades outwards.
void ProcessingPill::drawShadow(QPainter& painter, const QRectF& capsule) const {
    const QRectF below = capsule.translated(0, shadowDrop);
    QColor shade(0, 0, 0);
    shade.setAlphaF(Appearance::shared().isDark() ? 0.045f : 0.025f);
    for (int ring = shadowBlur; ring >= 1; --ring) {
        QPainterPath path;
        const QRectF spread = below.adjusted(-ring, -ring, ring, ring);
        path.addRoundedRect(spread, spread.height() / 2, spread.height() / 2);
        painter.fillPath(path, shade);
    }
}

void ProcessingPill::paintEvent(QPaintEvent*) {
    const bool composited = compositing_();
    const QRectF capsule(capsuleRect());
    QPainterPath outline;
    outline.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    shapeTranslucentWindow(*this, outline, composited);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isFadingOut()) painter.setOpacity(fadeOut_.currentValue().toDouble());
    if (composited) {
        drawShadow(painter, capsule);
        painter.fillPath(outline, fillColor(look_));
    } else {
        // The window is cut to the pill and shows no transparency: all of it is the pill.
        painter.fillRect(rect(), fillColor(look_));
    }
    painter.setFont(labelFont());
    const double progress = isFading() ? fade_.currentValue().toDouble() : 1.0;
    QColor color = textColor(look_);
    if (progress < 1 && !previous_.isEmpty()) {
        color.setAlphaF(static_cast<float>(1 - progress));
        painter.setPen(color);
        painter.drawText(capsule, Qt::AlignCenter, previous_);
    }
    color.setAlphaF(static_cast<float>(progress));
    painter.setPen(color);
    painter.drawText(capsule, Qt::AlignCenter, text_);
}

} // namespace talkwren
