#pragma once

#include <QColor>

#include <cstdint>

class QWidget;

namespace talkwren::SettingsStyle {

// The colours of the settings window and the popover. Each follows the light or dark appearance
// (Appearance) at the moment it is asked, so views ask again on every paint. Given the view that
// asks, a colour follows its window's own appearance where the window keeps one (a settings card
// inside the always-dark setup guide); without it, the desktop's.

// A colour of two 24-bit RGB values: the dark one in a dark appearance, the light one otherwise.
QColor surface(std::uint32_t light, std::uint32_t dark, const QWidget* in = nullptr);

// Group cards, the settings sidebar, the popover's shortcut strip.
QColor panel(const QWidget* in = nullptr);
// Page backgrounds, the popover's background and its small capsules.
QColor canvas(const QWidget* in = nullptr);
// Selected tab icons, accented popover rows, permission row icons.
QColor accent(const QWidget* in = nullptr);

// The system's text and line colours in the current appearance.
QColor label(const QWidget* in = nullptr);
QColor secondaryLabel(const QWidget* in = nullptr);
QColor separator(const QWidget* in = nullptr);
// The outline of a check box or a field: 3:1 on a card, unlike the separator.
QColor controlOutline(const QWidget* in = nullptr);
// The primary text colour at full strength, for tints at a given opacity.
QColor primary(double opacity = 1.0, const QWidget* in = nullptr);
// The system's named colours in the current appearance.
QColor systemGreen(const QWidget* in = nullptr);
QColor systemRed(const QWidget* in = nullptr);
QColor systemPurple(const QWidget* in = nullptr);
// The fill of the toolkit's plain buttons.
QColor buttonFill(const QWidget* in = nullptr);
// The title of a button that deletes (the system's red is too light for text on a button).
QColor destructive(const QWidget* in = nullptr);
// The fill of a purple button in both appearances: its white title reads at 4.8:1 and the button
// stands at least 3.3:1 from the light and the dark cards.
QColor buttonPurple(const QWidget* in = nullptr);
// The user's highlight colour (the desktop's accent).
QColor controlAccent();

// How far a colour drawn over an opaque background stands out from it, as the WCAG contrast ratio
// from 1 to 21: text needs 4.5, the outline of a control or a symbol 3.
double contrast(const QColor& foreground, const QColor& background);
// Near black on a light background, near white on a dark one: at least 3.9:1 on any background.
QColor legibleOn(const QColor& background);

} // namespace talkwren::SettingsStyle
