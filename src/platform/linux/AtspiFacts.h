#pragma once

#include "platform/linux/AtspiObjects.h"

#include <atspi/atspi.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace talkwren {

class AtspiEventHub;

// The roles and states of objects, read once and kept while the event hub listens and reports no
// change of their state or of the active window since. The observation's tick asks the same few of
// the same field and window ten times a second; each answer read again would be a round trip to the
// application. Without listening, what is read is kept for the length of a reading only. A failed
// read is not kept, so the next question asks again.
class AtspiFacts {
public:
    explicit AtspiFacts(std::shared_ptr<AtspiEventHub> events);

    // ATSPI_ROLE_INVALID when the application does not answer.
    AtspiRole role(AtspiAccessible* accessible) const;
    std::optional<atspi::States> states(AtspiAccessible* accessible) const;
    std::optional<bool> hasState(AtspiAccessible* accessible, AtspiStateType state) const;

    // A reading starts and ends with nothing kept unless the hub listens.
    void beginReading();
    void endReading();

private:
    struct Entry {
        atspi::Accessible object;
        std::optional<AtspiRole> role;
        std::optional<atspi::States> states;
    };
    // The entry of the object, after forgetting what may have changed.
    Entry& entry(AtspiAccessible* accessible) const;

    std::shared_ptr<AtspiEventHub> events_;
    mutable std::unordered_map<AtspiAccessible*, Entry> entries_;
    int openReadings_ = 0;
};

} // namespace talkwren
