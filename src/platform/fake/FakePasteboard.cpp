#include "platform/fake/FakePasteboard.h"

#include <utility>

namespace talkwren {

namespace {

PasteboardItem plainTextItem(std::string_view text) {
    return PasteboardItem{{{std::string(FakePasteboard::plainTextType), std::string(text)}}};
}

} // namespace

void FakePasteboard::copyAsUser(std::vector<PasteboardItem> items) { replaceItems(std::move(items)); }

void FakePasteboard::copyTextAsUser(std::string_view text) { replaceItems({plainTextItem(text)}); }

void FakePasteboard::makeUnreadable(std::string type) { unreadableTypes_.insert(std::move(type)); }

std::optional<std::string> FakePasteboard::plainText() const {
    if (items_.empty()) return std::nullopt;
    for (const auto& representation : items_.front().representations) {
        if (representation.type == plainTextType) return representation.data;
    }
    return std::nullopt;
}

void FakePasteboard::readSnapshot(SnapshotHandler done) {
    for (const PasteboardItem& item : items_) {
        for (const auto& representation : item.representations) {
            if (unreadableTypes_.contains(representation.type)) {
                done(std::nullopt);
                return;
            }
        }
    }
    done(items_);
}

void FakePasteboard::clear() { replaceItems({}); }

bool FakePasteboard::setString(std::string_view text) {
    if (failsToWrite) return false;
    replaceItems({plainTextItem(text)});
    return true;
}

bool FakePasteboard::setTransientString(std::string_view text) {
    const bool written = setString(text);
    transient_ = written;
    return written;
}

bool FakePasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    if (failsToWrite) return false;
    replaceItems(items);
    return true;
}

void FakePasteboard::replaceItems(std::vector<PasteboardItem> items) {
    items_ = std::move(items);
    transient_ = false;
    ++changeCount_;
}

} // namespace talkwren
