#pragma once

#include "platform/linux/CompositorFocus.h"
#include "platform/linux/SwayClient.h"

#include <memory>

namespace talkwren {

// The focused window from sway's IPC: a question of the window tree for each question asked here,
// bounded, and the window events for the reports.
class SwayFocus final : public CompositorFocus {
public:
    explicit SwayFocus(std::unique_ptr<sway::Client> client) : client_(std::move(client)) {}
    ~SwayFocus() override;

    std::optional<Window> focusedWindow() const override;
    void setFocusChanged(std::function<void()> changed) override;

private:
    std::unique_ptr<sway::Client> client_;
};

} // namespace talkwren
