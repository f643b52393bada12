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
bool dark(const QWidget* in) { return Appearance::shared().isDark(in); }
} // namespace

QColor surface(std::uint32_t light, std::uint32_t dark, const QWidget* in) {
    return rgb(SettingsStyle::dark(in) ? dark : light);
}

QColor panel(const QWidget* in) { return surface(0xFFFFFF, 0x222226, in); }
QColor canvas(const QWidget* in) { return surface(0xF5F5F7, 0x1A1A1D, in); }
QColor accent(const QWidget* in) { return surface(0x5B21B6, 0xA78BFA, in); }

QColor primary(double opacity, const QWidget* in) {
    return withOpacity(dark(in) ? QColor(Qt::white) : QColor(Qt::black), opacity);
}
QColor label(const QWidget* in) { return primary(0.85, in); }
QColor secondaryLabel(const QWidget* in) { return primary(dark(in) ? 0.55 : 0.5, in); }
QColor separator(const QWidget* in) { return primary(dark(in) ? 0.15 : 0.1, in); }

QColor systemGreen(const QWidget* in) { return surface(0x34C759, 0x30D158, in); }
QColor systemRed(const QWidget* in) { return surface(0xFF3B30, 0xFF453A, in); }
QColor systemPurple(const QWidget* in) { return surface(0xAF52DE, 0xBF5AF2, in); }
QColor controlAccent() { return QApplication::palette().color(QPalette::Highlight); }

} // namespace talkwren::SettingsStyle
