/*
 * Refuses null references when building element handles, and compares handles by element.
 */
#include "platform/AccessibleElement.h"

#include <stdexcept>
#include <utility>

namespace talkwren {

AccessibleElement::AccessibleElement(std::shared_ptr<const ElementReference> reference)
    : reference_(std::move(reference)) {
    // Tests the member because the move has emptied the parameter.
    if (!reference_) throw std::invalid_argument("AccessibleElement needs an element reference");
}

bool operator==(const AccessibleElement& a, const AccessibleElement& b) {
    // Copies share one pointer, so they skip the backend's comparison.
    return a.reference_ == b.reference_ || a.reference_->denotesSameElement(*b.reference_);
}

} // namespace talkwren
