#pragma once

#include <QColor>

#include <cstdint>

namespace talkwren::SettingsStyle {

// The colours of the settings window and the popover. Each follows the desktop's light or dark
// appearance (Appearance) at the moment it is asked, so views ask again on every paint.

// A colour of two 24-bit RGB values: the dark one in a dark appearance, the light one otherwise.
QColor surface(std::uint32_t light, std::uint32_t dark);

// Group cards, the settings sidebar, the popover's shortcut strip.
QColor panel();
// Page backgrounds, the popover's background and its small capsules.
QColor canvas();
// Selected tab icons, accented popover rows, permission row icons.
QColor accent();

// The system's text and line colours in the current appearance.
QColor label();
QColor secondaryLabel();
QColor separator();
// The primary text colour at full strength, for tints at a given opacity.
QColor primary(double opacity = 1.0);
// The system's named colours in the current appearance.
QColor systemGreen();
QColor systemRed();
QColor systemPurple();
// The user's highlight colour (the desktop's accent).
QColor controlAccent();

} // namespace talkwren::SettingsStyle
