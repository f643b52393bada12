#pragma once

#include "platform/Pasteboard.h"

#include <optional>
#include <vector>

namespace talkwren::x11 {

// Reads the CLIPBOARD selection of another program on an X connection of its own, so that any
// thread may call it: every type its owner offers with its data, as Pasteboard::readSnapshot()
// answers. Returns within `bound` seconds: an owner that has not answered by then (a hung
// program) makes the clipboard unreadable, as does one that refuses a type.
//
// Type names are those Qt gives the same targets, so that the items can be written back through
// Qt: the best plain-text target is "text/plain" in UTF-8; the X selection bookkeeping targets,
// the targets that make the owner act (DELETE, INSERT_*) and server resources (PIXMAP, ...) are
// not types of an item.
std::optional<std::vector<PasteboardItem>> readClipboard(double bound);

} // namespace talkwren::x11
