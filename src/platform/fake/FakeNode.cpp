#include "platform/fake/FakeNode.h"

#include <type_traits>
#include <utility>

namespace talkwren {

namespace {

// Identities of applications outside the tree; tree nodes count up from 1 and never reach these.
constexpr std::uint64_t unreachableApplicationBit = std::uint64_t{1} << 63;

} // namespace

bool sameAttributeValue(const FakeAttributeValue& a, const FakeAttributeValue& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            const Value& other = std::get<Value>(b);
            if constexpr (std::is_same_v<Value, std::weak_ptr<FakeNode>>) {
                return value.lock() == other.lock();
            } else {
                return value == other;
            }
        },
        a);
}

AccessibleElement FakeElementReference::handle(const std::shared_ptr<FakeNode>& node) {
    return AccessibleElement(std::make_shared<FakeElementReference>(node, node->identity, node->pid));
}

AccessibleElement FakeElementReference::unreachableApplication(ProcessID pid) {
    const std::uint64_t identity = unreachableApplicationBit | static_cast<std::uint32_t>(pid);
    return AccessibleElement(std::make_shared<FakeElementReference>(std::weak_ptr<FakeNode>(), identity, pid));
}

AccessibleElement FakeElementReference::systemWide(const std::shared_ptr<FakeNode>& node) {
    return AccessibleElement(std::make_shared<FakeElementReference>(node, node->identity, std::nullopt));
}

FakeElementReference::FakeElementReference(std::weak_ptr<FakeNode> node, std::uint64_t identity,
                                           std::optional<ProcessID> pid)
    : node_(std::move(node)), identity_(identity), pid_(pid) {}

bool FakeElementReference::denotesSameElement(const ElementReference& other) const {
    const auto* fake = dynamic_cast<const FakeElementReference*>(&other);
    return fake && fake->identity_ == identity_;
}

std::shared_ptr<FakeNode> FakeElementReference::node() const {
    auto node = node_.lock();
    return node && node->identity == identity_ ? node : nullptr;
}

} // namespace talkwren
