/*
 * Fills a widget with the page or sidebar colour and repaints it whenever the appearance changes.
 */
#include "ui/style/SettingsBackgroundView.h"

#include "ui/style/Appearance.h"
#include "ui/style/SettingsStyle.h"

#include <QPainter>

namespace talkwren {

SettingsBackgroundView::SettingsBackgroundView(bool isSidebar, QWidget* parent)
    : QWidget(parent), isSidebar_(isSidebar) {
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SettingsBackgroundView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), isSidebar_ ? SettingsStyle::panel() : SettingsStyle::canvas());
    // Drawn after the fill, in the last pixel column: at a width of 200 that is x = 199.
    if (isSidebar_) painter.fillRect(QRect(width() - 1, 0, 1, height()), SettingsStyle::separator());
}

} // namespace talkwren
