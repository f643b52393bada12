#include "platform/fake/FakeKeyPoster.h"

#include <utility>

namespace talkwren {

FakeKeyPoster::FakeKeyPoster(std::shared_ptr<const FakePasteboard> pasteboard) : pasteboard_(std::move(pasteboard)) {}

bool FakeKeyPoster::postPaste(ProcessID pid) {
    if (!allowed || failsToPost || holdsModifiers) return false;
    pastes_.push_back(Paste{pid, pasteboard_->plainText()});
    if (onPaste) onPaste(pid);
    return true;
}

} // namespace talkwren
