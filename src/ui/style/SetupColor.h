#pragma once

#include <QColor>

// The colours of the setup guide. The guide is always dark, whatever the desktop's appearance, so
// these never change.
namespace talkwren::SetupColor {

// The shortcut key's outline and sound arcs, the large step symbol, the current step's marker.
inline QColor lavender() { return QColor(0xD5A6FF); }
// Markers of finished steps.
inline QColor mint() { return QColor(0x9EE7C7); }
// Explanations, the status line, the brand caption, marker borders and pending step numbers.
inline QColor secondary() { return QColor(0xDFD3E7); }

} // namespace talkwren::SetupColor
