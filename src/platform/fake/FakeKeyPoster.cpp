#include "platform/fake/FakeKeyPoster.h"

#include <utility>

namespace talkwren {

FakeKeyPoster::FakeKeyPoster(std::shared_ptr<const FakePasteboard> pasteboard) : pasteboard_(std::move(pasteboard)) {}

namespace {

class FakePressWatch final : public KeyPoster::PressWatch {
public:
    explicit FakePressWatch(std::shared_ptr<const int> pressCount)
        : pressCount_(std::move(pressCount)), countAtStart_(*pressCount_) {}

    bool sawPress() override { return *pressCount_ != countAtStart_; }

private:
    std::shared_ptr<const int> pressCount_;
    int countAtStart_;
};

} // namespace

std::unique_ptr<KeyPoster::PressWatch> FakeKeyPoster::watchPresses() {
    return std::make_unique<FakePressWatch>(pressCount_);
}

PasteKeyOutcome FakeKeyPoster::postPaste(ProcessID pid, std::uint32_t window, PressWatch& since) {
    if (!allowed) return PasteKeyOutcome::notPermitted;
    if (holdsModifiers) return PasteKeyOutcome::modifierHeld;
    if (keyboardWindow != window) return PasteKeyOutcome::focusLeftWindow;
    if (since.sawPress()) return PasteKeyOutcome::userPressed;
    if (failsToPost) return PasteKeyOutcome::failed;
    pastes_.push_back(Paste{pid, pasteboard_->plainText()});
    if (onPaste) onPaste(pid);
    return PasteKeyOutcome::posted;
}

} // namespace talkwren
