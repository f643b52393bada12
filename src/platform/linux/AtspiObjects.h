#pragma once

#include "platform/linux/GObjectRef.h"

#include <atspi/atspi.h>

#include <optional>
#include <string>
#include <string_view>

// Queries of single AT-SPI objects through libatspi, each failing quietly: a call that fails, or
// that the application does not answer within the time-out in force, gives the empty answer
// (an invalid role, a child count of -1, no object).
namespace talkwren::atspi {

using Accessible = GObjectRef<AtspiAccessible>;

// An object's states, read once.
class States {
public:
    static std::optional<States> of(AtspiAccessible* accessible);
    bool has(AtspiStateType state) const;

private:
    explicit States(GObjectRef<AtspiStateSet> set) : set_(std::move(set)) {}
    GObjectRef<AtspiStateSet> set_;
};

AtspiRole roleOf(AtspiAccessible* accessible);
int childCount(AtspiAccessible* accessible);
Accessible childAt(AtspiAccessible* accessible, int index);
Accessible parentOfObject(AtspiAccessible* accessible);
std::optional<bool> hasState(AtspiAccessible* accessible, AtspiStateType state);
// Whether the object offers the AT-SPI interface ("Text", "EditableText", "Collection").
bool implements(AtspiAccessible* accessible, std::string_view interface);

// The toolkit of the object's application, lowercased ("gtk", "qt", "chromium", "gecko").
std::optional<std::string> toolkitName(AtspiAccessible* accessible);

// The role by the macOS name where there is one (text fields, text areas, combo boxes, windows,
// applications), else AT-SPI's own name; from the object's role and states as read.
std::optional<std::string> roleName(AtspiAccessible* accessible, AtspiRole role, const std::optional<States>& states);
// AT-SPI's own name of the role ("entry", "terminal", "password text").
std::optional<std::string> roleDescription(AtspiRole role);
// "AXSecureTextField" for password text, "AXTerminal" for terminals.
std::optional<std::string> subroleName(AtspiRole role);

// The application's window in state ACTIVE.
Accessible activeWindowOf(AtspiAccessible* application);
// The focused object, found by the toolkit itself (GTK); absent when the window offers no
// Collection interface.
std::optional<Accessible> focusedByCollection(AtspiAccessible* window);
// The focused object, found by a bounded walk through the showing objects (Qt).
Accessible focusedByWalk(AtspiAccessible* window);

} // namespace talkwren::atspi
