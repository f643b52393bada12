#pragma once

#include "platform/PlatformServices.h"
#include "platform/ProcessID.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// How a paste ended: the paste key press was posted, or why nothing was.
struct PasteResult {
    bool posted = false;
    // Why nothing was posted, for the session log; empty when posted.
    std::string refusal;
};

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
    using ArrivalHandler = std::function<void(bool verified)>;
    // After a paste: calls `done` with whether the place holds the expected text, at once, or, where
    // the place can be watched, as soon as the text shows within a bound of its own (some programs
    // show a paste late). Ends without a call when the destination is destroyed first.
    virtual void verifyOnArrival(std::string text, ArrivalHandler done) { done(verify(text)); }
    // Detaches any observation and its callbacks; safe to call again.
    virtual void stopObserving() = 0;

    using PasteDone = std::function<void(const PasteResult& result)>;

    // How long the user's held modifiers may delay a paste, and how often they are looked at.
    static constexpr double modifierReleaseWait = 0.5;
    static constexpr double modifierPollInterval = 0.01;

    // The guarded paste: waits, without blocking, until the user holds no modifier (which would
    // turn the paste key press into another), then puts the draft on the pasteboard and posts one
    // paste key press to the captured process, checking before each step that the place still
    // matches, that no other program holds the keyboard, and that nobody else wrote to the
    // pasteboard meanwhile. The last check comes after the wait, right before the key press.
    // `done` is called once, possibly before paste() returns: posted means the key press was
    // posted (not that the text arrived; that is for verify). Otherwise nothing was posted and the
    // user's pasteboard is as it was. The user's contents come back 1.0 s after a posted paste,
    // unless something newer was put on the pasteboard by then. Never presses any other key.
    // A destination destroyed during the wait ends the paste without a call; nothing was touched.
    void paste(std::string_view text, PasteDone done);

protected:
    explicit PasteDestination(PlatformServices services);

    const PlatformServices& services() const { return services_; }

private:
    void pasteOnceModifiersAreLetGo(std::string text, double deadline, PasteDone done);
    PasteResult pasteNow(std::string_view text);
    // Why the draft must not go in now; empty when it may.
    std::string_view refusalNow() const;
    void restoreLater(std::int64_t draftChangeCount, std::vector<PasteboardItem> snapshot) const;

    PlatformServices services_;
    // Expires with the destination, ending a paste that still waits.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace talkwren
