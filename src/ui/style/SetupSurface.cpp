#include "ui/style/SetupSurface.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace talkwren {

namespace {
// The gradient runs from the top left down to the bottom right, 35 degrees below the horizontal.
constexpr double angleDegrees = -35;
} // namespace

SetupSurface::SetupSurface(bool sidebar, QWidget* parent) : QWidget(parent), sidebar_(sidebar) {}

void SetupSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPointF centre = QRectF(rect()).center();
    const double radians = angleDegrees * std::numbers::pi / 180;
    // Half the extent of the bounds along the gradient's direction (y grows downwards on screen).
    const QPointF direction(std::cos(radians), -std::sin(radians));
    const double reach = (std::abs(direction.x()) * width() + std::abs(direction.y()) * height()) / 2;
    QLinearGradient gradient(centre - direction * reach, centre + direction * reach);
    gradient.setColorAt(0, QColor(sidebar_ ? 0x361E42 : 0x1B0F23));
    gradient.setColorAt(1, QColor(sidebar_ ? 0x24132D : 0x0E0815));
    painter.fillRect(rect(), gradient);
}

} // namespace talkwren
