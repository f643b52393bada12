#include "platform/linux/AtspiAccessibility.h"

#include "core/Unicode.h"
#include "platform/AccessibilityNames.h"
#include "platform/linux/AtspiEvents.h"
#include "platform/linux/AtspiObjects.h"
#include "platform/linux/AtspiOwnTree.h"
#include "platform/linux/AtspiReachability.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

// Xlib after the rest: its macros clash with other names.
#include "platform/linux/X11Properties.h"

namespace talkwren {

using namespace atspi;

namespace {

std::string utf8(std::u16string_view text) { return unicode::toUtf8(text); }

// A program this young may still be building its tree when it is asked for its focus.
constexpr double startingProgramAge = 3.0;
// How long the capture waits for such a program. Qt publishes its tree within about 0.3 s of its
// window; a second covers a loaded machine and still keeps the dictation's start responsive.
constexpr auto startingProgramGrace = std::chrono::milliseconds(1000);
constexpr auto startingProgramPoll = std::chrono::milliseconds(25);
// A search of Talkwren's own windows: a few dozen calls, each answered by this process at once.
constexpr auto ownTreeBudget = std::chrono::milliseconds(3000);

} // namespace

// The text of an element, in UTF-16 units as every range is counted, and as the application gave it.
struct AtspiAccessibility::Text {
    std::u16string value;
    std::string utf8;
    std::optional<TextRange> selection;

    std::optional<std::u16string_view> in(TextRange range) const {
        if (range.location < 0 || range.length < 0 ||
            range.location > static_cast<std::int64_t>(value.size()) - range.length) {
            return std::nullopt;
        }
        return std::u16string_view(value).substr(static_cast<std::size_t>(range.location),
                                                 static_cast<std::size_t>(range.length));
    }
};

AtspiAccessibility::AtspiAccessibility(std::shared_ptr<x11::XDisplay> display, std::shared_ptr<MainThread> mainThread)
    : display_(std::move(display)), mainThread_(std::move(mainThread)) {
    connected_ = atspi_init() != 2;
    if (connected_) status_.turnOn();
    events_ = std::make_shared<AtspiEventHub>(
        mainThread_, [this](AtspiAccessible* accessible) { return processOf(accessible); },
        [this](const AtspiElement& element) {
            if (element.pid() == getpid() || !connected_) return false;
            applyTimeout(element.pid());
            if (element.kind() == AtspiElement::Kind::application) return bool(applicationObject(element.pid()));
            return element.kind() == AtspiElement::Kind::object && implements(element.accessible(), "Text");
        });
    facts_ = std::make_unique<AtspiFacts>(events_);
}

AtspiAccessibility::AtspiAccessibility(std::shared_ptr<MainThread> mainThread)
    : AtspiAccessibility(nullptr, std::move(mainThread)) {
    frontmostFromDisplay_ = false;
}

AtspiAccessibility::~AtspiAccessibility() { events_->shutDown(); }

bool AtspiAccessibility::isProcessTrusted() const {
    if (!connected_) return false;
    DBusConnection* bus = atspi_get_a11y_bus();
    return bus && dbus_connection_get_is_connected(bus);
}

bool AtspiAccessibility::requestTrust() { return isProcessTrusted(); }

bool AtspiAccessibility::findOwnElementNamed(const std::string& name) {
    return connected_ && ownTreeShows(name, ownTreeBudget);
}

AccessibleElement AtspiAccessibility::applicationElement(ProcessID pid) const { return AtspiElement::application(pid); }

AccessibleElement AtspiAccessibility::systemWideElement() const { return AtspiElement::systemWide(); }

void AtspiAccessibility::setMessagingTimeout(const AccessibleElement& application, double seconds) {
    const auto* target = AtspiElement::of(application);
    if (target && target->kind() == AtspiElement::Kind::application && seconds > 0) timeouts_[target->pid()] = seconds;
}

const AtspiElement* AtspiAccessibility::reachable(const AccessibleElement& element) const {
    const auto* target = AtspiElement::of(element);
    if (!connected_ || !target) return nullptr;
    if (target->kind() != AtspiElement::Kind::systemWide && target->pid() == getpid()) return nullptr;
    applyTimeout(target->pid());
    return target;
}

void AtspiAccessibility::applyTimeout(ProcessID pid) const {
    const auto found = timeouts_.find(pid);
    const double seconds = found == timeouts_.end() ? defaultTimeout : found->second;
    // No extra allowance for applications that started recently: the bound holds for every call.
    atspi_set_timeout(std::max(1, static_cast<int>(std::lround(seconds * 1000))), -1);
}

std::optional<AccessibleElement> AtspiAccessibility::elementAttribute(const AccessibleElement& element,
                                                                      std::string_view attribute) const {
    const auto* target = reachable(element);
    if (!target) return std::nullopt;
    const bool isObject = target->kind() == AtspiElement::Kind::object;
    std::optional<ProcessID> pid = target->pid();
    if (target->kind() == AtspiElement::Kind::systemWide) pid = frontmostProcess();
    if (attribute == AXAttribute::focusedUIElement && !isObject && pid) return focusedElement(*pid);
    if (attribute == AXAttribute::focusedWindow && !isObject && pid) return activeWindow(*pid);
    if (attribute == AXAttribute::window && isObject) return windowOf(*target);
    if (attribute == AXAttribute::parent && isObject) return parentOf(*target);
    return std::nullopt;
}

std::optional<std::string> AtspiAccessibility::textAttribute(const AccessibleElement& element,
                                                             std::string_view attribute) const {
    const auto* target = reachable(element);
    if (!target) return std::nullopt;
    if (target->kind() == AtspiElement::Kind::application) {
        if (attribute == AXAttribute::role) return std::string(AXRole::application);
        return std::nullopt;
    }
    if (target->kind() != AtspiElement::Kind::object) return std::nullopt;
    AtspiAccessible* accessible = target->accessible();
    if (attribute == AXAttribute::role) {
        return roleName(accessible, facts_->role(accessible), facts_->states(accessible));
    }
    if (attribute == AXAttribute::subrole) return subroleName(facts_->role(accessible));
    if (attribute == AXAttribute::roleDescription) return roleDescription(facts_->role(accessible));
    if (attribute != AXAttribute::value && attribute != AXAttribute::selectedText) return std::nullopt;
    const auto content = text(*target);
    if (!content) return std::nullopt;
    if (attribute == AXAttribute::value) return content->utf8;
    const auto selected = content->selection ? content->in(*content->selection) : std::nullopt;
    return utf8(selected.value_or(std::u16string_view()));
}

std::optional<bool> AtspiAccessibility::booleanAttribute(const AccessibleElement& element,
                                                         std::string_view attribute) const {
    const auto* target = reachable(element);
    if (!target || target->kind() != AtspiElement::Kind::object) return std::nullopt;
    if (attribute == AXAttribute::enabled) return facts_->hasState(target->accessible(), ATSPI_STATE_ENABLED);
    if (attribute == AXAttribute::editable) return facts_->hasState(target->accessible(), ATSPI_STATE_EDITABLE);
    return std::nullopt;
}

std::optional<TextRange> AtspiAccessibility::rangeAttribute(const AccessibleElement& element,
                                                            std::string_view attribute) const {
    const auto* target = reachable(element);
    if (!target || target->kind() != AtspiElement::Kind::object || attribute != AXAttribute::selectedTextRange) {
        return std::nullopt;
    }
    const auto content = text(*target);
    if (!content) return std::nullopt;
    return content->selection;
}

std::optional<std::string> AtspiAccessibility::stringForRange(const AccessibleElement& element, TextRange range) const {
    const auto* target = reachable(element);
    if (!target || target->kind() != AtspiElement::Kind::object) return std::nullopt;
    const auto content = text(*target);
    if (!content) return std::nullopt;
    const auto part = content->in(range);
    if (!part) return std::nullopt;
    return utf8(*part);
}

bool AtspiAccessibility::isSettable(const AccessibleElement& element, std::string_view attribute) const {
    const auto* target = reachable(element);
    if (target && target->kind() == AtspiElement::Kind::application) {
        return attribute == AXAttribute::manualAccessibility;
    }
    if (!target || target->kind() != AtspiElement::Kind::object) return false;
    if (attribute != AXAttribute::value && attribute != AXAttribute::selectedText) return false;
    return implements(target->accessible(), "EditableText") &&
           facts_->hasState(target->accessible(), ATSPI_STATE_EDITABLE).value_or(false);
}

bool AtspiAccessibility::replaceText(const AccessibleElement& element, TextRange range, std::string_view replacement) {
    if (!isSettable(element, AXAttribute::value)) return false;
    const auto* target = reachable(element);
    const auto current = this->text(*target);
    if (!current) return false;
    AtspiAccessible* accessible = target->accessible();
    const OffsetUnit unit = offsetUnit(accessible);
    const auto offsets = toolkitOffsets(current->value, range, unit);
    if (!offsets) return false;
    const auto [start, end] = *offsets;
    const auto editable = GObjectRef<AtspiEditableText>::adopt(atspi_accessible_get_editable_text_iface(accessible));
    GErrorSlot error;
    if (end > start && !atspi_editable_text_delete_text(editable.get(), static_cast<gint>(start),
                                                        static_cast<gint>(end), error.out())) {
        return false;
    }
    const std::string inserted(replacement);
    return atspi_editable_text_insert_text(editable.get(), static_cast<gint>(start), inserted.c_str(),
                                           static_cast<gint>(insertionLength(replacement, unit)), error.out()) &&
           !error;
}

bool AtspiAccessibility::setBooleanAttribute(const AccessibleElement& element, std::string_view attribute, bool value) {
    const auto* target = reachable(element);
    if (!target || target->kind() != AtspiElement::Kind::application || attribute != AXAttribute::manualAccessibility ||
        !value) {
        return false;
    }
    status_.turnOn();
    waitForFocus(target->pid());
    return true;
}

std::optional<std::string> AtspiAccessibility::unreachableFocusRemedy(const AccessibleElement& application) const {
    const auto* target = reachable(application);
    if (!target || target->kind() != AtspiElement::Kind::application) return std::nullopt;
    const auto root = applicationObject(target->pid());
    if (!root) {
        const auto remedy = atspi::remedyOffTheBus(target->pid());
        return remedy ? std::optional<std::string>(*remedy) : std::nullopt;
    }
    if (toolkitName(root.get()) == "chromium" && !focusedElement(target->pid()))
        return std::string(atspi::chromiumRemedy);
    return std::nullopt;
}

std::optional<ProcessID> AtspiAccessibility::processIdentifier(const AccessibleElement& element) const {
    const auto* target = AtspiElement::of(element);
    if (!target || target->kind() == AtspiElement::Kind::systemWide) return std::nullopt;
    return target->pid();
}

std::unique_ptr<AccessibilityObserver> AtspiAccessibility::makeObserver(ProcessID pid, NotificationHandler handler) {
    if (!connected_ || pid == getpid()) return nullptr;
    return events_->makeObserver(pid, std::move(handler));
}

GObjectRef<AtspiAccessible> AtspiAccessibility::applicationObject(ProcessID pid) const {
    const auto desktop = Accessible::adopt(atspi_get_desktop(0));
    if (!desktop) return {};
    const int count = childCount(desktop.get());
    for (int index = 0; index < count; ++index) {
        auto application = childAt(desktop.get(), index);
        if (application && processOf(application.get()) == pid) return application;
    }
    return {};
}

std::optional<ProcessID> AtspiAccessibility::processOf(AtspiAccessible* accessible) const {
    const AtspiApplication* application = accessible->parent.app;
    if (!application || !application->bus_name) return std::nullopt;
    const std::string busName = application->bus_name;
    if (const auto known = processes_.find(busName); known != processes_.end()) return known->second;
    // Asked of the bus, not of the application: safe for this program's own elements too.
    GErrorSlot error;
    const guint pid = atspi_accessible_get_process_id(accessible, error.out());
    if (error || pid == 0 || pid > static_cast<guint>(std::numeric_limits<ProcessID>::max())) return std::nullopt;
    return processes_[busName] = static_cast<ProcessID>(pid);
}

OffsetUnit AtspiAccessibility::offsetUnit(AtspiAccessible* accessible) const {
    const AtspiApplication* application = accessible->parent.app;
    const std::string busName = application && application->bus_name ? application->bus_name : "";
    if (const auto known = offsetUnits_.find(busName); known != offsetUnits_.end()) return known->second;
    const auto toolkit = toolkitName(accessible);
    if (!toolkit) return OffsetUnit::codePoint;
    return offsetUnits_[busName] = *toolkit == "qt" ? OffsetUnit::utf16 : OffsetUnit::codePoint;
}

std::optional<ProcessID> AtspiAccessibility::frontmostProcess() const {
    if (!frontmostFromDisplay_) return applicationWithActiveWindow();
    if (!display_) return std::nullopt;
    const auto window = x11::activeWindow(*display_);
    if (!window) return std::nullopt;
    return x11::windowProcess(*display_, *window);
}

std::optional<ProcessID> AtspiAccessibility::applicationWithActiveWindow() const {
    const auto desktop = Accessible::adopt(atspi_get_desktop(0));
    if (!desktop) return std::nullopt;
    std::optional<ProcessID> found;
    const int count = childCount(desktop.get());
    for (int index = 0; index < count; ++index) {
        const auto application = childAt(desktop.get(), index);
        const auto pid = application ? processOf(application.get()) : std::nullopt;
        if (!pid || *pid == getpid()) continue;
        applyTimeout(*pid);
        if (!activeWindowOf(application.get())) continue;
        if (found) return std::nullopt;
        found = pid;
    }
    return found;
}

void AtspiAccessibility::waitForFocus(ProcessID pid) const {
    const std::optional<double> age = atspi::processAge(pid);
    if (!age || *age > startingProgramAge) return;
    const auto deadline = std::chrono::steady_clock::now() + startingProgramGrace;
    while (!focusedElement(pid) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(startingProgramPoll);
    }
}

const AtspiAccessibility::Focus* AtspiAccessibility::keptFocus(ProcessID pid) const {
    if (!focus_ || focus_->pid != pid) return nullptr;
    if (facts_->hasState(focus_->element.get(), ATSPI_STATE_FOCUSED) != true ||
        facts_->hasState(focus_->window.get(), ATSPI_STATE_ACTIVE) != true) {
        focus_.reset();
        return nullptr;
    }
    return &*focus_;
}

std::optional<AtspiAccessibility::Focus> AtspiAccessibility::findFocus(ProcessID pid) const {
    const auto application = applicationObject(pid);
    if (!application) return std::nullopt;
    auto window = activeWindowOf(application.get());
    if (!window) return std::nullopt;
    auto focused = focusedByCollection(window.get());
    if (!focused) focused = focusedByWalk(window.get());
    if (!*focused) return std::nullopt;
    return Focus{pid, std::move(window), std::move(*focused)};
}

std::optional<AccessibleElement> AtspiAccessibility::focusedElement(ProcessID pid) const {
    if (pid == getpid()) return std::nullopt;
    applyTimeout(pid);
    if (!keptFocus(pid)) focus_ = findFocus(pid);
    if (!focus_) return std::nullopt;
    return AtspiElement::object(pid, focus_->element);
}

std::optional<AccessibleElement> AtspiAccessibility::activeWindow(ProcessID pid) const {
    if (pid == getpid()) return std::nullopt;
    applyTimeout(pid);
    if (const Focus* kept = keptFocus(pid)) return AtspiElement::object(pid, kept->window);
    const auto application = applicationObject(pid);
    if (!application) return std::nullopt;
    auto window = activeWindowOf(application.get());
    if (!window) return std::nullopt;
    return AtspiElement::object(pid, std::move(window));
}

std::optional<AccessibleElement> AtspiAccessibility::windowOf(const AtspiElement& element) const {
    // Parents above an element before its window.
    constexpr int depthLimit = 128;
    auto current = Accessible::retain(element.accessible());
    for (int depth = 0; depth < depthLimit; ++depth) {
        auto parent = parentOfObject(current.get());
        if (!parent) return std::nullopt;
        const AtspiRole role = roleOf(parent.get());
        if (role == ATSPI_ROLE_APPLICATION) return AtspiElement::object(element.pid(), std::move(current));
        if (role == ATSPI_ROLE_INVALID || role == ATSPI_ROLE_DESKTOP_FRAME) return std::nullopt;
        current = std::move(parent);
    }
    return std::nullopt;
}

std::optional<AccessibleElement> AtspiAccessibility::parentOf(const AtspiElement& element) const {
    auto parent = parentOfObject(element.accessible());
    if (!parent) return std::nullopt;
    switch (roleOf(parent.get())) {
    case ATSPI_ROLE_APPLICATION: return AtspiElement::application(element.pid());
    case ATSPI_ROLE_INVALID:
    case ATSPI_ROLE_DESKTOP_FRAME: return std::nullopt;
    default: return AtspiElement::object(element.pid(), std::move(parent));
    }
}

std::shared_ptr<const AtspiAccessibility::Text> AtspiAccessibility::text(const AtspiElement& element) const {
    AtspiAccessible* accessible = element.accessible();
    // Password entries show their text (GTK as bullets); it is never read. A role that cannot be
    // read means the application does not answer: the query ends here rather than wait again.
    const AtspiRole role = facts_->role(accessible);
    if (role == ATSPI_ROLE_INVALID || role == ATSPI_ROLE_PASSWORD_TEXT || !implements(accessible, "Text")) {
        return nullptr;
    }
    // Known unchanged while an observer listens and no change of text or selection was reported:
    // the observation's tick then asks the application nothing about it. Even its length is worth
    // not asking: Chromium takes about 10 ms to count a megabyte.
    if (knownUnchanged(accessible)) return readText_->content;
    const auto textInterface = GObjectRef<AtspiText>::adopt(atspi_accessible_get_text_iface(accessible));
    GErrorSlot error;
    const gint count = atspi_text_get_character_count(textInterface.get(), error.out());
    if (error) return nullptr;
    // Counted before reading, so that a change reported meanwhile makes the next read fresh.
    const std::uint64_t changes = events_->textChanges();
    auto content = read(accessible, textInterface.get(), count);
    if (content)
        readText_ = ReadText{Accessible::retain(accessible), changes, openReadings_ > 0 ? reading_ : 0, content};
    return content;
}

bool AtspiAccessibility::knownUnchanged(AtspiAccessible* accessible) const {
    if (!readText_ || readText_->element.get() != accessible) return false;
    if (openReadings_ > 0 && readText_->reading == reading_) return true;
    return events_->listening() && readText_->changes == events_->textChanges();
}

void AtspiAccessibility::beginReading() const {
    if (openReadings_++ == 0) ++reading_;
    facts_->beginReading();
}

void AtspiAccessibility::endReading() const {
    --openReadings_;
    facts_->endReading();
}

std::shared_ptr<const AtspiAccessibility::Text> AtspiAccessibility::read(AtspiAccessible* accessible, AtspiText* text,
                                                                         int count) const {
    GErrorSlot error;
    const GChars characters(atspi_text_get_text(text, 0, count, error.out()));
    if (error || !characters) return nullptr;
    auto content = std::make_shared<Text>(Text{unicode::toUtf16(characters.get()), characters.get(), std::nullopt});
    const OffsetUnit unit = offsetUnit(accessible);
    const gint selections = atspi_text_get_n_selections(text, error.out());
    if (!error && selections > 0) {
        if (AtspiRange* range = atspi_text_get_selection(text, 0, error.out())) {
            const auto [start, end] = std::minmax(range->start_offset, range->end_offset);
            content->selection = utf16Range(content->value, start, end, unit);
            g_free(range);
        }
    } else if (!error) {
        const gint caret = atspi_text_get_caret_offset(text, error.out());
        if (!error && caret >= 0) content->selection = utf16Range(content->value, caret, caret, unit);
    }
    return content;
}

} // namespace talkwren
