#pragma once

#include "platform/Accessibility.h"
#include "platform/RunningApplication.h"
#include "platform/fake/FakeElement.h"
#include "platform/fake/FakeMainThread.h"
#include "platform/fake/FakeNode.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talkwren {

// The fake desktop: applications, their windows and elements, which application is in front and
// which element has the focus, seen through the Accessibility interface. Tests build it with
// addApplication() and the FakeElement builders, then change it as the user would; observers
// receive the notifications of every change when the main thread next runs.
//
// Every query answers absent while `trusted` is false, as the real interface does without the
// permission.
class FakeDesktop final : public Accessibility {
public:
    struct TimedOutQuery {
        ProcessID pid = 0;
        std::string attribute;
        // The messaging time-out in force for the query; absent when none was set.
        std::optional<double> timeout;
    };

    struct BooleanWrite {
        ProcessID pid = 0;
        std::string attribute;
        bool value = false;
        bool accepted = false;
    };

    explicit FakeDesktop(std::shared_ptr<FakeMainThread> mainThread);

    // This program's own process.
    ProcessID ownProcessIdentifier = 1;
    bool trusted = true;
    // Whether this program's own windows show on the accessibility interface (a toolkit that
    // publishes nothing answers every search of findOwnElementNamed() with false).
    bool ownWindowsPublished = true;
    // Whether a search of this program's own windows ends with an error, as one whose connection to
    // the accessibility bus breaks midway may.
    bool ownElementSearchFails = false;

    // --- Building and changing the session.

    // An application element ("AXApplication") for a new process.
    FakeElement addApplication(ProcessID pid, std::optional<std::string> bundleIdentifier,
                               std::optional<std::string> localizedName);
    // Making an observer for this application fails from now on.
    void refuseObservers(ProcessID pid);
    // What unreachableFocusRemedy() answers for this application.
    void setUnreachableFocusRemedy(ProcessID pid, std::string remedy);

    // The user clicks into the element: its application comes to the front, with the element as
    // its focused element and the element's window as its focused window.
    void focus(const FakeElement& element);
    // The application comes to the front; its own focus stays as it was.
    void activate(const FakeElement& application);
    // No application is in front.
    void deactivate();
    std::optional<RunningApplication> frontmostApplication() const;

    // Called with every application that comes to the front (the fake workspace reports it).
    void setActivationListener(std::function<void(const RunningApplication&)> listener);

    // --- What the code under test did.

    // The notifications of this element that live observers subscribed to, in subscription order.
    std::vector<std::string> observedNotifications(const FakeElement& element) const;
    // The messaging time-out set on this application's element.
    std::optional<double> messagingTimeout(ProcessID pid) const;
    const std::vector<TimedOutQuery>& timedOutQueries() const { return timedOutQueries_; }
    const std::vector<BooleanWrite>& booleanWrites() const { return booleanWrites_; }
    int trustRequests() const { return trustRequests_; }
    // The names findOwnElementNamed() was asked for, in order.
    const std::vector<std::string>& ownElementSearches() const { return ownElementSearches_; }

    // --- Accessibility.

    bool isProcessTrusted() const override { return trusted; }
    bool requestTrust() override;
    AccessibleElement applicationElement(ProcessID pid) const override;
    AccessibleElement systemWideElement() const override;
    void setMessagingTimeout(const AccessibleElement& application, double seconds) override;
    std::optional<AccessibleElement> elementAttribute(const AccessibleElement& element,
                                                      std::string_view attribute) const override;
    std::optional<std::string> textAttribute(const AccessibleElement& element,
                                             std::string_view attribute) const override;
    std::optional<bool> booleanAttribute(const AccessibleElement& element, std::string_view attribute) const override;
    std::optional<TextRange> rangeAttribute(const AccessibleElement& element,
                                            std::string_view attribute) const override;
    std::optional<std::string> stringForRange(const AccessibleElement& element, TextRange range) const override;
    bool isSettable(const AccessibleElement& element, std::string_view attribute) const override;
    bool replaceText(const AccessibleElement& element, TextRange range, std::string_view text) override;
    bool setBooleanAttribute(const AccessibleElement& element, std::string_view attribute, bool value) override;
    std::optional<std::string> unreachableFocusRemedy(const AccessibleElement& application) const override;
    bool findOwnElementNamed(const std::string& name) override;
    std::optional<ProcessID> processIdentifier(const AccessibleElement& element) const override;
    std::unique_ptr<AccessibilityObserver> makeObserver(ProcessID pid, NotificationHandler handler) override;

private:
    friend class FakeElement;
    friend class FakeAccessibilityObserver;

    struct Application {
        std::shared_ptr<FakeNode> node;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> localizedName;
        bool refusesObservers = false;
        std::optional<std::string> unreachableFocusRemedy;
    };

    struct Subscription {
        std::uint64_t identity = 0;
        std::string notification;
    };

    struct ObserverState {
        ProcessID pid = 0;
        NotificationHandler handler;
        std::vector<Subscription> subscriptions;
    };

    FakeElement makeElement(ProcessID pid, std::string_view role);
    bool applyReplacement(const std::shared_ptr<FakeNode>& node, TextRange range, std::string_view text);
    std::uint64_t newIdentity() { return nextIdentity_++; }
    void attributeChanged(const std::shared_ptr<FakeNode>& node, std::string_view attribute);
    void send(const std::shared_ptr<FakeNode>& node, std::string_view notification);
    bool subscribe(ObserverState& observer, const AccessibleElement& element, std::string_view notification) const;

    // The element's node when the query may reach it.
    std::shared_ptr<FakeNode> reachable(const AccessibleElement& element) const;
    // False, recording a time-out where there is one, when the node does not answer for the attribute.
    bool answers(const FakeNode& node, std::string_view attribute) const;
    // The attribute as the query sees it, after the unreadable and timing-out checks.
    std::optional<FakeAttributeValue> read(const AccessibleElement& element, std::string_view attribute) const;
    template <typename Value>
    std::optional<Value> readAs(const AccessibleElement& element, std::string_view attribute) const;

    std::shared_ptr<FakeMainThread> mainThread_;
    std::uint64_t nextIdentity_ = 1;
    std::shared_ptr<FakeNode> systemWide_;
    std::map<ProcessID, Application> applications_;
    std::vector<std::shared_ptr<FakeNode>> nodes_;
    std::optional<ProcessID> frontmost_;
    std::function<void(const RunningApplication&)> activationListener_;
    std::vector<std::weak_ptr<ObserverState>> observers_;
    std::map<ProcessID, double> messagingTimeouts_;
    std::optional<double> systemWideTimeout_;
    mutable std::vector<TimedOutQuery> timedOutQueries_;
    std::vector<BooleanWrite> booleanWrites_;
    int trustRequests_ = 0;
    std::vector<std::string> ownElementSearches_;
};

} // namespace talkwren
