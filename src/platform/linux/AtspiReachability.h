#pragma once

#include "core/Translatable.h"
#include "platform/ProcessID.h"

#include <optional>
#include <string_view>

// Why a program's fields cannot be reached through AT-SPI, and what its user can do about it.
namespace talkwren::atspi {

// Chromium and Electron publish their pages only when asked by a flag or their own page; no switch of
// the desktop reaches them.
inline constexpr std::string_view chromiumRemedy = QT_TRANSLATE_NOOP(
    "talkwren::Message", "Chromium-based apps share their pages only with accessibility on: start the app with "
                         "--force-renderer-accessibility, or turn on accessibility at chrome://accessibility");
// Qt reads the desktop's switch (Qt 6) or finds the accessibility bus (Qt 5) once, when it starts.
inline constexpr std::string_view restartRemedy =
    QT_TRANSLATE_NOOP("talkwren::Message", "The app started before accessibility was turned on: restart it");

// The major version of the Qt the process runs on; absent for other programs or when unknown.
std::optional<int> qtMajorVersion(ProcessID pid);

// Seconds since the process started; absent when unknown.
std::optional<double> processAge(ProcessID pid);

// The remedy for a program that is not on the accessibility bus at all; absent when none is known.
std::optional<std::string_view> remedyOffTheBus(ProcessID pid);

} // namespace talkwren::atspi
