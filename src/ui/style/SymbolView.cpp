/*
 * Puts the line symbols into a widget and into the toolkit's icons, both through drawSymbol. Each
 * holds a colour function instead of a colour and calls it while painting: the widget passes
 * itself, the icon engine passes null.
 */
#include "ui/style/SymbolView.h"

#include "ui/style/Appearance.h"

#include <QIconEngine>
#include <QPainter>

#include <utility>

namespace talkwren {

SymbolView::SymbolView(Symbol symbol, int side, SymbolColor color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), color_(std::move(color)) {
    setFixedSize(side, side);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawSymbol(painter, symbol_, QRectF(rect()).adjusted(1, 1, -1, -1), color_(this));
}

namespace {

class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(Symbol symbol, SymbolColor color) : symbol_(symbol), color_(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = color_(nullptr);
        // Scales the colour's own opacity, so a colour that is already half transparent drops to
        // 0.2.
        if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.4f);
        const double side = std::min(rect.width(), rect.height());
        // Centres the largest square that fits: in 24 by 16 the side is 16 and the square starts 4
        // from the left.
        const QRectF box(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        drawSymbol(*painter, symbol_, box.adjusted(1, 1, -1, -1), color);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The pixmap is sized in device pixels, while its ratio keeps the painter in logical ones:
        // size 16 at scale 2 gives 32 pixels, still painted as a 16 by 16 rectangle.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(symbol_, color_); }

private:
    Symbol symbol_;
    SymbolColor color_;
};

} // namespace

// The icon takes ownership of the engine.
QIcon symbolIcon(Symbol symbol, SymbolColor color) { return QIcon(new SymbolIconEngine(symbol, std::move(color))); }

} // namespace talkwren
