#include "ui/style/SettingsStyle.h"

#include "ui/style/Appearance.h"

#include <QApplication>
#include <QPalette>

namespace talkwren::SettingsStyle {

namespace {
QColor rgb(std::uint32_t value) { return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF); }

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}
} // namespace

QColor surface(std::uint32_t light, std::uint32_t dark) { return rgb(Appearance::shared().isDark() ? dark : light); }

QColor panel() { return surface(0xFFFFFF, 0x222226); }
QColor canvas() { return surface(0xF5F5F7, 0x1A1A1D); }
QColor accent() { return surface(0x5B21B6, 0xA78BFA); }

QColor primary(double opacity) {
    return withOpacity(Appearance::shared().isDark() ? QColor(Qt::white) : QColor(Qt::black), opacity);
}
QColor label() { return primary(0.85); }
QColor secondaryLabel() { return primary(Appearance::shared().isDark() ? 0.55 : 0.5); }
QColor separator() { return primary(Appearance::shared().isDark() ? 0.15 : 0.1); }

QColor systemGreen() { return surface(0x34C759, 0x30D158); }
QColor systemRed() { return surface(0xFF3B30, 0xFF453A); }
QColor systemPurple() { return surface(0xAF52DE, 0xBF5AF2); }
QColor controlAccent() { return QApplication::palette().color(QPalette::Highlight); }

} // namespace talkwren::SettingsStyle
