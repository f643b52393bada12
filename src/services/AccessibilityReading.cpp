/*
 * Forwards each read to the accessibility interface and returns its answer unchanged, absent ones
 * included; axRange differs only in fixing the attribute to the selection.
 */
#include "services/AccessibilityReading.h"

#include "platform/AccessibilityNames.h"

namespace talkwren {

std::optional<AccessibleElement> axElement(const Accessibility& accessibility, const AccessibleElement& element,
                                           std::string_view attribute) {
    return accessibility.elementAttribute(element, attribute);
}

std::optional<TextRange> axRange(const Accessibility& accessibility, const AccessibleElement& element) {
    return accessibility.rangeAttribute(element, AXAttribute::selectedTextRange);
}

} // namespace talkwren
