#pragma once

#include "core/TextRange.h"
#include "platform/AccessibleElement.h"
#include "platform/ProcessID.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// Accessibility notifications of one application, delivered while the observer exists.
// Destroying the observer stops delivery at once, including notifications already queued.
class AccessibilityObserver {
public:
    virtual ~AccessibilityObserver() = default;

    // Subscribes to one notification (AXNotification) of an element of the observed application.
    // False when the element or its application refuses it; the other subscriptions stay.
    virtual bool add(const AccessibleElement& element, std::string_view notification) = 0;
};

// The accessibility interface of the desktop: read and watch the user-interface elements of other
// applications. Attributes, notifications and roles go by their macOS names (AccessibilityNames.h).
//
// What every backend guarantees:
// - Everything is called on the main thread, and observers call back on the main thread, never
//   from inside a call to this interface.
// - Nothing throws. Every failure (no such attribute, a value of another type, an element that has
//   gone away, an application that does not answer within its messaging time-out, no trust)
//   comes back as an absent value or false.
// - Text is UTF-8. Every range counts UTF-16 code units (location, length), whatever the
//   application's toolkit counts (Linux: GTK counts code points and is converted).
// - "AXRole" answers the macOS role name: single-line entries "AXTextField", multi-line
//   "AXTextArea", combo boxes "AXComboBox", windows "AXWindow", applications "AXApplication",
//   other roles the backend's own name. "AXSubrole" is "AXSecureTextField" for password entries
//   and "AXTerminal" for terminal views (Linux: AT-SPI roles PASSWORD_TEXT and TERMINAL).
// - "AXEditable" and "AXEnabled" read as booleans where the element reports them
//   (Linux: the EDITABLE and ENABLED states).
// - Queries about this program's own elements answer absent (Linux: such a query from the main
//   thread would block it for seconds).
class Accessibility {
public:
    // Called with the notification's name and the element that sent it.
    using NotificationHandler = std::function<void(std::string_view notification, const AccessibleElement& element)>;

    virtual ~Accessibility() = default;

    // One check of the desktop, during which every question about an element may be answered from
    // a single reading of it: a field's check asks its states and its text several times, and on
    // AT-SPI each answer read again is a round trip to the application. A reading starts with
    // nothing known, so a check is as fresh as its first question; what it read is forgotten when
    // it ends. Only for checks that change nothing; readings may nest.
    class Reading {
    public:
        explicit Reading(const Accessibility& accessibility) : accessibility_(accessibility) {
            accessibility_.beginReading();
        }
        ~Reading() { accessibility_.endReading(); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        const Accessibility& accessibility_;
    };

    // Whether this program may use the accessibility interface at all.
    virtual bool isProcessTrusted() const = 0;
    // The same answer, after asking the system to show its own request for the permission where it
    // has one (macOS). Linux has no such permission: trusted while the accessibility bus is up.
    virtual bool requestTrust() = 0;

    // The element of the application with this process. Always answers; the element of an
    // application that is not reachable answers absent to every query.
    virtual AccessibleElement applicationElement(ProcessID pid) const = 0;
    // The element that answers for the whole desktop: its "AXFocusedUIElement" is the focused
    // element of the frontmost application.
    virtual AccessibleElement systemWideElement() const = 0;

    // Bounds the time every later query on this application element may take; a query that takes
    // longer fails (absent). Backends that can only bound it per application apply it to all of
    // that application's elements. Queries on other elements keep the system's default.
    virtual void setMessagingTimeout(const AccessibleElement& application, double seconds) = 0;

    // Typed attribute readers: absent on any failure, including a value of another type.
    virtual std::optional<AccessibleElement> elementAttribute(const AccessibleElement& element,
                                                              std::string_view attribute) const = 0;
    // "AXSelectedText" is the selected text; backends whose toolkit exposes a selection only
    // through text markers (web content on macOS) answer it from those.
    virtual std::optional<std::string> textAttribute(const AccessibleElement& element,
                                                     std::string_view attribute) const = 0;
    virtual std::optional<bool> booleanAttribute(const AccessibleElement& element,
                                                 std::string_view attribute) const = 0;
    virtual std::optional<TextRange> rangeAttribute(const AccessibleElement& element,
                                                    std::string_view attribute) const = 0;
    // "AXStringForRange": the element's text in that range; absent when the range does not fit.
    virtual std::optional<std::string> stringForRange(const AccessibleElement& element, TextRange range) const = 0;

    // True only when the query succeeds and the attribute can be written. "AXValue" and
    // "AXSelectedText" are settable on elements whose text the user can edit.
    virtual bool isSettable(const AccessibleElement& element, std::string_view attribute) const = 0;
    // Puts `text` in place of the element's text in `range` (at range.location when the range is
    // empty) as typing there would, without a key press or the pasteboard, so it cannot land in
    // another element; answers whether the application took it. Only where isSettable(element,
    // "AXValue") holds; some toolkits (web views) answer true and change nothing, so the caller
    // reads the text back. Linux: AT-SPI EditableText.
    virtual bool replaceText(const AccessibleElement& element, TextRange range, std::string_view text) = 0;
    // Writes a boolean attribute; answers whether the application accepted it. "AXManualAccessibility"
    // on an application asks it to expose its tree (Linux: the desktop's accessibility switch, with a
    // short, bounded wait for a program that has just started to publish its focus).
    virtual bool setBooleanAttribute(const AccessibleElement& element, std::string_view attribute, bool value) = 0;

    // Why the focused element of this application cannot be reached, with what its user can do about
    // it (a setting only the user can make), when the backend knows; absent otherwise.
    virtual std::optional<std::string> unreachableFocusRemedy(const AccessibleElement& application) const = 0;

    // Proves the whole path from this program to the desktop's accessibility interface: looks, as any
    // other program would, for an element of this program's own windows whose name is `name`, and
    // answers whether it was found. Blocks for up to a few seconds while this program's main thread
    // answers the questions: call it on a worker, never on the main thread.
    virtual bool findOwnElementNamed(const std::string& name) = 0;

    // The process that owns the element; absent for the system-wide element and on failure.
    virtual std::optional<ProcessID> processIdentifier(const AccessibleElement& element) const = 0;

    // An observer for notifications of the application with this process, calling `handler` on the
    // main thread; null when none can be made.
    virtual std::unique_ptr<AccessibilityObserver> makeObserver(ProcessID pid, NotificationHandler handler) = 0;

protected:
    // A backend that answers every question at once keeps nothing.
    virtual void beginReading() const {}
    virtual void endReading() const {}
};

} // namespace talkwren
