/*
 * Answers questions about an object's role and states from one entry per object, asking the
 * application only for what the entry lacks. Each question goes through entry(), which first
 * applies the changes the hub has gathered. Calls to beginReading and endReading must pair up:
 * while the hub is not listening, their count decides whether entries survive between questions.
 */
#include "platform/linux/AtspiFacts.h"

#include "platform/linux/AtspiEvents.h"

namespace talkwren {

AtspiFacts::AtspiFacts(std::shared_ptr<AtspiEventHub> events) : events_(std::move(events)) {}

AtspiFacts::Entry& AtspiFacts::entry(AtspiAccessible* accessible) const {
    // Forgotten here rather than as the events arrive: an event may arrive while a read of an entry
    // waits for its answer.
    if (!events_->listening() && openReadings_ == 0) entries_.clear();
    for (const auto& changed : events_->takeStateChanges()) {
        if (changed) {
            entries_.erase(changed.get());
        } else {
            entries_.clear();
        }
    }
    auto [found, added] = entries_.try_emplace(accessible);
    // The map is keyed by bare pointer, so the entry holds a reference: the address cannot pass to
    // another object while the entry exists.
    if (added) found->second.object = atspi::Accessible::retain(accessible);
    return found->second;
}

void AtspiFacts::beginReading() {
    // Readings may nest: only the step from 0 to 1 clears, so an inner reading keeps what the
    // outer one has read.
    if (openReadings_++ == 0 && !events_->listening()) entries_.clear();
}

void AtspiFacts::endReading() {
    if (--openReadings_ == 0 && !events_->listening()) entries_.clear();
}

AtspiRole AtspiFacts::role(AtspiAccessible* accessible) const {
    Entry& known = entry(accessible);
    if (known.role) return *known.role;
    const AtspiRole role = atspi::roleOf(accessible);
    if (role != ATSPI_ROLE_INVALID) known.role = role;
    return role;
}

std::optional<atspi::States> AtspiFacts::states(AtspiAccessible* accessible) const {
    Entry& known = entry(accessible);
    if (!known.states) known.states = atspi::States::of(accessible);
    return known.states;
}

std::optional<bool> AtspiFacts::hasState(AtspiAccessible* accessible, AtspiStateType state) const {
    const auto read = states(accessible);
    if (!read) return std::nullopt;
    return read->has(state);
}

} // namespace talkwren
