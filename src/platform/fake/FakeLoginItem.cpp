#include "platform/fake/FakeLoginItem.h"

namespace talkwren {

std::optional<std::string> FakeLoginItem::registerItem() {
    if (failure) return failure;
    itemStatus = LoginItemStatus::enabled;
    return std::nullopt;
}

std::optional<std::string> FakeLoginItem::unregisterItem() {
    if (failure) return failure;
    itemStatus = LoginItemStatus::notRegistered;
    return std::nullopt;
}

} // namespace talkwren
