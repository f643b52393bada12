/*
 * Gives a single check box a style that draws everything as the application's style does, then
 * adds an outline over the indicator.
 */
#include "ui/style/CheckBoxOutline.h"

#include "ui/style/SettingsStyle.h"

#include <QCheckBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace talkwren {

namespace {

// The application's style, with the square's outline drawn again over its own.
class OutlinedCheckBoxStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The base drawing must come first, or it would cover the outline.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(SettingsStyle::controlOutline(widget), 1));
        painter->setBrush(Qt::NoBrush);
        // A 1-pixel pen is centred on its path, so the half-pixel inset puts the line exactly on
        // the outermost pixels.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }
};

} // namespace

void outlineCheckBox(QCheckBox* box) {
    auto* style = new OutlinedCheckBoxStyle;
    // setStyle does not take ownership; as a child of the box, the style is deleted along with it.
    style->setParent(box);
    box->setStyle(style);
}

} // namespace talkwren
