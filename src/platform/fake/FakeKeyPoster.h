#pragma once

#include "platform/KeyPoster.h"
#include "platform/fake/FakePasteboard.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talkwren {

// A key poster that records every paste it posts, with the pasteboard's plain text at that moment.
class FakeKeyPoster final : public KeyPoster {
public:
    struct Paste {
        ProcessID pid = 0;
        std::optional<std::string> pasteboardText;
    };

    explicit FakeKeyPoster(std::shared_ptr<const FakePasteboard> pasteboard);

    // Whether posting is permitted.
    bool allowed = true;
    // Whether the user holds a modifier key; postPaste() posts nothing meanwhile.
    bool holdsModifiers = false;
    // Whether postPaste() fails although posting is permitted.
    bool failsToPost = false;
    // The window that has the keyboard, whichever process asks; absent when none has it.
    std::optional<std::uint32_t> keyboardWindow = 1;
    // What the receiving application does with a posted paste, for example insert the pasteboard's
    // text into its focused field. It runs inside postPaste(); post it on the main thread to make
    // it later, as a real application is.
    std::function<void(ProcessID pid)> onPaste;

    // The user presses a key or a mouse button: every press watch made before sees it.
    void userPresses() { ++*pressCount_; }

    const std::vector<Paste>& pastes() const { return pastes_; }

    bool mayPost() const override { return allowed; }
    bool modifiersHeld() const override { return holdsModifiers; }
    std::optional<std::uint32_t> keyWindow(ProcessID) const override { return keyboardWindow; }
    std::unique_ptr<PressWatch> watchPresses() override;
    PasteKeyOutcome postPaste(ProcessID pid, std::uint32_t window, PressWatch& since) override;

private:
    std::shared_ptr<const FakePasteboard> pasteboard_;
    std::vector<Paste> pastes_;
    // Shared with the watches, which may outlive the poster.
    std::shared_ptr<int> pressCount_ = std::make_shared<int>(0);
};

} // namespace talkwren
