/*
 * Captures the focused editable field of the frontmost application, or throws with a message for
 * the user. The application is looked up once and passed down: build checks it, finds the field
 * and its window, and stores the text and selection as they were. Applications are asked for their
 * focus through ownedField, which drops answers from another process. When no focused field can be
 * reached, capture tries the chat window instead; a plain Failure goes straight to the caller.
 */
#include "services/Destination.h"

#include "core/Translatable.h"

#include "core/TextRules.h"
#include "core/Unicode.h"
#include "platform/AccessibilityNames.h"
#include "services/AccessibilityReading.h"
#include "services/ChatWindowDestination.h"
#include "services/Failure.h"
#include "services/TerminalApplications.h"
#include "services/UnavailableFocus.h"

#include <utility>

namespace talkwren {

namespace {

// Bounds every query on the captured application, so that a hanging application cannot stall the
// main thread.
constexpr double captureTimeout = 0.2;

} // namespace

// The base class is initialized first, so capture.pid is read before the capture is moved into
// captured_.
Destination::Destination(PlatformServices services, Capture capture)
    : PasteDestination(std::move(services), capture.pid), captured_(std::move(capture)) {}

// Runs while captured_ still exists, as members are destroyed only after this body.
Destination::~Destination() { stopObserving(); }

std::unique_ptr<PasteDestination> Destination::capture(const PlatformServices& services) {
    const std::optional<RunningApplication> frontmost = services.workspace->frontmostApplication();
    try {
        return build(services, frontmost);
    } catch (const UnavailableFocus&) {
        // Without a usable chat window the original exception goes on, so the user reads why the
        // field was not reached.
        if (auto window = chatWindow(services, frontmost)) return window;
        throw;
    }
}

// The order matters: permission comes first because the later steps query through accessibility,
// and this program itself and terminals are refused before any query is sent to the application.
std::unique_ptr<Destination> Destination::build(const PlatformServices& services,
                                                const std::optional<RunningApplication>& frontmost) {
    Accessibility& accessibility = *services.accessibility;
    if (!accessibility.isProcessTrusted())
        throw Failure(QT_TRANSLATE_NOOP("talkwren::Message", "Accessibility permission is missing"));
    if (!frontmost || frontmost->isCurrentProcess) {
        throw Failure(
            QT_TRANSLATE_NOOP("talkwren::Message", "Focus an editable field in another app; draft will be saved"));
    }
    if (isTerminalApplication(frontmost->bundleIdentifier.value_or(""))) {
        throw Failure(QT_TRANSLATE_NOOP("talkwren::Message",
                                        "Terminal destinations require manual copying; draft will be saved"));
    }

    const AccessibleElement app = accessibility.applicationElement(frontmost->pid);
    // Set before the first query on the application, which is the one for its focus.
    accessibility.setMessagingTimeout(app, captureTimeout);
    FocusedField focused = requireFocusedField(services, *frontmost, app);

    std::optional<AccessibleElement> window = focusedWindow(accessibility, app, focused.element);
    if (!window)
        throw Failure(QT_TRANSLATE_NOOP("talkwren::Message", "Focused window is unavailable through Accessibility"));
    // An unreadable role does not refuse the field by itself; isEditable decides with "unknown" in
    // its place.
    std::string role = accessibility.textAttribute(focused.element, AXAttribute::role).value_or("unknown");
    if (!isEditable(accessibility, focused.element, role)) {
        throw Failure(QT_TRANSLATE_NOOP("talkwren::Message",
                                        "Focused control does not expose editable text; draft will be saved"));
    }

    // Falls back to a copy of the role, taken before the role is moved into the capture below.
    std::string roleDescription =
        accessibility.textAttribute(focused.element, AXAttribute::roleDescription).value_or(role);
    // Either may be absent and the capture still succeeds; they are checked against each other
    // only when both were read. The length is counted in UTF-16 units because the range is, so a
    // character such as U+1F600 counts as two.
    std::optional<std::string> original = accessibility.textAttribute(focused.element, AXAttribute::value);
    const std::optional<TextRange> range = axRange(accessibility, focused.element);
    if (original && range && !TextReplacement::isValid(*range, unicode::utf16Length(*original))) {
        throw Failure(QT_TRANSLATE_NOOP("talkwren::Message", "Field returned an invalid selection"));
    }
    return std::unique_ptr<Destination>(new Destination(
        services, Capture{frontmost->pid, app, std::move(focused.element), std::move(*window), std::move(original),
                          range, std::move(role), focused.source, std::move(roleDescription)}));
}

// Null means that this fallback does not apply: another application, secure input switched on, or
// no front window of its own. An absent bundle identifier compares unequal and so gives null too.
std::unique_ptr<PasteDestination> Destination::chatWindow(const PlatformServices& services,
                                                          const std::optional<RunningApplication>& frontmost) {
    if (!frontmost || frontmost->bundleIdentifier != ChatWindowDestination::chatApplicationBundleIdentifier ||
        services.secureInput->isEnabled()) {
        return nullptr;
    }
    const std::optional<std::uint32_t> windowID = ChatWindowDestination::frontWindow(services, frontmost->pid);
    if (!windowID) return nullptr;
    return std::make_unique<ChatWindowDestination>(services, frontmost->pid, *windowID);
}

// Looks for the field, asks the application to expose its tree if there was none, and looks once
// more. Only the last throw is an UnavailableFocus, which lets capture fall back to the chat
// window; a known remedy is thrown as a plain Failure and skips that fallback.
Destination::FocusedField Destination::requireFocusedField(const PlatformServices& services,
                                                           const RunningApplication& frontmost,
                                                           const AccessibleElement& app) {
    std::optional<FocusedField> focused = focusedField(services, app, frontmost.pid);
    // Applications that expose their tree only once asked (the chat application, web runtimes, and
    // on Linux every program while the desktop's accessibility is off) get one chance.
    if (!focused) {
        prepareAccessibility(*services.accessibility, app, frontmost.bundleIdentifier.value_or(""));
        focused = focusedField(services, app, frontmost.pid);
    }
    if (focused) return std::move(*focused);
    // A program that needs a setting only its user can make is named with that setting.
    if (const std::optional<std::string> remedy = services.accessibility->unreachableFocusRemedy(app)) {
        throw Failure(Message(QT_TRANSLATE_NOOP("talkwren::Message", "%1; draft will be saved"), {*remedy}));
    }
    throw UnavailableFocus(frontmost.localizedName.value_or("the foreground app"));
}

// Makes the request without capturing anything. Where build would throw for a missing application,
// this program itself or a missing permission, this returns silently, and it sets the time-out
// itself because it creates its own application element.
void Destination::prepareAccessibility(const PlatformServices& services,
                                       const std::optional<RunningApplication>& application) {
    Accessibility& accessibility = *services.accessibility;
    if (!application || application->isCurrentProcess || !accessibility.isProcessTrusted()) return;
    const AccessibleElement app = accessibility.applicationElement(application->pid);
    accessibility.setMessagingTimeout(app, captureTimeout);
    prepareAccessibility(accessibility, app, application->bundleIdentifier.value_or(""));
}

void Destination::prepareAccessibility(Accessibility& accessibility, const AccessibleElement& application,
                                       std::string_view bundleID) {
    // The chat application is always asked; any other only when it offers the attribute.
    const bool askWithoutChecking = bundleID == ChatWindowDestination::chatApplicationBundleIdentifier;
    if (askWithoutChecking || accessibility.isSettable(application, AXAttribute::manualAccessibility)) {
        accessibility.setBooleanAttribute(application, AXAttribute::manualAccessibility, true);
    }
}

// Goes from the firmest evidence to the weakest, and the first clear answer wins. A control that
// reports nothing about being enabled passes, since an absent value does not equal false.
bool Destination::isEditable(const Accessibility& accessibility, const AccessibleElement& element,
                             std::string_view role) {
    if (accessibility.booleanAttribute(element, AXAttribute::enabled) == false) return false;
    // Password fields and terminal views are never targets.
    const std::optional<std::string> subrole = accessibility.textAttribute(element, AXAttribute::subrole);
    if (subrole == AXSubrole::secureTextField || subrole == AXSubrole::terminal) return false;
    // An explicit answer settles it both ways: a field that says false is refused even if its
    // selected text could be set.
    if (const std::optional<bool> editable = accessibility.booleanAttribute(element, AXAttribute::editable)) {
        return *editable;
    }
    if (accessibility.isSettable(element, AXAttribute::selectedText)) return true;
    // A settable value alone is not enough, as controls other than text fields may have one. The
    // role, and whether a selection and a text can be read, decide.
    if (!accessibility.isSettable(element, AXAttribute::value)) return false;
    return TextDestination::acceptsWritableValue(role, axRange(accessibility, element).has_value(),
                                                 accessibility.textAttribute(element, AXAttribute::value).has_value());
}

// The application's own answer is preferred, and the system-wide element is asked only when that
// gives no field. The source text records which of the two answered.
std::optional<Destination::FocusedField> Destination::focusedField(const PlatformServices& services,
                                                                   const AccessibleElement& app, ProcessID pid) {
    if (auto element = ownedField(services, app, pid)) return FocusedField{std::move(*element), "application"};
    if (auto element = ownedField(services, services.accessibility->systemWideElement(), pid)) {
        return FocusedField{std::move(*element), "system-wide"};
    }
    return std::nullopt;
}

// Accepts the focused element only if it belongs to pid, as the system-wide element can answer
// with one from another application. The frontmost check comes last, after the queries, so that an
// application that lost the front while they ran is refused.
std::optional<AccessibleElement> Destination::ownedField(const PlatformServices& services,
                                                         const AccessibleElement& asked, ProcessID pid) {
    const Accessibility& accessibility = *services.accessibility;
    std::optional<AccessibleElement> element = axElement(accessibility, asked, AXAttribute::focusedUIElement);
    if (!element || accessibility.processIdentifier(*element) != pid || !isFrontmost(services, pid)) {
        return std::nullopt;
    }
    return element;
}

// Some elements are reachable without their application naming a focused window, so the element's
// own window serves as the second source.
std::optional<AccessibleElement> Destination::focusedWindow(const Accessibility& accessibility,
                                                            const AccessibleElement& app,
                                                            const AccessibleElement& element) {
    if (auto window = axElement(accessibility, app, AXAttribute::focusedWindow)) return window;
    return axElement(accessibility, element, AXAttribute::window);
}

// Asks the workspace anew instead of using the application looked up at the start of the capture,
// which may have left the front since.
bool Destination::isFrontmost(const PlatformServices& services, ProcessID pid) {
    return services.workspace->frontmostProcess() == pid;
}

} // namespace talkwren
