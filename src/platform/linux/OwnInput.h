#pragma once

#include <deque>
#include <optional>

namespace talkwren {

// What this program's own input services must know of one another on X, where the server cannot
// tell this program's synthetic keys and grabs from anyone else's:
// - the paste chord the key poster typed, which the event tap must not report as the user's keys
//   and which tells the pasteboard that another application is about to fetch the clipboard;
// - whether the event tap's shortcut grab is active, which the secure-input check cannot see past.
// Main thread only; times are seconds of a monotonic clock.
class OwnInput {
public:
    // How long the chord's echo may take to be read: the main thread may be busy meanwhile, for
    // example waiting for the very application that is fetching the pasted text from it.
    static constexpr double echoWindow = 5.0;

    struct Key {
        unsigned keyCode = 0;
        bool press = false;
        bool operator==(const Key&) const = default;
    };

    // The poster typed these keys, in order, at `now`.
    void pasteChordPosted(std::deque<Key> keys, double now);
    // True when a synthetic key event is the next echo of the posted chord; it is then taken off.
    // Any other synthetic key ends the wait for the echoes.
    bool isEchoOfPasteChord(Key key, double now);
    std::optional<double> lastPasteChordAt() const { return lastPasteChordAt_; }

    bool shortcutGrabActive = false;

private:
    std::deque<Key> pendingEchoes_;
    std::optional<double> lastPasteChordAt_;
};

} // namespace talkwren
