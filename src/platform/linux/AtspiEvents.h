#pragma once

#include "platform/Accessibility.h"
#include "platform/MainThread.h"
#include "platform/linux/GObjectRef.h"

#include <atspi/atspi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace talkwren {

class AtspiElement;

// Turns the AT-SPI events of other applications into the observers' notifications:
// - "object:state-changed:focused" into AXFocusedUIElementChanged of the application (every other
//   change of state is only counted),
// - "window:activate" and "window:deactivate" into AXFocusedWindowChanged of the application,
// - "object:text-changed" into AXValueChanged of the text element,
// - "object:text-caret-moved" and "object:text-selection-changed" into AXSelectedTextChanged.
// libatspi may hand an event over while a query waits for its answer, so every notification is
// posted to the main thread rather than delivered at once. The events are listened to only while
// some observer exists; the subscription itself ends a little after the last observer.
class AtspiEventHub : public std::enable_shared_from_this<AtspiEventHub> {
public:
    using ProcessOf = std::function<std::optional<ProcessID>(AtspiAccessible* accessible)>;
    // Whether the element's notifications can be observed: its application is reachable, and an
    // element other than an application shows text.
    using CanObserve = std::function<bool(const AtspiElement& element)>;

    AtspiEventHub(std::shared_ptr<MainThread> mainThread, ProcessOf processOf, CanObserve canObserve);
    ~AtspiEventHub();
    AtspiEventHub(const AtspiEventHub&) = delete;
    AtspiEventHub& operator=(const AtspiEventHub&) = delete;

    std::unique_ptr<AccessibilityObserver> makeObserver(ProcessID pid, Accessibility::NotificationHandler handler);
    // Stops every notification and forgets the callbacks, for observers that outlive whoever gave them.
    void shutDown();

    // While some observer listens, every change of any text or selection on the desktop counts
    // here, so that a text read earlier can be known unchanged without reading it again. Each start
    // and end of listening counts too, so that nothing read before is trusted.
    bool listening() const { return listening_; }
    std::uint64_t textChanges() const { return textChanges_; }
    // The objects whose state changed since the last call, for the states known so far. An empty
    // object stands for a change after which nothing read before holds: a move of the focus or of the
    // active window, a start or end of listening, or more changes than are worth telling apart.
    std::vector<GObjectRef<AtspiAccessible>> takeStateChanges();

    struct Subscriptions;

private:
    class Observer;
    static void onEvent(AtspiEvent* event, void* hub);
    void receive(const AtspiEvent& event);
    void attach(const std::shared_ptr<Subscriptions>& subscriptions);
    void detach(const Subscriptions* subscriptions);
    void listen(bool on);
    void subscribe(bool on);
    void stateChanged(AtspiAccessible* source);
    bool canObserve(const AtspiElement& element) const;

    std::shared_ptr<MainThread> mainThread_;
    ProcessOf processOf_;
    CanObserve canObserve_;
    AtspiEventListener* listener_ = nullptr;
    bool listening_ = false;
    bool subscribed_ = false;
    std::uint64_t textChanges_ = 0;
    std::vector<GObjectRef<AtspiAccessible>> stateChanges_;
    std::vector<std::weak_ptr<Subscriptions>> observers_;
};

} // namespace talkwren
