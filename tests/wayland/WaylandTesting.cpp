/*
 * Plays key events on a Wayland desktop by running a helper program whose arguments script the
 * whole sequence. One-off typing runs the script to its end and judges it by the exit code. A held
 * key keeps its helper running, paused at waits in the script, and each step answers one wait over
 * the helper's pipes, so press() has to come before letGo().
 */
#include "WaylandTesting.h"

#include "DesktopTesting.h"

#include <QProcess>
#include <QStringList>

#include <linux/input-event-codes.h>

namespace talkwren::desktop {

namespace {

// talkwren_test_keyboard's answer when the compositor offers it neither input.
constexpr int noKeyboardStatus = 2;

// Gives the helper's exit code, or -1 when it had to be killed after the wait ran out or when it
// crashed.
int playKeys(const QStringList& tokens) {
    QProcess keyboard;
    keyboard.setProcessChannelMode(QProcess::ForwardedChannels);
    keyboard.start(QStringLiteral(TALKWREN_TEST_KEYBOARD), tokens);
    if (!waitUntil([&] { return keyboard.state() == QProcess::NotRunning; })) {
        keyboard.kill();
        keyboard.waitForFinished(3000);
        return -1;
    }
    return keyboard.exitStatus() == QProcess::NormalExit ? keyboard.exitCode() : -1;
}

std::optional<unsigned> letterCode(char letter) {
    // The key codes follow the keyboard's rows, not the alphabet.
    static constexpr unsigned letters[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                           KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                           KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    if (letter == ' ') return KEY_SPACE;
    if (letter < 'a' || letter > 'z') return std::nullopt;
    return letters[letter - 'a'];
}

} // namespace

std::optional<std::string> WaylandKeyboard::unavailableReason() {
    // An empty script presses nothing, so its exit code alone tells whether there is a keyboard.
    // Being static, the probe runs once per process and later calls reuse its status.
    static const int status = playKeys({});
    if (status == 0) return std::nullopt;
    if (status == noKeyboardStatus) return "the compositor lends the test neither fake input nor a virtual keyboard";
    return "the test keyboard failed (status " + std::to_string(status) + ")";
}

bool WaylandKeyboard::tap(unsigned code, std::initializer_list<unsigned> modifiers) {
    QStringList tokens;
    // With KEY_R and KEY_LEFTCTRL the script is p:29, t:19, r:29.
    for (const unsigned modifier : modifiers) tokens << QStringLiteral("p:%1").arg(modifier);
    tokens << QStringLiteral("t:%1").arg(code);
    for (const unsigned modifier : modifiers) tokens << QStringLiteral("r:%1").arg(modifier);
    return playKeys(tokens) == 0;
}

WaylandKeyboard::HeldKey::HeldKey(unsigned code, std::initializer_list<unsigned> modifiers)
    : keyboard_(std::make_unique<QProcess>()) {
    // The first wait holds the script before any key goes down, the second between the key's press
    // and its release.
    QStringList tokens{QStringLiteral("w:0")};
    for (const unsigned modifier : modifiers) tokens << QStringLiteral("p:%1").arg(modifier);
    tokens << QStringLiteral("p:%1").arg(code) << QStringLiteral("w:0") << QStringLiteral("r:%1").arg(code);
    for (const unsigned modifier : modifiers) tokens << QStringLiteral("r:%1").arg(modifier);
    keyboard_->start(QStringLiteral(TALKWREN_TEST_KEYBOARD), tokens);
    // The helper's first line means it has reached the first wait; nextStep() fails if no line has
    // come.
    waitUntil([&] { return keyboard_->canReadLine(); });
}

WaylandKeyboard::HeldKey::~HeldKey() {
    if (keyboard_->state() == QProcess::NotRunning) return;
    keyboard_->kill();
    keyboard_->waitForFinished(3000);
}

// Lets the keyboard go on to its next wait, or to its end.
bool WaylandKeyboard::HeldKey::nextStep() {
    if (!keyboard_->canReadLine()) return false;
    keyboard_->readLine();
    keyboard_->write("\n");
    return waitUntil([&] { return keyboard_->canReadLine() || keyboard_->state() == QProcess::NotRunning; });
}

// A line after the step means the second wait was reached with the keys down; a helper that ended
// instead counts as failure.
bool WaylandKeyboard::HeldKey::press() { return nextStep() && keyboard_->canReadLine(); }

bool WaylandKeyboard::HeldKey::letGo() {
    if (!nextStep() || !waitUntil([&] { return keyboard_->state() == QProcess::NotRunning; })) return false;
    return keyboard_->exitStatus() == QProcess::NormalExit && keyboard_->exitCode() == 0;
}

bool WaylandKeyboard::type(std::string_view text) {
    QStringList tokens;
    for (const char letter : text) {
        const auto code = letterCode(letter);
        // One unsupported character refuses the whole text before any key is played.
        if (!code) return false;
        tokens << QStringLiteral("t:%1").arg(*code);
    }
    return playKeys(tokens) == 0;
}

} // namespace talkwren::desktop
