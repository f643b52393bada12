#pragma once

#include "services/PasteDestination.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace talkwren {

// A chat application's front window, captured when its text element cannot be reached through
// accessibility. The paste goes to it only while that same window is in front; nothing can be read
// back from it, so a paste there is never verified.
class ChatWindowDestination final : public PasteDestination {
public:
    // The one chat application handled this way.
    static constexpr std::string_view chatApplicationBundleIdentifier = "com.openai.codex";

    ChatWindowDestination(PlatformServices services, ProcessID pid, std::uint32_t windowID);

    // The window number of the frontmost application's front window, when `pid` is the frontmost
    // application and owns the front window of the ordinary window layer.
    static std::optional<std::uint32_t> frontWindow(const PlatformServices& services, ProcessID pid);

    std::uint32_t windowID() const { return windowID_; }

    ProcessID pid() const override { return pid_; }
    // Trusted for accessibility, secure keyboard entry off and the captured window still in front.
    bool matches() const override;
    bool verify(std::string_view) const override { return false; }
    void stopObserving() override {}

private:
    ProcessID pid_;
    std::uint32_t windowID_;
};

} // namespace talkwren
