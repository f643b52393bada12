/*
 * Resolves the colours of the settings pages and measures how well one colour reads on another.
 * Apart from buttonPurple and controlAccent, the named colours come from surface, which picks one
 * of two opaque values, or from primary, which is black or white at an opacity. The widget passed
 * in decides whose appearance counts, and null means the desktop's. Nothing is cached, so callers
 * must ask again after Appearance::changed().
 */
#include "ui/style/SettingsStyle.h"

#include "ui/style/Appearance.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace talkwren::SettingsStyle {

namespace {
// Takes 0xRRGGBB: 0x5B21B6 gives red 0x5B, green 0x21 and blue 0xB6.
QColor rgb(std::uint32_t value) { return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF); }

QColor withOpacity(QColor color, double opacity) {
    // Scales the alpha the colour already has instead of replacing it.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}
bool dark(const QWidget* in) { return Appearance::shared().isDark(in); }

double linear(double channel) {
    // Undoes the sRGB transfer curve for a channel from 0 to 1, since luminance must be summed in
    // linear light; 0.5 becomes about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor over(const QColor& foreground, const QColor& background) {
    const double alpha = foreground.alphaF();
    // Black at 0.6 over white gives 0 * 0.6 + 1 * 0.4 = 0.4 in each channel. The background is
    // taken as opaque; its own alpha is not used.
    const auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1 - alpha); };
    return QColor::fromRgbF(float(mix(foreground.redF(), background.redF())),
                            float(mix(foreground.greenF(), background.greenF())),
                            float(mix(foreground.blueF(), background.blueF())));
}
} // namespace

QColor surface(std::uint32_t light, std::uint32_t dark, const QWidget* in) {
    // The parameter named dark hides the function of that name, hence the qualified call.
    return rgb(SettingsStyle::dark(in) ? dark : light);
}

QColor panel(const QWidget* in) { return surface(0xFFFFFF, 0x222226, in); }
QColor canvas(const QWidget* in) { return surface(0xF5F5F7, 0x1A1A1D, in); }
QColor accent(const QWidget* in) { return surface(0x5B21B6, 0xA78BFA, in); }

QColor primary(double opacity, const QWidget* in) {
    return withOpacity(dark(in) ? QColor(Qt::white) : QColor(Qt::black), opacity);
}
QColor label(const QWidget* in) { return primary(0.85, in); }
// Black at the system's 0.5 reads at 3.9:1 on white; 0.6 reaches 5.5:1 on every light background.
QColor secondaryLabel(const QWidget* in) { return primary(dark(in) ? 0.55 : 0.6, in); }
QColor controlOutline(const QWidget* in) { return primary(0.5, in); }
QColor separator(const QWidget* in) { return primary(dark(in) ? 0.15 : 0.1, in); }

// The system's light green reads at 2.2:1 on white: a darker green of the same hue reaches 5.3:1.
QColor systemGreen(const QWidget* in) { return surface(0x1E7B34, 0x30D158, in); }
QColor systemRed(const QWidget* in) { return surface(0xFF3B30, 0xFF453A, in); }
QColor systemPurple(const QWidget* in) { return surface(0xAF52DE, 0xBF5AF2, in); }
QColor buttonPurple(const QWidget*) { return rgb(0x9A4FD0); }
QColor buttonFill(const QWidget* in) { return surface(0xF0F0F3, 0x3A3A40, in); }
QColor destructive(const QWidget* in) { return surface(0xD70015, 0xFF8A80, in); }
// Read from the application palette rather than from Appearance, so there is no light and dark
// pair here.
QColor controlAccent() { return QApplication::palette().color(QPalette::Highlight); }

double contrast(const QColor& foreground, const QColor& background) {
    // A translucent foreground is first blended onto the background, because that mixture is what
    // the eye sees. The 0.05 terms keep the divisor above zero.
    const double first = luminance(over(foreground, background)) + 0.05;
    const double second = luminance(background) + 0.05;
    // Dividing the larger by the smaller keeps the result at 1 or more, whichever colour is
    // lighter; black on white gives 1.05 / 0.05 = 21.
    return std::max(first, second) / std::min(first, second);
}

QColor legibleOn(const QColor& background) {
    const QColor darkest = rgb(0x1D1D1F);
    const QColor lightest = rgb(0xF5F5F7);
    // A tie goes to the dark text.
    return contrast(darkest, background) >= contrast(lightest, background) ? darkest : lightest;
}

} // namespace talkwren::SettingsStyle
