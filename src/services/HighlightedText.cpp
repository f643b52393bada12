#include "core/Unicode.h"
#include "platform/AccessibilityNames.h"
#include "services/AccessibilityReading.h"
#include "services/Destination.h"

namespace talkwren {

namespace {

// Shorter than capture's, as the highlighted text is only a nicety next to the dictation.
constexpr double highlightTimeout = 0.15;
// The focused element and its nearest ancestors: a selection shown by a container is found too.
constexpr int maximumElementsVisited = 8;

// The element's selected text, through the selection itself or else through its range.
std::optional<std::string> selectedText(const Accessibility& accessibility, const AccessibleElement& element) {
    std::optional<std::string> text = accessibility.textAttribute(element, AXAttribute::selectedText);
    if (text && !text->empty()) return text;
    const std::optional<TextRange> range = axRange(accessibility, element);
    if (range && range->length > 0) return accessibility.stringForRange(element, *range);
    return std::nullopt;
}

bool isTopLevel(const Accessibility& accessibility, const AccessibleElement& element) {
    const std::optional<std::string> role = accessibility.textAttribute(element, AXAttribute::role);
    return role == AXRole::window || role == AXRole::application;
}

} // namespace

std::optional<std::string> Destination::highlightedText(const PlatformServices& services) {
    Accessibility& accessibility = *services.accessibility;
    if (!accessibility.isProcessTrusted() || services.secureInput->isEnabled()) return std::nullopt;
    const std::optional<RunningApplication> frontmost = services.workspace->frontmostApplication();
    if (!frontmost || frontmost->isCurrentProcess) return std::nullopt;

    const AccessibleElement app = accessibility.applicationElement(frontmost->pid);
    accessibility.setMessagingTimeout(app, highlightTimeout);
    const std::optional<FocusedField> focused = focusedField(services, app, frontmost->pid);
    if (!focused) return std::nullopt;
    if (accessibility.textAttribute(focused->element, AXAttribute::subrole) == AXSubrole::secureTextField) {
        return std::nullopt;
    }

    std::optional<AccessibleElement> element = focused->element;
    for (int visited = 0; element && visited < maximumElementsVisited; ++visited) {
        if (isTopLevel(accessibility, *element)) return std::nullopt;
        std::optional<std::string> candidate = selectedText(accessibility, *element);
        // A selection read after the user switched applications belongs to another context.
        if (candidate && !unicode::trimmed(*candidate).empty() && isFrontmost(services, frontmost->pid)) {
            return candidate;
        }
        element = axElement(accessibility, *element, AXAttribute::parent);
    }
    return std::nullopt;
}

} // namespace talkwren
