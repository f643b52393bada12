#pragma once

#include "platform/PlatformServices.h"
#include "platform/ProcessID.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace talkwren {

// The place captured at the start of a recording, into which its draft may later be pasted once.
// Two kinds exist: Destination (a focused text element) and ChatWindowDestination (a chat
// application's window whose text element cannot be reached). Main thread only.
class PasteDestination {
public:
    PasteDestination(const PasteDestination&) = delete;
    PasteDestination& operator=(const PasteDestination&) = delete;
    virtual ~PasteDestination() = default;

    // The captured application's process.
    virtual ProcessID pid() const = 0;
    // The live focus is still exactly the captured place.
    virtual bool matches() const = 0;
    // After a paste: the place now holds the expected text.
    virtual bool verify(std::string_view text) const = 0;
    // Detaches any observation and its callbacks; safe to call again.
    virtual void stopObserving() = 0;

    // The guarded paste: puts the draft on the pasteboard and posts one paste key press to the
    // captured process, checking before each step that the place still matches and that nobody
    // else wrote to the pasteboard meanwhile. True means the key press was posted (not that the
    // text arrived; that is for verify). False means nothing was posted and the user's pasteboard
    // is as it was. The user's contents come back 1.0 s after a posted paste, unless something
    // newer was put on the pasteboard by then. Never presses any other key.
    bool paste(std::string_view text);

protected:
    explicit PasteDestination(PlatformServices services);

    const PlatformServices& services() const { return services_; }

private:
    void restoreLater(std::int64_t draftChangeCount, std::vector<PasteboardItem> snapshot) const;

    PlatformServices services_;
};

} // namespace talkwren
