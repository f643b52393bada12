#include "core/TextRules.h"
#include "core/Translatable.h"
#include "core/Unicode.h"
#include "platform/AccessibilityNames.h"
#include "platform/Workspace.h"
#include "services/AccessibilityReading.h"
#include "services/Destination.h"

namespace talkwren {

namespace {

// Both absent, or both present and canonically equal.
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    return unicode::canonicallyEqual(*a, *b);
}

std::string_view boolText(bool value) { return value ? "true" : "false"; }

// Firefox reports a zero-width no-break space after each emoji it shows. The user sees nothing of
// it, so a read-back that differs only by those is the draft as it arrived; every visible character
// is still compared.
constexpr std::string_view zeroWidthNoBreakSpace = "\uFEFF";

bool sameVisibleText(std::string current, std::string_view expected) {
    if (unicode::canonicallyEqual(current, expected)) return true;
    if (expected.find(zeroWidthNoBreakSpace) != std::string_view::npos) return false;
    for (auto found = current.find(zeroWidthNoBreakSpace); found != std::string::npos;
         found = current.find(zeroWidthNoBreakSpace, found)) {
        current.erase(found, zeroWidthNoBreakSpace.size());
    }
    return unicode::canonicallyEqual(current, expected);
}

std::string fallbackLine(bool snapshotAvailable, bool textUnchanged, bool selectionUnchanged) {
    return "Selection notification requires fallback: snapshot available=" + std::string(boolText(snapshotAvailable)) +
           ", text unchanged=" + std::string(boolText(textUnchanged)) +
           ", selection unchanged=" + std::string(boolText(selectionUnchanged)) + ".";
}

} // namespace

bool Destination::matches() const {
    const PlatformServices& platform = services();
    const Accessibility& accessibility = *platform.accessibility;
    // The same field's states and text are asked several times below.
    const Accessibility::Reading reading(accessibility);
    if (!accessibility.isProcessTrusted() || !isFrontmost(platform, captured_.pid)) return false;
    const std::optional<FocusedField> live = focusedField(platform, captured_.app, captured_.pid);
    if (!live || live->element != captured_.field) return false;
    if (focusedWindow(accessibility, captured_.app, live->element) != captured_.window) return false;
    if (accessibility.textAttribute(captured_.field, AXAttribute::role) != captured_.role) return false;
    if (!isEditable(accessibility, captured_.field, captured_.role)) return false;
    if (!sameText(accessibility.textAttribute(captured_.field, AXAttribute::value), captured_.original)) return false;
    return axRange(accessibility, captured_.field) == captured_.range;
}

bool Destination::verify(std::string_view text) const {
    if (!captured_.original || !captured_.range) return false;
    const std::optional<std::string> expected = TextReplacement::applying(text, *captured_.original, *captured_.range);
    if (!expected) return false;
    std::optional<std::string> current = services().accessibility->textAttribute(captured_.field, AXAttribute::value);
    return current && sameVisibleText(std::move(*current), *expected);
}

std::string_view Destination::insertInPlace(std::string_view text) {
    if (!captured_.range) return "the field did not tell where its caret was";
    if (!services().accessibility->replaceText(captured_.field, *captured_.range, text)) {
        return "the field did not take the draft";
    }
    return {};
}

void Destination::awaitArrival(std::string text, ArrivalHandler done) {
    if (verify(text)) {
        done(true);
        return;
    }
    arrival_ = std::make_shared<Arrival>(Arrival{std::move(text), std::move(done)});
    const std::weak_ptr<Arrival> waiting = arrival_;
    // Both end with the destination: the observer is its member, and the time-out finds the wait gone.
    arrivalObserver_ = services().accessibility->makeObserver(
        captured_.pid, [this, waiting](std::string_view, const AccessibleElement&) {
            if (const auto live = waiting.lock(); live && verify(live->text)) endArrival(true);
        });
    if (arrivalObserver_) arrivalObserver_->add(captured_.field, AXNotification::valueChanged);
    services().mainThread->runAfter(lateArrivalBound, [this, waiting] {
        if (const auto live = waiting.lock()) endArrival(verify(live->text));
    });
}

void Destination::endArrival(bool verified) {
    const std::shared_ptr<Arrival> arrival = std::move(arrival_);
    arrivalObserver_.reset();
    if (arrival) arrival->done(verified);
}

bool Destination::observe(ChangeHandler onChange) {
    onChange_ = std::move(onChange);
    // The observer ends every delivery when it is destroyed, which stopObserving() and the
    // destructor do, so the handler never outlives this destination.
    observer_ = services().accessibility->makeObserver(
        captured_.pid,
        [this](std::string_view notification, const AccessibleElement&) { notificationArrived(notification); });
    if (!observer_) return false;
    if (!observer_->add(captured_.app, AXNotification::focusedUIElementChanged) ||
        !observer_->add(captured_.app, AXNotification::focusedWindowChanged)) {
        stopObserving();
        return false;
    }
    // Many fields send neither; the tick's match catches their changes instead.
    observer_->add(captured_.field, AXNotification::valueChanged);
    observer_->add(captured_.field, AXNotification::selectedTextChanged);
    return true;
}

void Destination::stopObserving() {
    observer_.reset();
    onChange_ = nullptr;
    onDiagnostic = nullptr;
}

void Destination::notificationArrived(std::string_view notification) {
    if (notification == AXNotification::selectedTextChanged && isRedundantSelectionNotification()) return;
    diagnose("Accessibility change: " + std::string(notification));
    // A copy: the owner may stop observing from inside its callback.
    if (const ChangeHandler onChange = onChange_) onChange(changeReason(notification));
}

Message Destination::changeReason(std::string_view notification) const {
    if (notification == AXNotification::valueChanged)
        return QT_TRANSLATE_NOOP("talkwren::Message", "The text in the field changed");
    if (notification == AXNotification::selectedTextChanged)
        return QT_TRANSLATE_NOOP("talkwren::Message", "The caret or selection moved");
    if (notification == AXNotification::focusedUIElementChanged)
        return QT_TRANSLATE_NOOP("talkwren::Message", "The focus moved to another field");
    return windowChangeReason();
}

// The window's own notification cannot say who took the focus; the workspace can, once it knows.
// Until it does, the captured application still looks frontmost, which "another window" also covers.
Message Destination::windowChangeReason() const {
    const std::optional<RunningApplication> front = services().workspace->frontmostApplication();
    if (!front || front->pid == captured_.pid)
        return QT_TRANSLATE_NOOP("talkwren::Message", "Another window took the focus");
    if (!front->localizedName) return QT_TRANSLATE_NOOP("talkwren::Message", "Another application took the focus");
    return Message(QT_TRANSLATE_NOOP("talkwren::Message", "%1 took the focus"), {*front->localizedName});
}

bool Destination::isRedundantSelectionNotification() {
    const Accessibility& accessibility = *services().accessibility;
    const std::optional<std::string> current = accessibility.textAttribute(captured_.field, AXAttribute::value);
    const std::optional<TextRange> currentRange = axRange(accessibility, captured_.field);
    if (SelectionNotification::isRedundant(captured_.original, captured_.range, current, currentRange, matches())) {
        if (!loggedRedundantSelection_) {
            loggedRedundantSelection_ = true;
            diagnose("Redundant selection notification ignored: field, text, and selection verified unchanged.");
        }
        return true;
    }
    const bool snapshotAvailable = captured_.original && captured_.range && current && currentRange;
    diagnose(fallbackLine(snapshotAvailable, sameText(captured_.original, current), captured_.range == currentRange));
    return false;
}

void Destination::diagnose(const std::string& line) const {
    if (const DiagnosticHandler callback = onDiagnostic) callback(line);
}

} // namespace talkwren
