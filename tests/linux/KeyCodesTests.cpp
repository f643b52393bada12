/*
 * Checks how key codes and modifier masks are translated between X and the form in which shortcuts
 * are stored. Sample keys are tried in both directions, then the whole range of X key codes goes
 * through the table and back, and last the usual modifier mapping is read from both sides. A key
 * without a counterpart gives nullopt, a modifier without one gives no bits.
 */
#include "core/Shortcut.h"
#include "platform/linux/KeyCodes.h"

#include <gtest/gtest.h>

#include <set>

// After gtest: X.h defines macros (None) that clash with its names.
#include <X11/X.h>

namespace talkwren::x11 {
namespace {

TEST(KeyCodes, TranslatesKeyPositionsBothWays) {
    // X key code (evdev + 8) and the stored code of the same key.
    const std::pair<unsigned, std::int64_t> cases[] = {
        {38, 0x00},                                         // A
        {40, 0x02},                                         // D
        {55, 0x09},                                         // V
        {10, 0x12},                                         // 1
        {19, 0x1D},                                         // 0
        {65, 0x31},                                         // space
        {36, 0x24},                                         // return
        {23, 0x30},                                         // tab
        {9, 0x35},                                          // escape
        {67, 0x7A},                                         // F1
        {96, 0x6F},                                         // F12
        {113, 0x7B}, {114, 0x7C}, {116, 0x7D}, {111, 0x7E}, // arrows
        {105, 0x3E},                                        // right control
        {133, 0x37},                                        // left super
    };
    for (const auto& [x, stored] : cases) {
        EXPECT_EQ(storedKeyCode(x), stored) << "X key code " << x;
        EXPECT_EQ(xKeyCode(stored), x) << "stored key code " << stored;
    }
    // X key codes start at 8, so 0 is never a key. 255 lies within the range but has no stored
    // code.
    EXPECT_EQ(storedKeyCode(0), std::nullopt);
    EXPECT_EQ(storedKeyCode(255), std::nullopt);
    EXPECT_EQ(xKeyCode(KeyCode::function), std::nullopt) << "Fn has no X key";
}

TEST(KeyCodes, EveryKeyHasOneCodeOnEachSide) {
    std::set<std::int64_t> stored;
    std::set<unsigned> x;
    for (unsigned code = 8; code < 256; ++code) {
        if (const auto translated = storedKeyCode(code)) {
            // The insertion reports false for a code already in the set. Two X keys with one
            // stored code could not both be translated back.
            EXPECT_TRUE(stored.insert(*translated).second) << "stored code " << *translated << " used twice";
            EXPECT_EQ(xKeyCode(*translated), code);
            x.insert(code);
        }
    }
    // Notices a key lost from the table or added to it, so a deliberate change there needs a new
    // count here.
    EXPECT_EQ(stored.size(), 91u);
}

TEST(KeyCodes, TheUsualModifierMappingTranslatesShortcutModifiersAndIgnoresLocks) {
    const ModifierMapping usual;
    EXPECT_EQ(usual.storedFlags(Mod1Mask), ModifierFlag::option);
    // Caps Lock and, in the usual mapping, Num Lock sit on LockMask and Mod2Mask. Dropping them
    // lets a shortcut match while a lock is on.
    EXPECT_EQ(usual.storedFlags(ControlMask | ShiftMask | LockMask | Mod2Mask),
              ModifierFlag::control | ModifierFlag::shift);
    EXPECT_EQ(usual.storedFlags(Mod4Mask), ModifierFlag::command);
    EXPECT_EQ(usual.storedFlags(Mod5Mask), 0u) << "AltGr is no Option";
    EXPECT_EQ(usual.levelShiftMask(), unsigned(Mod5Mask));
    EXPECT_EQ(usual.xMask(ModifierFlag::keyShortcutMask), unsigned(ShiftMask | ControlMask | Mod1Mask | Mod4Mask));
    // An empty mask is also what no modifiers would give, so the result alone does not show that
    // Fn was asked for.
    EXPECT_EQ(usual.xMask(ModifierFlag::secondaryFn), 0u);
    EXPECT_EQ(ModifierMapping::of(nullptr).storedFlags(Mod1Mask), ModifierFlag::option) << "no server: the usual one";
}

} // namespace
} // namespace talkwren::x11
