#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// One item on the pasteboard: the same content in each type it is offered as.
struct PasteboardItem {
    struct Representation {
        // The platform's name of the type (a uniform type identifier on macOS, a MIME type on Linux).
        std::string type;
        // The content's bytes in that type.
        std::string data;

        bool operator==(const Representation&) const = default;
    };

    // In the order the item lists its types.
    std::vector<Representation> representations;

    bool operator==(const PasteboardItem&) const = default;
};

// The general pasteboard (the clipboard). Main thread only.
//
// Linux: the CLIPBOARD selection, which holds one item; readSnapshot() answers at most one and
// writeItems() offers the first item's representations. The X selection bookkeeping targets
// (TARGETS, MULTIPLE, TIMESTAMP, SAVE_TARGETS) are not types of an item.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Changes whenever the contents change, by this program or another; only compare it for
    // equality with an earlier reading.
    virtual std::int64_t changeCount() const = 0;

    using SnapshotHandler = std::function<void(std::optional<std::vector<PasteboardItem>> items)>;
    // Reads every item with the data of every type it lists, without blocking the main thread, and
    // hands them to `done` on the main thread, possibly before readSnapshot() returns. Absent when
    // any type's data cannot be read, or when the program that holds the contents does not give
    // them within the backend's bound (well under a second: it may hang). An empty pasteboard gives
    // no items.
    virtual void readSnapshot(SnapshotHandler done) = 0;

    // Empties the pasteboard.
    virtual void clear() = 0;
    // Replaces the contents with one item of plain text (UTF-8); answers whether it was written.
    virtual bool setString(std::string_view text) = 0;
    // The same for text that is there only for a moment, such as a draft on its way into a field:
    // clipboard managers are asked not to keep it in their history.
    virtual bool setTransientString(std::string_view text) = 0;
    // Replaces the contents with these items, as readSnapshot() gave them, in one change (no
    // items: empties it); answers whether they were written.
    virtual bool writeItems(const std::vector<PasteboardItem>& items) = 0;
};

} // namespace talkwren
