#include "platform/linux/AtspiObjects.h"

#include "core/Unicode.h"
#include "platform/AccessibilityNames.h"

#include <vector>

namespace talkwren::atspi {

namespace {

// A walk through a toolkit without the Collection interface stops after this many elements.
constexpr int walkLimit = 4000;
// Focused containers above the focused element, at most.
constexpr int focusNestingLimit = 8;

} // namespace

std::optional<States> States::of(AtspiAccessible* accessible) {
    AtspiStateSet* set = atspi_accessible_get_state_set(accessible);
    if (!set) return std::nullopt;
    return States(GObjectRef<AtspiStateSet>::adopt(set));
}

bool States::has(AtspiStateType state) const { return atspi_state_set_contains(set_.get(), state); }

AtspiRole roleOf(AtspiAccessible* accessible) {
    GErrorSlot error;
    const AtspiRole role = atspi_accessible_get_role(accessible, error.out());
    return error ? ATSPI_ROLE_INVALID : role;
}

int childCount(AtspiAccessible* accessible) {
    GErrorSlot error;
    const int count = atspi_accessible_get_child_count(accessible, error.out());
    return error ? -1 : count;
}

Accessible childAt(AtspiAccessible* accessible, int index) {
    GErrorSlot error;
    return Accessible::adopt(atspi_accessible_get_child_at_index(accessible, index, error.out()));
}

Accessible parentOfObject(AtspiAccessible* accessible) {
    GErrorSlot error;
    return Accessible::adopt(atspi_accessible_get_parent(accessible, error.out()));
}

bool implements(AtspiAccessible* accessible, std::string_view interface) {
    GArray* interfaces = atspi_accessible_get_interfaces(accessible);
    if (!interfaces) return false;
    bool found = false;
    for (guint index = 0; index < interfaces->len; ++index) {
        gchar* name = g_array_index(interfaces, gchar*, index);
        if (name && interface == name) found = true;
        g_free(name);
    }
    g_array_free(interfaces, TRUE);
    return found;
}

std::optional<std::string> toolkitName(AtspiAccessible* accessible) {
    // The toolkit is a property of the application's root object.
    GErrorSlot error;
    const auto root = Accessible::adopt(atspi_accessible_get_application(accessible, error.out()));
    if (error || !root) return std::nullopt;
    const GChars toolkit(atspi_accessible_get_toolkit_name(root.get(), error.out()));
    if (error || !toolkit) return std::nullopt;
    return unicode::lowercased(toolkit.get());
}

namespace {

bool isWindowRole(AtspiRole role) {
    return role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_DIALOG ||
           role == ATSPI_ROLE_ALERT || role == ATSPI_ROLE_FILE_CHOOSER || role == ATSPI_ROLE_COLOR_CHOOSER;
}

bool isTopLevel(AtspiAccessible* accessible) {
    const auto parent = parentOfObject(accessible);
    return parent && roleOf(parent.get()) == ATSPI_ROLE_APPLICATION;
}

} // namespace

std::optional<std::string> roleName(AtspiAccessible* accessible, AtspiRole role, const std::optional<States>& states) {
    switch (role) {
    case ATSPI_ROLE_INVALID: return std::nullopt;
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_ENTRY: return std::string(AXRole::textField);
    case ATSPI_ROLE_TERMINAL: return std::string(AXRole::textArea);
    case ATSPI_ROLE_TEXT: {
        // GTK marks single-line entries, Qt only multi-line ones.
        if (!states) return std::nullopt;
        return std::string(states->has(ATSPI_STATE_MULTI_LINE) ? AXRole::textArea : AXRole::textField);
    }
    case ATSPI_ROLE_COMBO_BOX: return std::string(AXRole::comboBox);
    case ATSPI_ROLE_APPLICATION: return std::string(AXRole::application);
    default: break;
    }
    // Qt gives a top-level widget the role of its content (a filler, say): what sits directly
    // under the application is a window.
    if (isWindowRole(role) || isTopLevel(accessible)) return std::string(AXRole::window);
    return roleDescription(role);
}

std::optional<std::string> roleDescription(AtspiRole role) {
    if (role == ATSPI_ROLE_INVALID) return std::nullopt;
    const GChars name(atspi_role_get_name(role));
    if (!name) return std::nullopt;
    return std::string(name.get());
}

std::optional<std::string> subroleName(AtspiRole role) {
    switch (role) {
    case ATSPI_ROLE_PASSWORD_TEXT: return std::string(AXSubrole::secureTextField);
    case ATSPI_ROLE_TERMINAL: return std::string(AXSubrole::terminal);
    default: return std::nullopt;
    }
}

std::optional<bool> hasState(AtspiAccessible* accessible, AtspiStateType state) {
    const auto states = States::of(accessible);
    if (!states) return std::nullopt;
    return states->has(state);
}

Accessible activeWindowOf(AtspiAccessible* application) {
    const int count = childCount(application);
    for (int index = 0; index < count; ++index) {
        const auto window = childAt(application, index);
        if (!window) continue;
        const auto states = States::of(window.get());
        if (states && states->has(ATSPI_STATE_ACTIVE)) return window;
    }
    return {};
}

namespace {

// The first object under `root` in state FOCUSED, asked of the toolkit; absent when it does not
// answer, an empty object when nothing is focused.
std::optional<Accessible> firstFocusedUnder(AtspiAccessible* root) {
    auto* collection = atspi_accessible_get_collection_iface(root);
    GArray* wanted = g_array_new(FALSE, FALSE, sizeof(AtspiStateType));
    const AtspiStateType focused = ATSPI_STATE_FOCUSED;
    g_array_append_val(wanted, focused);
    AtspiStateSet* states = atspi_state_set_new(wanted);
    g_array_free(wanted, TRUE);
    AtspiMatchRule* rule =
        atspi_match_rule_new(states, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
                             ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, FALSE);
    GErrorSlot error;
    GArray* matches =
        atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, error.out());
    g_object_unref(rule);
    g_object_unref(states);
    g_object_unref(collection);
    if (error || !matches) return std::nullopt;
    Accessible found;
    for (guint index = 0; index < matches->len; ++index) {
        auto match = Accessible::adopt(g_array_index(matches, AtspiAccessible*, index));
        if (!found) found = std::move(match);
    }
    g_array_free(matches, TRUE);
    return found;
}

} // namespace

std::optional<Accessible> focusedByCollection(AtspiAccessible* window) {
    if (!implements(window, "Collection")) return std::nullopt;
    // A window that does not answer would not answer a walk either.
    auto found = firstFocusedUnder(window).value_or(Accessible());
    // A toolkit may mark a container focused together with the element inside it that has the focus
    // (LibreOffice: the document's window and the paragraph with the caret): the innermost is the field.
    for (int depth = 0; found && depth < focusNestingLimit && implements(found.get(), "Collection"); ++depth) {
        auto inner = firstFocusedUnder(found.get());
        // libatspi hands out one object per element, so the same pointer is the same element.
        if (!inner || !*inner || inner->get() == found.get()) break;
        found = std::move(*inner);
    }
    return found;
}

// Depth first through the showing elements under the window, not into lists that manage their
// own descendants. Stops at the first element that does not answer.
Accessible focusedByWalk(AtspiAccessible* window) {
    std::vector<Accessible> pending;
    const int count = childCount(window);
    for (int index = count - 1; index >= 0; --index) pending.push_back(childAt(window, index));
    for (int visited = 0; !pending.empty() && visited < walkLimit; ++visited) {
        const auto node = std::move(pending.back());
        pending.pop_back();
        if (!node) continue;
        const auto states = States::of(node.get());
        if (!states) return {};
        if (states->has(ATSPI_STATE_FOCUSED)) return node;
        if (!states->has(ATSPI_STATE_SHOWING) || states->has(ATSPI_STATE_MANAGES_DESCENDANTS)) continue;
        const int children = childCount(node.get());
        if (children < 0) return {};
        for (int index = children - 1; index >= 0; --index) pending.push_back(childAt(node.get(), index));
    }
    return {};
}

} // namespace talkwren::atspi
