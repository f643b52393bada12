/*
 * Checks the conversation with Sway: cutting messages out of a byte buffer, finding the focused
 * window in a tree reply, recognising focus events and building the commands that bind a shortcut.
 * The framing test passes one buffer through several calls, so its steps depend on each other. The
 * others work on independent inputs.
 */
#include "platform/linux/SwayIpc.h"
#include "platform/linux/SwayShortcutTap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace talkwren {
namespace {

TEST(SwayIpc, TakesWholeMessagesOnlyInTheOrderTheyCameAndRefusesBytesThatAreNone) {
    const QByteArray tree = sway::encode(sway::getTree, R"({"id":1})");
    const QByteArray event = sway::encode(sway::windowEvent, R"({"change":"focus"})");
    // Sway's header takes 14 bytes, so five cannot hold one. No message comes out, yet `valid`
    // turns true: incomplete input means waiting for more bytes, not an error.
    QByteArray received = tree.left(5);
    bool valid = false;
    EXPECT_FALSE(sway::takeMessage(received, valid)) << "half a header";
    EXPECT_TRUE(valid);
    received = tree.left(tree.size() - 1);
    EXPECT_FALSE(sway::takeMessage(received, valid)) << "the payload's last byte missing";

    // One whole message and three bytes of the next. The call cuts only the first out of
    // `received`, so the tail moves to the front and the bytes appended below complete it.
    received = tree + event.left(3);
    const auto first = sway::takeMessage(received, valid);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, sway::getTree);
    EXPECT_EQ(first->payload, R"({"id":1})");
    EXPECT_EQ(received, event.left(3)) << "what follows stays for the next message";
    received += event.mid(3);
    const auto second = sway::takeMessage(received, valid);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->type, sway::windowEvent);
    EXPECT_TRUE(received.isEmpty());

    // These bytes do not start with the protocol's magic, so no further input could complete them.
    // `valid` turning false is what tells this from a message still arriving.
    received = QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n");
    EXPECT_FALSE(sway::takeMessage(received, valid));
    EXPECT_FALSE(valid);
}

struct TreeCase {
    const char* name;
    const char* tree;
    // Empty where no window is expected; appID is then not compared.
    std::optional<ProcessID> pid;
    std::string appID;
};

TEST(SwayIpc, FindsTheFocusedWindowAnywhereInTheTreeWithItsProcessAndApplication) {
    // The first focused window lies three levels below the root and the second under
    // `floating_nodes`, so the search has to descend through both arrays. A focused workspace
    // without a pid counts as no window.
    const TreeCase cases[] = {
        {"a native window in a workspace",
         R"({"type":"root","focused":false,"nodes":[{"type":"output","nodes":[{"type":"workspace","nodes":[
            {"type":"con","focused":false,"pid":7,"app_id":"other"},
            {"type":"con","focused":true,"pid":42,"app_id":"org.xfce.mousepad"}]}]}]})",
         42, "org.xfce.mousepad"},
        {"a floating window",
         R"({"nodes":[{"nodes":[{"type":"workspace","nodes":[],"floating_nodes":[
            {"type":"floating_con","focused":true,"pid":9,"app_id":"pavucontrol"}]}]}]})",
         9, "pavucontrol"},
        {"an X11 program through Xwayland, known by its class",
         R"({"nodes":[{"type":"con","focused":true,"pid":11,"app_id":null,"shell":"xwayland",
            "window_properties":{"class":"XTerm","instance":"xterm"}}]})",
         11, "xterm"},
        {"an empty workspace", R"({"nodes":[{"type":"workspace","focused":true,"nodes":[]}]})", std::nullopt, ""},
        {"no answer of a tree", "not json", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = sway::focusedWindowOf(c.tree);
        // Once both sides agree on presence, a found window guarantees an expected pid, which
        // makes dereferencing c.pid below valid.
        ASSERT_EQ(window.has_value(), c.pid.has_value());
        if (!window) continue;
        EXPECT_EQ(window->pid, *c.pid);
        EXPECT_EQ(window->appID, c.appID);
    }
}

TEST(SwayIpc, TellsAFocusChangeFromOtherWindowEvents) {
    EXPECT_TRUE(sway::isFocusChange(R"({"change":"focus","container":{"pid":3}})"));
    // Another change, an object without the member and text that is not JSON all answer false.
    for (const char* other : {R"({"change":"title"})", R"({"change":"new"})", "{}", "garbage"}) {
        EXPECT_FALSE(sway::isFocusChange(other)) << other;
    }
}

TEST(SwayShortcutTap, BindsTheModifierOnlyKeyByItsSymbolAndAKeyShortcutByItsPositionAndModifiers) {
    const Shortcut ctrlShiftD{KeyCode::d, ModifierFlag::control | ModifierFlag::shift, "D"};
    const struct {
        const char* name;
        Shortcut shortcut;
        bool bind;
        // Empty when the shortcut cannot be written as a binding. Otherwise press and release are
        // two separate commands, and unbinding repeats the flags and key of each without the nop
        // part.
        std::optional<std::string> commands;
    } cases[] = {
        {"Right Ctrl", Shortcut::fn, true,
         "bindsym --no-repeat Control_R nop talkwren shortcut pressed; "
         "bindsym --release Control_R nop talkwren shortcut released"},
        {"Right Ctrl let go", Shortcut::fn, false, "unbindsym --no-repeat Control_R; unbindsym --release Control_R"},
        // D sits at evdev code 32, X key code 40, whatever the layout types there.
        {"Ctrl+Shift+D", ctrlShiftD, true,
         "bindcode --no-repeat Ctrl+Shift+40 nop talkwren shortcut pressed; "
         "bindcode --release Ctrl+Shift+40 nop talkwren shortcut released"},
        {"a key with no position", Shortcut{0x7FFF, ModifierFlag::control, "?"}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto commands = SwayShortcutTap::bindingCommands(c.shortcut, c.bind);
        ASSERT_EQ(commands.has_value(), c.commands.has_value());
        if (commands) {
            EXPECT_EQ(commands->toStdString(), *c.commands);
        }
    }
}

} // namespace
} // namespace talkwren
