#pragma once

#include "platform/Pasteboard.h"

#include <set>
#include <string>
#include <vector>

namespace talkwren {

// A pasteboard with typed items and a change count that moves with every change, by the code under
// test or by the test acting as the user or another application.
class FakePasteboard final : public Pasteboard {
public:
    // The type setString() writes.
    static constexpr std::string_view plainTextType = "text/plain;charset=utf-8";

    // Whether setString() and writeItems() fail.
    bool failsToWrite = false;

    // The user (or another application) copies something.
    void copyAsUser(std::vector<PasteboardItem> items);
    void copyTextAsUser(std::string_view text);
    // Reading this type's data fails from now on, as for a promise another application cannot keep.
    void makeUnreadable(std::string type);

    const std::vector<PasteboardItem>& items() const { return items_; }
    // The first item's plain text; absent when there is none.
    std::optional<std::string> plainText() const;
    // The contents were written by setTransientString(), to be kept out of clipboard histories.
    bool holdsTransientText() const { return transient_; }

    std::int64_t changeCount() const override { return changeCount_; }
    // Answers at once.
    void readSnapshot(SnapshotHandler done) override;
    void clear() override;
    bool setString(std::string_view text) override;
    bool setTransientString(std::string_view text) override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;

private:
    void replaceItems(std::vector<PasteboardItem> items);

    std::vector<PasteboardItem> items_;
    std::int64_t changeCount_ = 0;
    bool transient_ = false;
    std::set<std::string, std::less<>> unreadableTypes_;
};

} // namespace talkwren
