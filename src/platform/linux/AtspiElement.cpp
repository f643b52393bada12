#include "platform/linux/AtspiElement.h"

#include <memory>

namespace talkwren {

AtspiElement::AtspiElement(Kind kind, ProcessID pid, GObjectRef<AtspiAccessible> accessible)
    : kind_(kind), pid_(pid), accessible_(std::move(accessible)) {
    if (!accessible_) return;
    const AtspiObject& object = accessible_.get()->parent;
    if (object.app && object.app->bus_name) busName_ = object.app->bus_name;
    if (object.path) path_ = object.path;
}

AccessibleElement AtspiElement::systemWide() {
    return AccessibleElement(std::shared_ptr<const AtspiElement>(new AtspiElement(Kind::systemWide, 0, {})));
}

AccessibleElement AtspiElement::application(ProcessID pid) {
    return AccessibleElement(std::shared_ptr<const AtspiElement>(new AtspiElement(Kind::application, pid, {})));
}

AccessibleElement AtspiElement::object(ProcessID pid, GObjectRef<AtspiAccessible> accessible) {
    return AccessibleElement(
        std::shared_ptr<const AtspiElement>(new AtspiElement(Kind::object, pid, std::move(accessible))));
}

const AtspiElement* AtspiElement::of(const AccessibleElement& element) {
    return dynamic_cast<const AtspiElement*>(&element.reference());
}

bool AtspiElement::denotesSameElement(const ElementReference& other) const {
    const auto* that = dynamic_cast<const AtspiElement*>(&other);
    if (!that || that->kind_ != kind_) return false;
    switch (kind_) {
    case Kind::systemWide: return true;
    case Kind::application: return that->pid_ == pid_;
    case Kind::object: return !busName_.empty() && that->busName_ == busName_ && that->path_ == path_;
    }
    return false;
}

} // namespace talkwren
