/*
 * Puts the given views in a padded column and paints a rounded card behind them, again on each
 * appearance change.
 */
#include "ui/style/SettingsGroup.h"

#include "ui/style/Appearance.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talkwren {

SettingsGroup::SettingsGroup(const std::vector<QWidget*>& views, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(SettingsStyle::stack(views, 7));
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SettingsGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1-pixel border sharp and inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    // Filled before the border is drawn, since the fill would otherwise cover the border's inner
    // half.
    painter.fillPath(path, SettingsStyle::panel(this));
    painter.setPen(QPen(SettingsStyle::separator(this), 1));
    painter.drawPath(path);
}

} // namespace talkwren
