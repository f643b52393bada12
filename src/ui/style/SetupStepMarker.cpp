/*
 * Shows a step's look as a painted circle with a child label centred on it. setLook stores the
 * look, passes text and text colour to the label and asks for a repaint, in which paintEvent draws
 * the fill and border from the stored copy.
 */
#include "ui/style/SetupStepMarker.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace talkwren {

namespace {
constexpr int side = 22;
} // namespace

SetupStepMarker::SetupStepMarker(QWidget* parent) : QWidget(parent), label_(new QLabel) {
    setFixedSize(side, side);
    QFont font = label_->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    label_->setFont(font);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAccessibleName({});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
}

void SetupStepMarker::setLook(const Look& look) {
    look_ = look;
    label_->setText(look.text);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, look.textColor);
    label_->setPalette(palette);
    update();
}

void SetupStepMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the circle shrinks by half the border: a border of 2 gives a
    // circle 20 across whose outer edge still fills the 22.
    const double inset = look_.borderWidth / 2.0;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(look_.fill);
    painter.setPen(look_.borderWidth > 0 ? QPen(look_.border, look_.borderWidth) : QPen(Qt::NoPen));
    painter.drawEllipse(circle);
}

} // namespace talkwren
