#pragma once

#include "platform/AccessibleElement.h"
#include "platform/ProcessID.h"
#include "platform/linux/GObjectRef.h"

#include <atspi/atspi.h>

#include <string>

namespace talkwren {

// What the AT-SPI backend keeps of one element: the desktop as a whole, an application by its
// process, or an object of an application. Objects are the same element when their application's
// bus name and their object path agree, however they were reached.
class AtspiElement final : public ElementReference {
public:
    enum class Kind { systemWide, application, object };

    static AccessibleElement systemWide();
    static AccessibleElement application(ProcessID pid);
    static AccessibleElement object(ProcessID pid, GObjectRef<AtspiAccessible> accessible);

    // The backend's view of a handle it made; null for a handle of another backend.
    static const AtspiElement* of(const AccessibleElement& element);

    Kind kind() const { return kind_; }
    // The owning process; 0 for the system-wide element.
    ProcessID pid() const { return pid_; }
    // Only objects have one.
    AtspiAccessible* accessible() const { return accessible_.get(); }

    bool denotesSameElement(const ElementReference& other) const override;

private:
    AtspiElement(Kind kind, ProcessID pid, GObjectRef<AtspiAccessible> accessible);

    Kind kind_;
    ProcessID pid_;
    GObjectRef<AtspiAccessible> accessible_;
    std::string busName_;
    std::string path_;
};

} // namespace talkwren
