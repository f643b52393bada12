/*
 * Simulates a desktop as nodes with attributes and answers accessibility queries from them. An
 * attribute read passes reachable(), which wants trust and a node behind the reference, then
 * answers(), which applies scripted refusals and time-outs, and then a typed lookup through
 * readAs(). Changes travel the other way: attributeChanged() picks a notification and send()
 * queues it for each subscribed observer, so handlers run later on the main thread. The activation
 * listener, in contrast, is called directly from inside activate(). Applications must be added
 * before they can be focused or activated.
 */
#include "platform/fake/FakeDesktop.h"

#include "core/TextRules.h"
#include "core/Unicode.h"
#include "platform/AccessibilityNames.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace talkwren {

namespace {

// Null when the element comes from another implementation of the interface; callers treat that
// like an element they cannot reach.
const FakeElementReference* fakeReference(const AccessibleElement& element) {
    return dynamic_cast<const FakeElementReference*>(&element.reference());
}

// The notification a real element sends when this attribute changes; empty for the others.
std::string_view notificationFor(std::string_view attribute) {
    if (attribute == AXAttribute::value) return AXNotification::valueChanged;
    // Both attributes share one notification, so changing the selected text and then its range
    // sends selectedTextChanged twice.
    if (attribute == AXAttribute::selectedTextRange || attribute == AXAttribute::selectedText) {
        return AXNotification::selectedTextChanged;
    }
    if (attribute == AXAttribute::focusedUIElement) return AXNotification::focusedUIElementChanged;
    if (attribute == AXAttribute::focusedWindow) return AXNotification::focusedWindowChanged;
    return {};
}

} // namespace

// The observer handed to the code under test. Its state is shared with the desktop only weakly, so
// destroying the observer ends every delivery, queued ones included.
class FakeAccessibilityObserver final : public AccessibilityObserver {
public:
    FakeAccessibilityObserver(const FakeDesktop& desktop, std::shared_ptr<FakeDesktop::ObserverState> state)
        : desktop_(desktop), state_(std::move(state)) {}

    bool add(const AccessibleElement& element, std::string_view notification) override {
        return desktop_.subscribe(*state_, element, notification);
    }

private:
    // Held by reference, so the desktop must outlive every observer it makes.
    const FakeDesktop& desktop_;
    std::shared_ptr<FakeDesktop::ObserverState> state_;
};

// The system-wide node takes identity 1 and belongs neither to nodes_ nor to applications_;
// answers() and read() recognise it by comparing it with systemWide_.
FakeDesktop::FakeDesktop(std::shared_ptr<FakeMainThread> mainThread)
    : mainThread_(std::move(mainThread)), systemWide_(std::make_shared<FakeNode>()) {
    systemWide_->identity = newIdentity();
    systemWide_->attributes.insert_or_assign(std::string(AXAttribute::role), std::string("AXSystemWide"));
}

FakeElement FakeDesktop::makeElement(ProcessID pid, std::string_view role) {
    auto node = std::make_shared<FakeNode>();
    node->identity = newIdentity();
    node->pid = pid;
    node->attributes.insert_or_assign(std::string(AXAttribute::role), std::string(role));
    // This list keeps the node alive. Links between elements are weak, so a window or text field
    // held by nothing else would vanish from queries.
    nodes_.push_back(node);
    return FakeElement(*this, std::move(node));
}

FakeElement FakeDesktop::addApplication(ProcessID pid, std::optional<std::string> bundleIdentifier,
                                        std::optional<std::string> localizedName) {
    // Checked before makeElement(), so a rejected duplicate leaves no stray node behind.
    if (applications_.contains(pid)) throw std::invalid_argument("The fake desktop already has this process");
    FakeElement application = makeElement(pid, AXRole::application);
    applications_.emplace(pid, Application{application.node_, std::move(bundleIdentifier), std::move(localizedName),
                                           false, std::nullopt});
    return application;
}

// at() throws std::out_of_range for a process that was never added.
void FakeDesktop::refuseObservers(ProcessID pid) { applications_.at(pid).refusesObservers = true; }

void FakeDesktop::setUnreachableFocusRemedy(ProcessID pid, std::string remedy) {
    applications_.at(pid).unreachableFocusRemedy = std::move(remedy);
}

// The application's focus is updated before it is activated, so an activation listener that asks
// for the focused element already finds the new one.
void FakeDesktop::focus(const FakeElement& element) {
    FakeElement application(*this, applications_.at(element.pid()).node);
    application.setElement(AXAttribute::focusedUIElement, element);
    const auto window = element.node_->attributes.find(AXAttribute::window);
    // An element without a window, or whose window no longer exists, leaves the application's
    // focused window as it was.
    if (window != element.node_->attributes.end()) {
        if (const auto windowNode = std::get<std::weak_ptr<FakeNode>>(window->second).lock()) {
            application.setElement(AXAttribute::focusedWindow, FakeElement(*this, windowNode));
        }
    }
    activate(application);
}

void FakeDesktop::activate(const FakeElement& application) {
    // Focusing two elements of the same application in turn calls the listener once, because the
    // second call finds the application already in front.
    if (frontmost_ == application.pid()) return;
    frontmost_ = application.pid();
    // frontmost_ is set first, so the listener sees the new application in its own queries and the
    // optional dereferenced here has a value.
    if (activationListener_) activationListener_(*frontmostApplication());
}

// The listener is not told, since it takes an application and there is none to name. Activating
// the same application afterwards counts as a new activation.
void FakeDesktop::deactivate() { frontmost_.reset(); }

std::optional<RunningApplication> FakeDesktop::frontmostApplication() const {
    if (!frontmost_) return std::nullopt;
    const Application& application = applications_.at(*frontmost_);
    return RunningApplication{*frontmost_, application.bundleIdentifier, application.localizedName,
                              *frontmost_ == ownProcessIdentifier};
}

void FakeDesktop::setActivationListener(std::function<void(const RunningApplication&)> listener) {
    activationListener_ = std::move(listener);
}

// A notification subscribed to twice is listed twice, and observers already destroyed contribute
// nothing.
std::vector<std::string> FakeDesktop::observedNotifications(const FakeElement& element) const {
    std::vector<std::string> names;
    for (const auto& weakObserver : observers_) {
        const auto observer = weakObserver.lock();
        if (!observer) continue;
        for (const Subscription& subscription : observer->subscriptions) {
            if (subscription.identity == element.node_->identity) names.push_back(subscription.notification);
        }
    }
    return names;
}

std::optional<double> FakeDesktop::messagingTimeout(ProcessID pid) const {
    const auto found = messagingTimeouts_.find(pid);
    return found == messagingTimeouts_.end() ? std::nullopt : std::optional(found->second);
}

void FakeDesktop::attributeChanged(const std::shared_ptr<FakeNode>& node, std::string_view attribute) {
    const std::string_view notification = notificationFor(attribute);
    if (!notification.empty()) send(node, notification);
}

void FakeDesktop::send(const std::shared_ptr<FakeNode>& node, std::string_view notification) {
    // Expired observers go first, which is what allows the loop to use the result of lock()
    // without a null check.
    std::erase_if(observers_, [](const auto& observer) { return observer.expired(); });
    for (const auto& weakObserver : observers_) {
        const auto observer = weakObserver.lock();
        // Matching by identity and name with any_of means that an observer subscribed twice to the
        // same notification still gets one delivery per change.
        const bool subscribed = std::any_of(
            observer->subscriptions.begin(), observer->subscriptions.end(), [&](const Subscription& subscription) {
                return subscription.identity == node->identity && subscription.notification == notification;
            });
        if (!subscribed) continue;
        // The name is copied because the view may not last until the queue runs. Only the element
        // travels with it, not the changed value: if a text becomes "a" and then "ab" before
        // delivery, a handler reading it sees "ab" both times.
        mainThread_->post(
            [weakObserver, name = std::string(notification), element = FakeElementReference::handle(node)] {
                // Held for the call, so a handler that destroys its own observer finishes safely.
                if (const auto live = weakObserver.lock()) live->handler(name, element);
            });
    }
}

bool FakeDesktop::subscribe(ObserverState& observer, const AccessibleElement& element,
                            std::string_view notification) const {
    const auto node = reachable(element);
    // An observer is bound to one process, so elements of other processes are refused, as are the
    // notifications this node is scripted to reject.
    if (!node || node->pid != observer.pid || node->refusedNotifications.contains(notification)) return false;
    observer.subscriptions.push_back(Subscription{node->identity, std::string(notification)});
    return true;
}

std::shared_ptr<FakeNode> FakeDesktop::reachable(const AccessibleElement& element) const {
    const FakeElementReference* reference = fakeReference(element);
    // Losing trust takes effect at once, also for elements handed out earlier, because each query
    // passes here again.
    return trusted && reference ? reference->node() : nullptr;
}

bool FakeDesktop::answers(const FakeNode& node, std::string_view attribute) const {
    // Tested before the time-outs, so an attribute in both sets fails without leaving a time-out
    // record.
    if (node.unreadable.contains(attribute)) return false;
    if (node.timingOut.contains(attribute)) {
        // Time-outs are kept per process, so an element inside an application is recorded with its
        // application's value. The system-wide value applies to the system-wide node alone and is
        // no fallback for the others.
        const auto timeout = &node == systemWide_.get() ? systemWideTimeout_ : messagingTimeout(node.pid);
        timedOutQueries_.push_back(TimedOutQuery{node.pid, std::string(attribute), timeout});
        return false;
    }
    return true;
}

std::optional<FakeAttributeValue> FakeDesktop::read(const AccessibleElement& element,
                                                    std::string_view attribute) const {
    const auto node = reachable(element);
    if (!node || !answers(*node, attribute)) return std::nullopt;
    // The system-wide focus is not stored but taken from the application in front. Only the
    // system-wide node's own refusals and time-outs apply on this path; those scripted on the
    // application's node are not consulted.
    if (node == systemWide_ && attribute == AXAttribute::focusedUIElement) {
        if (!frontmost_) return std::nullopt;
        const FakeNode& application = *applications_.at(*frontmost_).node;
        const auto focused = application.attributes.find(attribute);
        return focused == application.attributes.end() ? std::nullopt : std::optional(focused->second);
    }
    const auto found = node->attributes.find(attribute);
    return found == node->attributes.end() ? std::nullopt : std::optional(found->second);
}

// An attribute of another type counts as absent: asking for the text of an attribute that holds a
// boolean gives nothing, without an exception.
template <typename Value>
std::optional<Value> FakeDesktop::readAs(const AccessibleElement& element, std::string_view attribute) const {
    const auto value = read(element, attribute);
    const Value* typed = value ? std::get_if<Value>(&*value) : nullptr;
    return typed ? std::optional(*typed) : std::nullopt;
}

// Asking is counted but grants nothing; the test changes `trusted` itself.
bool FakeDesktop::requestTrust() {
    ++trustRequests_;
    return trusted;
}

AccessibleElement FakeDesktop::applicationElement(ProcessID pid) const {
    const auto found = applications_.find(pid);
    // An unknown process still gets an element that carries its pid, so callers meet the failure
    // in later queries and not here.
    if (found == applications_.end()) return FakeElementReference::unreachableApplication(pid);
    return FakeElementReference::handle(found->second.node);
}

AccessibleElement FakeDesktop::systemWideElement() const { return FakeElementReference::systemWide(systemWide_); }

void FakeDesktop::setMessagingTimeout(const AccessibleElement& application, double seconds) {
    const FakeElementReference* reference = fakeReference(application);
    if (!reference) return;
    // A reference without a process stands for the system-wide element. Trust is not needed to set
    // a time-out, and a later call replaces the earlier value.
    if (const auto pid = reference->pid()) {
        messagingTimeouts_.insert_or_assign(*pid, seconds);
    } else {
        systemWideTimeout_ = seconds;
    }
}

std::optional<AccessibleElement> FakeDesktop::elementAttribute(const AccessibleElement& element,
                                                               std::string_view attribute) const {
    const auto value = readAs<std::weak_ptr<FakeNode>>(element, attribute);
    // A link to an element that no longer exists reads as absent.
    const auto node = value ? value->lock() : nullptr;
    return node ? std::optional(FakeElementReference::handle(node)) : std::nullopt;
}

std::optional<std::string> FakeDesktop::textAttribute(const AccessibleElement& element,
                                                      std::string_view attribute) const {
    return readAs<std::string>(element, attribute);
}

std::optional<bool> FakeDesktop::booleanAttribute(const AccessibleElement& element, std::string_view attribute) const {
    return readAs<bool>(element, attribute);
}

std::optional<TextRange> FakeDesktop::rangeAttribute(const AccessibleElement& element,
                                                     std::string_view attribute) const {
    return readAs<TextRange>(element, attribute);
}

std::optional<std::string> FakeDesktop::stringForRange(const AccessibleElement& element, TextRange range) const {
    const auto node = reachable(element);
    // Scripted under its own name, so a test can refuse this query while the plain value stays
    // readable, or the reverse.
    if (!node || !answers(*node, AXParameterizedAttribute::stringForRange)) return std::nullopt;
    const auto value = node->attributes.find(AXAttribute::value);
    const auto* text = value == node->attributes.end() ? nullptr : std::get_if<std::string>(&value->second);
    if (!text) return std::nullopt;
    const std::u16string units = unicode::toUtf16(*text);
    // Ranges count UTF-16 units: in "a😀b", location 1 with length 2 is the emoji. The check must
    // precede the casts below, which would turn a negative number into a huge offset.
    if (!TextReplacement::isValid(range, units.size())) return std::nullopt;
    return unicode::toUtf8(std::u16string_view(units).substr(static_cast<std::size_t>(range.location),
                                                             static_cast<std::size_t>(range.length)));
}

bool FakeDesktop::isSettable(const AccessibleElement& element, std::string_view attribute) const {
    const auto node = reachable(element);
    return node && node->settable.contains(attribute);
}

bool FakeDesktop::replaceText(const AccessibleElement& element, TextRange range, std::string_view text) {
    const auto node = reachable(element);
    if (!node || !node->settable.contains(AXAttribute::value)) return false;
    switch (node->replacement) {
    case FakeNode::Replacement::taken: return applyReplacement(node, range, text);
    // The text is deleted and the call still answers false. With "hello world" and the range {5,
    // 6}, the element is left with "hello", so callers cannot take false to mean unchanged.
    case FakeNode::Replacement::refusedAfterDeleting: applyReplacement(node, range, ""); break;
    case FakeNode::Replacement::refused: break;
    }
    return false;
}

bool FakeDesktop::applyReplacement(const std::shared_ptr<FakeNode>& node, TextRange range, std::string_view text) {
    const auto value = node->attributes.find(AXAttribute::value);
    const auto* current = value == node->attributes.end() ? nullptr : std::get_if<std::string>(&value->second);
    const auto replaced = current ? TextReplacement::applying(text, *current, range) : std::nullopt;
    // Without a text value, or with a range that does not fit it, nothing changes and no
    // notification is sent.
    if (!replaced) return false;
    // As the application would: the new text, the caret after the insertion, and their notifications.
    const auto caret = range.location + static_cast<std::int64_t>(unicode::toUtf16(text).size());
    // The value is set before the caret so that the caret falls in text that already holds the
    // insertion. Inserting "hi" at 3 puts it at 5; an emoji outside the basic plane moves it by
    // two.
    FakeElement(*this, node)
        .setText(AXAttribute::value, *replaced)
        .setRange(AXAttribute::selectedTextRange, {caret, 0});
    return true;
}

bool FakeDesktop::setBooleanAttribute(const AccessibleElement& element, std::string_view attribute, bool value) {
    const auto node = reachable(element);
    const bool accepted = node && node->settable.contains(attribute);
    // Stored directly, without attributeChanged(), so this write notifies no observer.
    if (accepted) node->attributes.insert_or_assign(std::string(attribute), value);
    const FakeElementReference* reference = fakeReference(element);
    // Refused writes are recorded too, with pid 0 when the element names no process.
    booleanWrites_.push_back(
        BooleanWrite{reference && reference->pid() ? *reference->pid() : 0, std::string(attribute), value, accepted});
    return accepted;
}

std::optional<std::string> FakeDesktop::unreachableFocusRemedy(const AccessibleElement& application) const {
    const FakeElementReference* reference = fakeReference(application);
    if (!trusted || !reference || !reference->pid()) return std::nullopt;
    const auto found = applications_.find(*reference->pid());
    return found == applications_.end() ? std::nullopt : found->second.unreachableFocusRemedy;
}

// The name is recorded even when the search then throws, but it does not influence the answer,
// which depends on the two flags alone.
bool FakeDesktop::findOwnElementNamed(const std::string& name) {
    ownElementSearches_.push_back(name);
    if (ownElementSearchFails) throw std::runtime_error("The accessibility bus closed the connection");
    return trusted && ownWindowsPublished;
}

std::optional<ProcessID> FakeDesktop::processIdentifier(const AccessibleElement& element) const {
    const FakeElementReference* reference = fakeReference(element);
    if (!reference || !reference->pid()) return std::nullopt;
    // A process the desktop does not know is answered from the reference itself. For a known one
    // the node must still exist. Trust is not checked, unlike in the attribute queries.
    const bool unreachableApplication = !applications_.contains(*reference->pid());
    return unreachableApplication || reference->node() ? reference->pid() : std::nullopt;
}

std::unique_ptr<AccessibilityObserver> FakeDesktop::makeObserver(ProcessID pid, NotificationHandler handler) {
    const auto application = applications_.find(pid);
    // Only a known application can refuse; an observer for an unknown process is still made.
    if (!trusted || (application != applications_.end() && application->second.refusesObservers)) return nullptr;
    auto state = std::make_shared<ObserverState>(ObserverState{pid, std::move(handler), {}});
    // The desktop keeps a weak pointer and the returned observer the lasting strong one, so the
    // caller's unique_ptr decides how long notifications arrive.
    observers_.push_back(state);
    return std::make_unique<FakeAccessibilityObserver>(*this, std::move(state));
}

} // namespace talkwren
