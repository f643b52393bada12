#pragma once

#include "platform/LoginItem.h"

#include <optional>
#include <string>

namespace talkwren {

// A login item whose status the test sets; registering and unregistering change it unless the test
// scripts a failure.
class FakeLoginItem final : public LoginItem {
public:
    LoginItemStatus itemStatus = LoginItemStatus::notRegistered;
    // registerItem() and unregisterItem() fail with this description.
    std::optional<std::string> failure;

    int settingsOpened() const { return settingsOpened_; }

    LoginItemStatus status() const override { return itemStatus; }
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;
    void openSettings() override { ++settingsOpened_; }

private:
    int settingsOpened_ = 0;
};

} // namespace talkwren
