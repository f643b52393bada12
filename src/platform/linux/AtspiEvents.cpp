#include "platform/linux/AtspiEvents.h"

#include "platform/AccessibilityNames.h"
#include "platform/linux/AtspiElement.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace talkwren {

namespace {

constexpr std::array<const char*, 6> eventTypes{
    "object:state-changed", "window:activate",         "window:deactivate",
    "object:text-changed",  "object:text-caret-moved", "object:text-selection-changed",
};

// The notification an event stands for; absent for events of no interest.
std::optional<std::string_view> notificationOf(std::string_view type) {
    if (type.starts_with("object:state-changed:focused")) return AXNotification::focusedUIElementChanged;
    if (type.starts_with("window:activate") || type.starts_with("window:deactivate")) {
        return AXNotification::focusedWindowChanged;
    }
    if (type.starts_with("object:text-changed")) return AXNotification::valueChanged;
    if (type.starts_with("object:text-caret-moved") || type.starts_with("object:text-selection-changed")) {
        return AXNotification::selectedTextChanged;
    }
    return std::nullopt;
}

// Unsubscribing asks the registry once per event type and waits for each answer, a few milliseconds
// in all: it waits this long after the last observer ended, off the paste that ended it, and is not
// needed at all when the next observer comes first (the read-back after a paste comes 0.25 s later).
constexpr double unsubscribeDelay = 2.0;

bool isApplicationNotification(std::string_view notification) {
    return notification == AXNotification::focusedUIElementChanged ||
           notification == AXNotification::focusedWindowChanged;
}

} // namespace

// What one observer listens to. Only the main thread reads and writes it.
struct AtspiEventHub::Subscriptions {
    ProcessID pid;
    Accessibility::NotificationHandler handler;
    std::vector<std::string_view> applicationNotifications;
    std::vector<std::pair<AccessibleElement, std::string_view>> elementNotifications;

    bool wants(std::string_view notification, const AccessibleElement& source) const {
        if (isApplicationNotification(notification)) {
            return std::find(applicationNotifications.begin(), applicationNotifications.end(), notification) !=
                   applicationNotifications.end();
        }
        return std::any_of(elementNotifications.begin(), elementNotifications.end(),
                           [&](const auto& entry) { return entry.second == notification && entry.first == source; });
    }
};

class AtspiEventHub::Observer final : public AccessibilityObserver {
public:
    Observer(std::shared_ptr<AtspiEventHub> hub, std::shared_ptr<Subscriptions> subscriptions)
        : hub_(std::move(hub)), subscriptions_(std::move(subscriptions)) {
        hub_->attach(subscriptions_);
    }
    ~Observer() override { hub_->detach(subscriptions_.get()); }

    bool add(const AccessibleElement& element, std::string_view notification) override {
        const auto* target = AtspiElement::of(element);
        if (!target || target->pid() != subscriptions_->pid) return false;
        if (isApplicationNotification(notification)) {
            if (target->kind() != AtspiElement::Kind::application || !hub_->canObserve(*target)) return false;
            subscriptions_->applicationNotifications.push_back(notification);
            return true;
        }
        const bool textNotification =
            notification == AXNotification::valueChanged || notification == AXNotification::selectedTextChanged;
        if (!textNotification || target->kind() != AtspiElement::Kind::object || !hub_->canObserve(*target)) {
            return false;
        }
        subscriptions_->elementNotifications.emplace_back(element, notification);
        return true;
    }

private:
    std::shared_ptr<AtspiEventHub> hub_;
    std::shared_ptr<Subscriptions> subscriptions_;
};

AtspiEventHub::AtspiEventHub(std::shared_ptr<MainThread> mainThread, ProcessOf processOf, CanObserve canObserve)
    : mainThread_(std::move(mainThread)), processOf_(std::move(processOf)), canObserve_(std::move(canObserve)) {
    listener_ = atspi_event_listener_new(&AtspiEventHub::onEvent, this, nullptr);
}

AtspiEventHub::~AtspiEventHub() {
    subscribe(false);
    g_object_unref(listener_);
}

std::unique_ptr<AccessibilityObserver> AtspiEventHub::makeObserver(ProcessID pid,
                                                                   Accessibility::NotificationHandler handler) {
    auto subscriptions = std::make_shared<Subscriptions>(Subscriptions{pid, std::move(handler), {}, {}});
    return std::make_unique<Observer>(shared_from_this(), std::move(subscriptions));
}

void AtspiEventHub::shutDown() {
    listen(false);
    subscribe(false);
    processOf_ = nullptr;
    canObserve_ = nullptr;
}

void AtspiEventHub::onEvent(AtspiEvent* event, void* hub) {
    static_cast<AtspiEventHub*>(hub)->receive(*event);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void AtspiEventHub::receive(const AtspiEvent& event) {
    // Events still subscribed to after the last observer ended: nothing read meanwhile is trusted.
    if (!listening_) return;
    const std::string_view type = event.type ? event.type : "";
    // A move of the focus or of the active window is told by the object that gains it alone (Qt says
    // nothing of the one that lost it), so it makes every state read before doubtful.
    const bool focusMoved = type.starts_with("object:state-changed:focused") ||
                            type.starts_with("object:state-changed:active") || type.starts_with("window:");
    if (focusMoved) {
        stateChanged(nullptr);
    } else if (type.starts_with("object:state-changed")) {
        stateChanged(event.source);
    }
    const auto notification = notificationOf(type);
    if (!notification || !event.source || !processOf_) return;
    if (!isApplicationNotification(*notification)) ++textChanges_;
    const auto pid = processOf_(event.source);
    if (!pid) return;
    const auto source = AtspiElement::object(*pid, GObjectRef<AtspiAccessible>::retain(event.source));
    for (const auto& weak : observers_) {
        const auto subscriptions = weak.lock();
        if (!subscriptions || subscriptions->pid != *pid || !subscriptions->wants(*notification, source)) continue;
        // Posted, so that it never arrives inside a query; dropped if the observer has gone by then.
        mainThread_->post([weak, notification = *notification, source] {
            if (const auto live = weak.lock(); live && live->handler) live->handler(notification, source);
        });
    }
}

void AtspiEventHub::stateChanged(AtspiAccessible* source) {
    // Beyond this many unread changes one that forgets everything is cheaper to keep and to apply.
    constexpr std::size_t changesTold = 64;
    if (stateChanges_.size() >= changesTold) source = nullptr;
    // Released once the list is whole again: releasing the last reference to an object makes
    // libatspi report another event at once, which comes back here.
    std::vector<GObjectRef<AtspiAccessible>> released;
    if (!source) released = std::exchange(stateChanges_, {});
    stateChanges_.push_back(GObjectRef<AtspiAccessible>::retain(source));
}

std::vector<GObjectRef<AtspiAccessible>> AtspiEventHub::takeStateChanges() { return std::exchange(stateChanges_, {}); }

bool AtspiEventHub::canObserve(const AtspiElement& element) const { return canObserve_ && canObserve_(element); }

void AtspiEventHub::attach(const std::shared_ptr<Subscriptions>& subscriptions) {
    observers_.push_back(subscriptions);
    listen(true);
}

void AtspiEventHub::detach(const Subscriptions* subscriptions) {
    std::erase_if(observers_, [&](const auto& weak) {
        const auto live = weak.lock();
        return !live || live.get() == subscriptions;
    });
    if (observers_.empty()) listen(false);
}

void AtspiEventHub::listen(bool on) {
    if (on == listening_ || (on && !processOf_)) return;
    listening_ = on;
    ++textChanges_;
    stateChanged(nullptr);
    if (on) {
        subscribe(true);
        return;
    }
    mainThread_->runAfter(unsubscribeDelay, [weak = weak_from_this()] {
        if (const auto hub = weak.lock(); hub && !hub->listening_) hub->subscribe(false);
    });
}

void AtspiEventHub::subscribe(bool on) {
    if (on == subscribed_) return;
    subscribed_ = on;
    for (const char* type : eventTypes) {
        if (on) {
            atspi_event_listener_register(listener_, type, nullptr);
        } else {
            atspi_event_listener_deregister(listener_, type, nullptr);
        }
    }
}

} // namespace talkwren
