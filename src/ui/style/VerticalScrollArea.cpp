/*
 * Wraps a page in a frameless scroll area whose minimum width follows the page's own.
 */
#include "ui/style/VerticalScrollArea.h"

#include <QScrollBar>

#include <algorithm>

namespace talkwren {

VerticalScrollArea::VerticalScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns the content's background filling on.
    content->setAutoFillBackground(false);
}

QSize VerticalScrollArea::minimumSizeHint() const {
    // The scroll bar's width is counted too, so the content still fits beside it when it appears.
    const int contentWidth = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width();
    return {std::max(QScrollArea::minimumSizeHint().width(), contentWidth), QScrollArea::minimumSizeHint().height()};
}

} // namespace talkwren
