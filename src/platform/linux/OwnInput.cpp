#include "platform/linux/OwnInput.h"

#include <utility>

namespace talkwren {

void OwnInput::pasteChordPosted(std::deque<Key> keys, double now) {
    pendingEchoes_ = std::move(keys);
    lastPasteChordAt_ = now;
}

bool OwnInput::isEchoOfPasteChord(Key key, double now) {
    if (!lastPasteChordAt_ || now - *lastPasteChordAt_ > echoWindow) pendingEchoes_.clear();
    if (pendingEchoes_.empty()) return false;
    // Another synthetic key first: the chord's echoes will not come.
    if (pendingEchoes_.front() != key) {
        pendingEchoes_.clear();
        return false;
    }
    pendingEchoes_.pop_front();
    return true;
}

} // namespace talkwren
