#pragma once

#include <memory>

namespace talkwren {

// What a backend keeps to reach one user-interface element of another application.
class ElementReference {
public:
    virtual ~ElementReference() = default;

    // True when both denote the same user-interface element, however each was obtained.
    virtual bool denotesSameElement(const ElementReference& other) const = 0;
};

// A handle to one user-interface element of another application, to an application, or to the
// system-wide element. Copies are cheap and share the reference. Two handles compare equal exactly
// when they denote the same element, also when they came from separate queries. A handle whose
// element has gone away (or was rebuilt by its application) stays a valid value: every query on
// it answers absent, and it no longer equals a handle to the rebuilt element.
class AccessibleElement {
public:
    // The reference must not be null.
    explicit AccessibleElement(std::shared_ptr<const ElementReference> reference);

    // Only the backend that made the handle reads its reference.
    const ElementReference& reference() const { return *reference_; }

    friend bool operator==(const AccessibleElement& a, const AccessibleElement& b);

private:
    std::shared_ptr<const ElementReference> reference_;
};

} // namespace talkwren
