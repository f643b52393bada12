#pragma once

#include "core/TextRange.h"
#include "platform/AccessibleElement.h"
#include "platform/ProcessID.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace talkwren {

struct FakeNode;

// An attribute's value in the fake focus tree: another element, a text, a boolean or a range.
using FakeAttributeValue = std::variant<std::weak_ptr<FakeNode>, std::string, bool, TextRange>;

bool sameAttributeValue(const FakeAttributeValue& a, const FakeAttributeValue& b);

// One element of the fake focus tree: its identity and everything a query can see of it.
struct FakeNode {
    // Changes when the application rebuilds the element; handles made before then go stale.
    std::uint64_t identity = 0;
    ProcessID pid = 0;
    std::map<std::string, FakeAttributeValue, std::less<>> attributes;
    std::set<std::string, std::less<>> settable;
    // Reading these fails, as for an element that does not report them.
    std::set<std::string, std::less<>> unreadable;
    // Reading these fails after the messaging time-out, as for an application that hangs.
    std::set<std::string, std::less<>> timingOut;
    // Subscribing to these notifications fails.
    std::set<std::string, std::less<>> refusedNotifications;
    // How the element answers a replacement of its text, as toolkits without a working editable
    // text interface (some web views) do.
    enum class Replacement {
        taken,
        refused,
        // The range's text is deleted, then the insertion refused.
        refusedAfterDeleting,
    };
    Replacement replacement = Replacement::taken;
};

// The fake's element reference: the node and the identity it had when the handle was made.
class FakeElementReference final : public ElementReference {
public:
    // The handle of a node as it is now.
    static AccessibleElement handle(const std::shared_ptr<FakeNode>& node);
    // The handle of an application that is not in the tree: it answers no query.
    static AccessibleElement unreachableApplication(ProcessID pid);
    // The handle of the system-wide element.
    static AccessibleElement systemWide(const std::shared_ptr<FakeNode>& node);

    FakeElementReference(std::weak_ptr<FakeNode> node, std::uint64_t identity, std::optional<ProcessID> pid);

    bool denotesSameElement(const ElementReference& other) const override;

    // The node, unless it is gone or was rebuilt since the handle was made.
    std::shared_ptr<FakeNode> node() const;
    // Absent for the system-wide element.
    std::optional<ProcessID> pid() const { return pid_; }

private:
    std::weak_ptr<FakeNode> node_;
    std::uint64_t identity_;
    std::optional<ProcessID> pid_;
};

} // namespace talkwren
