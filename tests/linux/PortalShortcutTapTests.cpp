/*
 * Checks three steps of PortalShortcutTap that need no running desktop: naming a shortcut as a
 * trigger, turning repeated signals into single holds, and judging the portal's answer to a
 * request. The tests share no state, but the first and last meet in the trigger text: the first
 * checks how it is written, the last compares it with the desktop's own description. Key positions
 * are given as Linux key codes and translated to stored ones.
 */
#include "platform/linux/KeyCodes.h"
#include "platform/linux/PortalShortcutTap.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

namespace talkwren {
namespace {

// The stored key code of a key position named by its Linux key code.
std::int64_t stored(unsigned evdevCode) { return x11::storedKeyCode(evdevCode + 8).value(); }

// The flags carry no order; the trigger writes CTRL before ALT by its own rule.
constexpr std::uint64_t ctrlAlt = ModifierFlag::control | ModifierFlag::option;

// A trigger lists the modifiers in a fixed order and then the key, joined by plus signs. Letters
// and digits come from the character typed, F9 and Page_Up from the key's position. Without a
// value, the shortcut cannot be requested through the portal.
TEST(PortalShortcutTap, NamesAKeyShortcutAsThePortalsTriggerAndNoShortcutItCannotName) {
    const struct {
        const char* name;
        Shortcut shortcut;
        std::optional<std::string> trigger;
    } cases[] = {
        {"a letter", Shortcut::captured(stored(KEY_R), ctrlAlt, "r"), "CTRL+ALT+R"},
        {"a digit", Shortcut::captured(stored(KEY_1), ModifierFlag::control, "1"), "CTRL+1"},
        // The desktop binds the symbol: the key that typed Z (where a German layout has it) is Z.
        {"a letter of another layout", Shortcut::captured(stored(KEY_Y), ModifierFlag::control, "z"), "CTRL+Z"},
        {"every modifier, in the portal's order",
         Shortcut::captured(stored(KEY_F9), ModifierFlag::keyShortcutMask, std::nullopt), "CTRL+ALT+SHIFT+LOGO+F9"},
        {"a named key", Shortcut::captured(stored(KEY_PAGEUP), ModifierFlag::option, std::nullopt), "ALT+Page_Up"},
        {"space", Shortcut::captured(KeyCode::space, ctrlAlt, " "), "CTRL+ALT+space"},
        {"Right Ctrl alone", Shortcut::fn, std::nullopt},
        {"punctuation", Shortcut::captured(stored(KEY_COMMA), ModifierFlag::control, ","), std::nullopt},
        {"a key without characters or a name", Shortcut::captured(0x7FFF, ModifierFlag::control, std::nullopt),
         std::nullopt},
        {"a letter outside ASCII", Shortcut::captured(stored(KEY_A), ModifierFlag::control, "\u00e4"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto trigger = PortalShortcutTap::trigger(c.shortcut);
        // Stops here if only one side has a value, because the block below dereferences the
        // expected one as well.
        ASSERT_EQ(trigger.has_value(), c.trigger.has_value()) << c.shortcut.title;
        if (trigger) {
            EXPECT_EQ(trigger->toStdString(), *c.trigger);
        }
    }
}

// Each call tells whether the state changed. For "AADAD" the first A is a press, the second
// changes nothing, D is a release, and the last two signals make another pair: "prpr".
TEST(PortalShortcutTap, AHeldKeysRepeatedActivationsAreOneHold) {
    const struct {
        const char* name;
        std::string received; // A: Activated, D: Deactivated
        std::string heard;    // p: a press, r: a release
    } cases[] = {
        {"a short press", "AD", "pr"},
        {"a long hold the desktop repeats", "AAAAAAD", "pr"},
        {"two holds", "AADAD", "prpr"},
        {"a release without a press", "D", ""},
        {"a release the desktop repeats", "ADD", "pr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hold for each case, so that none starts with a key left down by the one before.
        PortalShortcutTap::Hold hold;
        std::string heard;
        for (const char signal : c.received) {
            if (signal == 'A' && hold.activated()) heard += 'p';
            if (signal == 'D' && hold.deactivated()) heard += 'r';
        }
        EXPECT_EQ(heard, c.heard);
    }
}

TEST(PortalShortcutTap, TellsTheKeyAskedForFromATakenOneAndAnotherKeptByTheDesktop) {
    using Bound = PortalShortcutTap::Bound;
    // Builds one entry of the portal's answer. The description is the same in each, so only the id
    // and the trigger description can decide a result.
    const auto answer = [](const char* id, const char* description) {
        return PortalShortcut{QString::fromLatin1(id),
                              {{QStringLiteral("description"), QStringLiteral("Hold to dictate")},
                               {QStringLiteral("trigger_description"), QString::fromUtf8(description)}}};
    };
    // The id is looked for first: without it the binding is missing, and with an empty trigger
    // description the key is taken. Otherwise modifiers and key are compared, not the text:
    // "Meta+Shift+F11" fits "SHIFT+LOGO+F11" because Meta is LOGO and order does not count, and
    // PgUp stands for Page_Up. One modifier more or less makes it another key.
    const struct {
        const char* name;
        QList<PortalShortcut> answered;
        const char* trigger;
        Bound bound;
    } cases[] = {
        {"bound as asked, in the desktop's words", {answer("hold_to_talk", "Ctrl+Alt+R")}, "CTRL+ALT+R", Bound::asked},
        {"a key the desktop names its own way",
         {answer("hold_to_talk", "Ctrl+Alt+PgUp")},
         "CTRL+ALT+Page_Up",
         Bound::asked},
        {"modifiers in another order", {answer("hold_to_talk", "Meta+Shift+F11")}, "SHIFT+LOGO+F11", Bound::asked},
        {"held by another program", {answer("hold_to_talk", "")}, "CTRL+ALT+R", Bound::taken},
        {"an earlier key kept", {answer("hold_to_talk", "Ctrl+Alt+T")}, "CTRL+ALT+R", Bound::otherKey},
        {"a modifier less", {answer("hold_to_talk", "Alt+R")}, "CTRL+ALT+R", Bound::otherKey},
        {"a modifier more", {answer("hold_to_talk", "Ctrl+Alt+Shift+R")}, "CTRL+ALT+R", Bound::otherKey},
        {"only another program's shortcut", {answer("other", "Ctrl+Alt+R")}, "CTRL+ALT+R", Bound::missing},
        {"nothing", {}, "CTRL+ALT+R", Bound::missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto binding = PortalShortcutTap::bindingOf(c.answered, QString::fromLatin1(c.trigger));
        EXPECT_EQ(binding.bound, c.bound);
        // With another key bound, the description carries the desktop's own words for it. Each
        // such case lists exactly one answer, so front() is the entry that was judged.
        if (c.bound == Bound::otherKey) {
            EXPECT_EQ(binding.description, c.answered.front().properties.value(QStringLiteral("trigger_description")));
        }
    }
}

} // namespace
} // namespace talkwren
