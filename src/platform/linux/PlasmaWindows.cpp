/*
 * Keeps the compositor's window reports in a list and works out from them which window is in
 * front. Reports for an unknown handle change no entry. Those that can move the front end in
 * refront(), which compares the computed front with the remembered `front_`; a new pid or app ID
 * is stored without any such answer and shows only through front().
 */
#include "platform/linux/PlasmaWindows.h"

#include <algorithm>
#include <utility>

namespace talkwren {

void PlasmaWindows::add(Handle window) {
    if (!find(window)) entries_.push_back({.handle = window, .window = {}});
}

void PlasmaWindows::setPid(Handle window, ProcessID pid) {
    if (Entry* entry = find(window)) entry->window.pid = pid;
}

void PlasmaWindows::setAppID(Handle window, std::string appID) {
    if (Entry* entry = find(window)) entry->window.appID = std::move(appID);
}

bool PlasmaWindows::setActive(Handle window, bool active) {
    Entry* entry = find(window);
    // A repeated report must not count as a new activation, or it would move this window ahead of
    // one activated later.
    if (!entry || entry->active == active) return false;
    entry->active = active;
    if (active) entry->activatedAt = ++activations_;
    return refront();
}

bool PlasmaWindows::complete(Handle window) {
    Entry* entry = find(window);
    if (!entry) return false;
    entry->complete = true;
    return refront();
}

bool PlasmaWindows::remove(Handle window) {
    std::erase_if(entries_, [window](const Entry& entry) { return entry.handle == window; });
    // A window opened later may come with the same handle.
    if (front_ == window) front_ = nullptr;
    return refront();
}

void PlasmaWindows::clear() {
    entries_.clear();
    front_ = nullptr;
}

std::optional<CompositorFocus::Window> PlasmaWindows::front() const {
    const Entry* entry = frontEntry();
    return entry ? std::optional(entry->window) : std::nullopt;
}

PlasmaWindows::Entry* PlasmaWindows::find(Handle window) {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [window](const Entry& entry) { return entry.handle == window; });
    return found != entries_.end() ? &*found : nullptr;
}

const PlasmaWindows::Entry* PlasmaWindows::frontEntry() const {
    const Entry* front = nullptr;
    for (const Entry& entry : entries_) {
        // With A activated as 1 and B as 2, both still active, B is in front; once B reports
        // inactive, A is.
        if (entry.complete && entry.active && (!front || entry.activatedAt > front->activatedAt)) front = &entry;
    }
    return front;
}

bool PlasmaWindows::refront() {
    const Entry* entry = frontEntry();
    // `front_` is kept while no window is in front, so a window that loses the focus and regains
    // it answers false both times.
    if (!entry || entry->handle == front_) return false;
    front_ = entry->handle;
    return true;
}

} // namespace talkwren
