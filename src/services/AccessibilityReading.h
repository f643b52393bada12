#pragma once

#include "core/TextRange.h"
#include "platform/Accessibility.h"

#include <optional>
#include <string_view>

// The two readers every destination check shares. Each answers absent on any failure: no such
// attribute, a value of another type, a time-out or no trust.
namespace talkwren {

// An attribute whose value is another element ("AXFocusedUIElement", "AXWindow", "AXParent", …).
std::optional<AccessibleElement> axElement(const Accessibility& accessibility, const AccessibleElement& element,
                                           std::string_view attribute);

// The element's selection ("AXSelectedTextRange"), in UTF-16 units.
std::optional<TextRange> axRange(const Accessibility& accessibility, const AccessibleElement& element);

} // namespace talkwren
