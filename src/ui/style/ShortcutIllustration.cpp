/*
 * Paints a key cap and sound arcs into a fixed 148 by 96 area. setShortcut stores the title, and
 * each paint shortens it with capText, finds the size that fits with fittedPixelSize, then draws
 * with that same font.
 */
#include "ui/style/ShortcutIllustration.h"

#include "ui/style/SetupColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace talkwren {

namespace {
constexpr double keyHeight = 64;
constexpr double cornerRadius = 14;
constexpr int largestText = 25;
constexpr int smallestText = 9;

QFont capFont(QFont font, int pixelSize) {
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Medium);
    return font;
}
} // namespace

ShortcutIllustration::ShortcutIllustration(QWidget* parent) : QWidget(parent) {
    setFixedSize(148, 96);
    setAccessibleName({});
}

void ShortcutIllustration::setShortcut(const QString& shortcut) {
    if (shortcut_ == shortcut) return;
    shortcut_ = shortcut;
    update();
}

QString ShortcutIllustration::capText(const QString& shortcut) {
    return shortcut == QStringLiteral("Fn / Globe") ? QStringLiteral("fn") : shortcut;
}

int ShortcutIllustration::fittedPixelSize(const QString& text, const QFont& font, double capWidth) {
    // Tries sizes from 25 downwards and keeps 6 pixels free on each side: a cap 106 wide takes
    // text up to 94. At 9 it stops even if the text is still too wide.
    int size = largestText;
    while (size > smallestText && QFontMetricsF(capFont(font, size)).horizontalAdvance(text) > capWidth - 12) --size;
    return size;
}

void ShortcutIllustration::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In the fixed size the face is 106 by 64 with its top at y 16. The 42 pixels taken from the
    // width hold the left margin and the arcs.
    const QRectF key(3, (height() - keyHeight) / 2, width() - 42, keyHeight);
    // The key's side shows below its face.
    QPainterPath base;
    base.addRoundedRect(key.translated(0, 5), cornerRadius, cornerRadius);
    painter.fillPath(base, QColor(0x523361));
    QPainterPath face;
    face.addRoundedRect(key, cornerRadius, cornerRadius);
    painter.fillPath(face, QColor(0x291A33));
    painter.setPen(QPen(SetupColor::lavender(), 3));
    painter.drawPath(face);

    const QString text = capText(shortcut_);
    painter.setFont(capFont(font(), fittedPixelSize(text, font(), key.width())));
    painter.setPen(Qt::white);
    painter.drawText(key, Qt::AlignCenter, text);

    painter.setPen(QPen(SetupColor::lavender(), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(key.right() + 2, key.center().y());
    for (const double radius : {15.0, 25.0, 35.0}) {
        // Qt counts angles in sixteenths of a degree from three o'clock, so each arc runs from 40
        // degrees below to 40 above. The largest reaches x 146, or 147.5 with half its pen, just
        // inside the width.
        painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -40 * 16, 80 * 16);
    }
}

} // namespace talkwren
