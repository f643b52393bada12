#include "FuzzStoredForm.h"

#include "core/DraftStore.h"
#include "core/Unicode.h"

namespace {

using talkwren::DraftStore;

// An earlier version's single draft (stored::pendingDraft): any text becomes the first draft and
// survives the store's own form unchanged.
void migratePendingDraft(std::string_view text) {
    if (!talkwren::unicode::isValidUtf8(text)) return; // the settings store hands out text only
    DraftStore store;
    store.append(std::string(text), std::nullopt, false, std::nullopt);
    const DraftStore reread = DraftStore::decode(store.encode());
    if (reread.items().size() != 1 || reread.items().front().text != text) std::abort();
}

} // namespace

// The first byte picks the stored drafts or an earlier version's single draft.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 1) {
        migratePendingDraft(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    return fuzzStoredForm(
        data + 1, size - 1, [](std::string_view stored) { return DraftStore::decode(stored); },
        [](const DraftStore& store) { return store.encode(); });
}
