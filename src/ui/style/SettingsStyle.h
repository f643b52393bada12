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
// The primary text colour at full strength, for tints at a given opacity.
QColor primary(double opacity = 1.0, const QWidget* in = nullptr);
// The system's named colours in the current appearance.
QColor systemGreen(const QWidget* in = nullptr);
QColor systemRed(const QWidget* in = nullptr);
QColor systemPurple(const QWidget* in = nullptr);
// The user's highlight colour (the desktop's accent).
QColor controlAccent();

} // namespace talkwren::SettingsStyle
