#pragma once

#include "platform/Accessibility.h"
#include "platform/MainThread.h"
#include "platform/linux/AtspiElement.h"
#include "platform/linux/AtspiFacts.h"
#include "platform/linux/AtspiStatus.h"
#include "platform/linux/TextOffsets.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace talkwren {

class AtspiEventHub;

namespace x11 {
class XDisplay;
}

// The accessibility interface over AT-SPI 2 (libatspi), answering to the macOS names:
// - the focused element is found in the window in state ACTIVE of the frontmost application (on
//   X11 the one that owns the X server's active window; on Wayland, whose display server tells no
//   client which window is active, the one application with a window in state ACTIVE), through the Collection interface
//   where the toolkit offers it (GTK) and by a bounded walk of the showing elements otherwise (Qt);
// - roles, subroles and the enabled and editable flags come from AT-SPI roles and states; values,
//   selections and ranges from the Text interface, converted to UTF-16 units per toolkit;
// - the messaging time-out of an application bounds every call to it, so a hung application
//   costs at most that long; other applications get `defaultTimeout`;
// - this program's own elements answer absent: querying them from the main thread would block;
// - the desktop's accessibility switch is on while it exists (AtspiStatus), since
//   without an assistive technology Qt and the browsers publish no tree.
// Password text is never read.
//
// The observation asks for the same field ten times a second. While some observer listens, the
// roles and states read are kept until a change of state is reported (AtspiFacts), so the focus
// found last is kept while nothing says it moved; and a field's text and selection are read again
// only once a change of either was reported. Without an observer everything is read afresh, once
// per reading.
class AtspiAccessibility final : public Accessibility {
public:
    static constexpr double defaultTimeout = 1.0;

    // The display tells which application is frontmost; without one no element is focused.
    AtspiAccessibility(std::shared_ptr<x11::XDisplay> display, std::shared_ptr<MainThread> mainThread);
    // For a Wayland session: the applications' own windows tell which one is frontmost.
    explicit AtspiAccessibility(std::shared_ptr<MainThread> mainThread);
    ~AtspiAccessibility() override;

    bool isProcessTrusted() const override;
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

    // The process of the frontmost application, found as the constructor chose.
    std::optional<ProcessID> frontmostProcess() const;

private:
    struct Text;
    struct Focus {
        ProcessID pid;
        GObjectRef<AtspiAccessible> window;
        GObjectRef<AtspiAccessible> element;
    };
    struct ReadText {
        GObjectRef<AtspiAccessible> element;
        std::uint64_t changes;
        // The reading it was read in; 0 outside any.
        std::uint64_t reading;
        std::shared_ptr<const Text> content;
    };

    void beginReading() const override;
    void endReading() const override;
    // Whether the text read last of this element still holds.
    bool knownUnchanged(AtspiAccessible* accessible) const;

    // The element, when it may be queried now; sets its application's time-out for the calls.
    const AtspiElement* reachable(const AccessibleElement& element) const;
    void applyTimeout(ProcessID pid) const;

    GObjectRef<AtspiAccessible> applicationObject(ProcessID pid) const;
    std::optional<ProcessID> processOf(AtspiAccessible* accessible) const;
    OffsetUnit offsetUnit(AtspiAccessible* accessible) const;
    // The one application other than this program with a window in state ACTIVE; absent when none
    // or several claim one, since then nothing tells which has the keyboard.
    std::optional<ProcessID> applicationWithActiveWindow() const;

    // Gives a program that has just started a short, bounded time to publish its focus.
    void waitForFocus(ProcessID pid) const;
    // The focus found last for this application, while it still holds.
    const Focus* keptFocus(ProcessID pid) const;
    std::optional<Focus> findFocus(ProcessID pid) const;
    std::optional<AccessibleElement> focusedElement(ProcessID pid) const;
    std::optional<AccessibleElement> activeWindow(ProcessID pid) const;
    std::optional<AccessibleElement> windowOf(const AtspiElement& element) const;
    std::optional<AccessibleElement> parentOf(const AtspiElement& element) const;
    std::shared_ptr<const Text> text(const AtspiElement& element) const;
    // The field's whole text and its selection, read from the application.
    std::shared_ptr<const Text> read(AtspiAccessible* accessible, AtspiText* text, int count) const;

    std::shared_ptr<x11::XDisplay> display_;
    bool frontmostFromDisplay_ = true;
    std::shared_ptr<MainThread> mainThread_;
    std::shared_ptr<AtspiEventHub> events_;
    std::unique_ptr<AtspiFacts> facts_;
    bool connected_ = false;
    AtspiStatus status_;
    mutable std::optional<Focus> focus_;
    mutable std::optional<ReadText> readText_;
    mutable int openReadings_ = 0;
    mutable std::uint64_t reading_ = 0;
    std::map<ProcessID, double> timeouts_;
    // By application bus name.
    mutable std::unordered_map<std::string, ProcessID> processes_;
    mutable std::unordered_map<std::string, OffsetUnit> offsetUnits_;
};

} // namespace talkwren
