#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace talkwren {

// The interface's small line symbols, drawn to any square so they stay crisp at every scale and
// take the colour they are given.
enum class Symbol {
    waveform,
    document,
    sliders,
    checkmark,
    minus,
    circle,
    power,
    chevronRight,
    sparkles,
    textFormat,
    book,
    info,
    pulse,
    microphone,
    pointingHand,
    keyboard,
    textCursor,
    lock,
    minusCircle,
};

void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);

} // namespace talkwren
