#pragma once

#include "core/Message.h"
#include "core/TextRange.h"
#include "platform/Accessibility.h"
#include "platform/RunningApplication.h"
#include "services/PasteDestination.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// The focused text element of another application, captured with its window, text and selection
// at the start of a recording, so that the draft is pasted back only into that same place.
//
// Capture, highlighted text and preparation are in Destination.cpp and HighlightedText.cpp;
// observation, the live match and the read-back in DestinationObservation.cpp.
class Destination final : public PasteDestination {
public:
    // Why the field no longer matches, for the user.
    using ChangeHandler = std::function<void(const Message& change)>;
    using DiagnosticHandler = std::function<void(const std::string& line)>;

    // The focused field of the frontmost application as a Destination or, for the chat application
    // whose field cannot be reached, its front window as a ChatWindowDestination. Throws Failure
    // or UnavailableFocus with the message to show when the place cannot be a paste target.
    static std::unique_ptr<PasteDestination> capture(const PlatformServices& services);

    // The text the user has highlighted in the frontmost application, exactly as read; absent when
    // there is none, it is blank, it is in a password field, or the application changed meanwhile.
    static std::optional<std::string> highlightedText(const PlatformServices& services);

    // Asks an application built on a web runtime to expose its accessibility tree. Does nothing for
    // an absent application, for this program, or without trust.
    static void prepareAccessibility(const PlatformServices& services,
                                     const std::optional<RunningApplication>& application);

    ~Destination() override;

    ProcessID pid() const override { return captured_.pid; }
    const AccessibleElement& app() const { return captured_.app; }
    const AccessibleElement& field() const { return captured_.field; }
    const AccessibleElement& window() const { return captured_.window; }
    // The field's text and selection at capture; absent when the field did not report them.
    const std::optional<std::string>& original() const { return captured_.original; }
    const std::optional<TextRange>& range() const { return captured_.range; }
    const std::string& role() const { return captured_.role; }
    // The role as the desktop names it, for logs; the role itself where the desktop gives no name.
    const std::string& roleDescription() const { return captured_.roleDescription; }
    // Which element answered the focus query: "application" or "system-wide".
    std::string_view focusSource() const { return captured_.focusSource; }

    // Same application in front, same field and window, same role, still editable, same text and
    // same selection. Side-effect free.
    bool matches() const override;
    // The field now holds the captured text with `text` in place of the captured selection.
    bool verify(std::string_view text) const override;

    // How long a read-back may wait for a paste to show in the field. Firefox fetches the pasted
    // text from the clipboard through its parent process and shows it 1.3 to 1.5 s after the key
    // press on the test machine; 2 s covers that and still reports promptly.
    static constexpr double lateArrivalBound = 2.0;

    // Diagnostic lines for the session log about selection notifications; set before observe().
    DiagnosticHandler onDiagnostic;

    // Reports to `onChange`, in the user's words, whenever the application's focus or window, or the
    // field's value or selection changes ("Firefox took the focus"), and logs the notification's name
    // ("Accessibility change: AXFocusedWindowChanged"); a selection notification that reports nothing
    // new is ignored. Answers whether observation runs; the callback is kept either way until
    // stopObserving().
    bool observe(ChangeHandler onChange);
    void stopObserving() override;

protected:
    // Calls `done` with true as soon as verify(text) holds: now, or at one of the field's own value
    // notifications; else with the last verify(text) once `lateArrivalBound` has passed. Ends
    // without a call when the destination is destroyed first.
    void awaitArrival(std::string text, ArrivalHandler done) override;
    // Into exactly the captured field, in place of the selection (or at the caret) read at capture.
    std::string_view insertInPlace(std::string_view text) override;

private:
    struct FocusedField {
        AccessibleElement element;
        std::string_view source;
    };

    struct Capture {
        ProcessID pid;
        AccessibleElement app;
        AccessibleElement field;
        AccessibleElement window;
        std::optional<std::string> original;
        std::optional<TextRange> range;
        std::string role;
        std::string_view focusSource;
        std::string roleDescription;
    };

    Destination(PlatformServices services, Capture capture);

    static std::unique_ptr<Destination> build(const PlatformServices& services,
                                              const std::optional<RunningApplication>& frontmost);
    static std::unique_ptr<PasteDestination> chatWindow(const PlatformServices& services,
                                                        const std::optional<RunningApplication>& frontmost);
    static FocusedField requireFocusedField(const PlatformServices& services, const RunningApplication& frontmost,
                                            const AccessibleElement& app);
    static void prepareAccessibility(Accessibility& accessibility, const AccessibleElement& application,
                                     std::string_view bundleID);
    static bool isEditable(const Accessibility& accessibility, const AccessibleElement& element, std::string_view role);
    // The focused element, if the frontmost application `pid` owns it: asked of the application
    // element first, then of the system-wide element.
    static std::optional<FocusedField> focusedField(const PlatformServices& services, const AccessibleElement& app,
                                                    ProcessID pid);
    static std::optional<AccessibleElement> ownedField(const PlatformServices& services, const AccessibleElement& asked,
                                                       ProcessID pid);
    // The application's focused window, or else the window of its focused element.
    static std::optional<AccessibleElement>
    focusedWindow(const Accessibility& accessibility, const AccessibleElement& app, const AccessibleElement& element);
    static bool isFrontmost(const PlatformServices& services, ProcessID pid);

    void notificationArrived(std::string_view notification);
    Message changeReason(std::string_view notification) const;
    Message windowChangeReason() const;
    // Logs why; true when the selection notification reports nothing new about the field.
    bool isRedundantSelectionNotification();
    void diagnose(const std::string& line) const;

    // What was captured when recording began: the field, its application and window, and its text.
    Capture captured_;

    struct Arrival {
        std::string text;
        ArrivalHandler done;
    };
    void endArrival(bool verified);

    std::unique_ptr<AccessibilityObserver> observer_;
    ChangeHandler onChange_;
    std::shared_ptr<Arrival> arrival_;
    std::unique_ptr<AccessibilityObserver> arrivalObserver_;
    bool loggedRedundantSelection_ = false;
};

} // namespace talkwren
