#include "platform/linux/KeyCodes.h"

#include "core/Shortcut.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <utility>

namespace talkwren::x11 {

namespace {

constexpr unsigned evdevOffset = 8;

// (evdev code, stored key code) for the keys a shortcut can use.
// clang-format off: one row per key group, commented as on the keyboard
constexpr std::array<std::pair<unsigned, std::int64_t>, 91> keyTable{{
    {1, 0x35}, // Escape
    {2, 0x12},   {3, 0x13},   {4, 0x14},   {5, 0x15},   {6, 0x17},   {7, 0x16},   {8, 0x1A},
    {9, 0x1C},   {10, 0x19},  {11, 0x1D}, // 1 to 0
    {12, 0x1B},                           // minus
    {13, 0x18},                           // equal
    {14, 0x33},                           // backspace (Delete)
    {15, 0x30},                           // tab
    {16, 0x0C},  {17, 0x0D},  {18, 0x0E},  {19, 0x0F},  {20, 0x11},  {21, 0x10},  {22, 0x20},
    {23, 0x22},  {24, 0x1F},  {25, 0x23}, // Q W E R T Y U I O P
    {26, 0x21},                           // [
    {27, 0x1E},                           // ]
    {28, 0x24},                           // return
    {29, 0x3B},                           // left control
    {30, 0x00},  {31, 0x01},  {32, 0x02},  {33, 0x03},  {34, 0x05},  {35, 0x04},  {36, 0x26},
    {37, 0x28},  {38, 0x25},                                                                  // A S D F G H J K L
    {39, 0x29},                                                                               // ;
    {40, 0x27},                                                                               // '
    {41, 0x32},                                                                               // `
    {42, 0x38},                                                                               // left shift
    {43, 0x2A},                                                                               // backslash
    {44, 0x06},  {45, 0x07},  {46, 0x08},  {47, 0x09},  {48, 0x0B},  {49, 0x2D},  {50, 0x2E}, // Z X C V B N M
    {51, 0x2B},                                                                               // ,
    {52, 0x2F},                                                                               // .
    {53, 0x2C},                                                                               // /
    {54, 0x3C},                                                                               // right shift
    {56, 0x3A},                                                                               // left alt (Option)
    {57, 0x31},                                                                               // space
    {58, 0x39},                                                                               // caps lock
    {59, 0x7A},  {60, 0x78},  {61, 0x63},  {62, 0x76},  {63, 0x60},  {64, 0x61},  {65, 0x62},
    {66, 0x64},  {67, 0x65},  {68, 0x6D},  {87, 0x67},  {88, 0x6F}, // F1 to F12
    {183, 0x69}, {184, 0x6B}, {185, 0x71}, {186, 0x6A}, {187, 0x40}, {188, 0x4F}, {189, 0x50},
    {190, 0x5A}, // F13 to F20
    {97, 0x3E},  // right control
    {100, 0x3D}, // right alt
    {102, 0x73}, // home
    {103, 0x7E}, // up
    {104, 0x74}, // page up
    {105, 0x7B}, // left
    {106, 0x7C}, // right
    {107, 0x77}, // end
    {108, 0x7D}, // down
    {109, 0x79}, // page down
    {110, 0x72}, // insert (Help)
    {111, 0x75}, // forward delete
    {125, 0x37}, // left super (Command)
    {126, 0x36}, // right super
}};
// clang-format on

enum class ModifierMeaning { none, option, command, levelShift };

ModifierMeaning meaningOf(KeySym keysym) {
    switch (keysym) {
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return ModifierMeaning::option;
    case XK_Super_L:
    case XK_Super_R:
    case XK_Hyper_L:
    case XK_Hyper_R: return ModifierMeaning::command;
    case XK_ISO_Level3_Shift:
    case XK_ISO_Level3_Latch:
    case XK_ISO_Level3_Lock:
    case XK_ISO_Level5_Shift:
    case XK_ISO_Level5_Latch:
    case XK_ISO_Level5_Lock:
    case XK_Mode_switch: return ModifierMeaning::levelShift;
    default: return ModifierMeaning::none;
    }
}

// What a modifier key means, by the symbols of its first group: some keys of the server's own
// (the virtual Alt, Meta and Super keys) have theirs on the second level only.
ModifierMeaning meaningOfKey(Display* display, ::KeyCode key) {
    for (int level = 0; level < 2; ++level) {
        const ModifierMeaning meaning = meaningOf(XkbKeycodeToKeysym(display, key, 0, level));
        if (meaning != ModifierMeaning::none) return meaning;
    }
    return ModifierMeaning::none;
}

unsigned lowestBit(unsigned mask) { return mask & (~mask + 1); }

} // namespace

std::optional<std::int64_t> storedKeyCode(unsigned xKeyCode) {
    const auto found = std::find_if(keyTable.begin(), keyTable.end(),
                                    [&](const auto& entry) { return entry.first + evdevOffset == xKeyCode; });
    if (found == keyTable.end()) return std::nullopt;
    return found->second;
}

std::optional<unsigned> xKeyCode(std::int64_t storedKeyCode) {
    const auto found = std::find_if(keyTable.begin(), keyTable.end(),
                                    [&](const auto& entry) { return entry.second == storedKeyCode; });
    if (found == keyTable.end()) return std::nullopt;
    return found->first + evdevOffset;
}

ModifierMapping::ModifierMapping() : option_(Mod1Mask), command_(Mod4Mask), levelShift_(Mod5Mask) {}

ModifierMapping ModifierMapping::of(Display* display) {
    ModifierMapping mapping;
    XModifierKeymap* map = display ? XGetModifierMapping(display) : nullptr;
    if (!map) return mapping;
    mapping.option_ = mapping.command_ = mapping.levelShift_ = 0;
    for (int modifier = ShiftMapIndex; modifier <= Mod5MapIndex; ++modifier) {
        const unsigned bit = 1u << modifier;
        for (int slot = 0; slot < map->max_keypermod; ++slot) {
            const ::KeyCode key = map->modifiermap[modifier * map->max_keypermod + slot];
            if (key == 0) continue;
            mapping.keyMasks_[key] |= bit;
            // Shift, Lock and Control mean the same on every server.
            if (modifier < Mod1MapIndex) continue;
            switch (meaningOfKey(display, key)) {
            case ModifierMeaning::option: mapping.option_ |= bit; break;
            case ModifierMeaning::command: mapping.command_ |= bit; break;
            case ModifierMeaning::levelShift: mapping.levelShift_ |= bit; break;
            case ModifierMeaning::none: break;
            }
        }
    }
    XFreeModifiermap(map);
    // A bit shared with Alt or Super keys means those.
    mapping.levelShift_ &= ~(mapping.option_ | mapping.command_);
    return mapping;
}

std::uint64_t ModifierMapping::storedFlags(unsigned xState) const {
    std::uint64_t flags = 0;
    if (xState & ShiftMask) flags |= ModifierFlag::shift;
    if (xState & ControlMask) flags |= ModifierFlag::control;
    if (xState & option_) flags |= ModifierFlag::option;
    if (xState & command_) flags |= ModifierFlag::command;
    return flags;
}

std::optional<unsigned> ModifierMapping::xMask(std::uint64_t storedFlags) const {
    const std::pair<std::uint64_t, unsigned> bits[] = {
        {ModifierFlag::shift, ShiftMask},
        {ModifierFlag::control, ControlMask},
        {ModifierFlag::option, lowestBit(option_)},
        {ModifierFlag::command, lowestBit(command_)},
    };
    unsigned mask = 0;
    for (const auto& [flag, bit] : bits) {
        if (!(storedFlags & flag)) continue;
        if (bit == 0) return std::nullopt;
        mask |= bit;
    }
    return mask;
}

} // namespace talkwren::x11
