#pragma once

#include "platform/PlatformServices.h"
#include "platform/ProcessID.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// How a paste ended: the paste key press was posted (or the draft inserted without one), or why
// nothing was.
struct PasteResult {
    bool posted = false;
    // Why nothing was posted, for the session log; empty when posted.
    std::string refusal;
    // Posted as one paste key press with the draft on the pasteboard, rather than put into the
    // place over the accessibility interface.
    bool byPasteKey = false;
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
    // show a paste late). Ends without a call when the destination is destroyed first. Seeing the
    // last paste's draft in the place brings the user's pasteboard back at once (see paste()).
    void verifyOnArrival(std::string text, ArrivalHandler done);
    // Detaches any observation and its callbacks; safe to call again.
    virtual void stopObserving() = 0;

    using PasteDone = std::function<void(const PasteResult& result)>;

    // How long the user's held modifiers may delay a paste, and how often they are looked at.
    static constexpr double modifierReleaseWait = 0.5;
    static constexpr double modifierPollInterval = 0.01;
    // How long after the key press the captured application may still fetch the draft from the
    // pasteboard. Any program may read the draft (a clipboard manager does at once), so no read
    // tells that the pasting application has fetched it; only the draft showing in the place does.
    // Firefox shows a paste 1.3 to 1.5 s after the key press on the test machine; a place whose
    // text cannot be read gets the user's contents back after this bound.
    static constexpr double fetchBound = 3.0;
    // How long after the key press the draft stays on the pasteboard at least, even when the place
    // shows it sooner. Clipboard managers read a new clipboard one format after another; one that
    // is still reading when the user's contents come back files the draft without its transient
    // mark, which CopyQ did on a busy machine with a restore a quarter second after the key press.
    static constexpr double leastDraftTime = 1.0;

    // The guarded paste: waits, without blocking, until the user holds no modifier (which would
    // turn the paste key press into another) and until the pasteboard has been read, then puts the
    // draft on the pasteboard and posts one paste key press to the captured process, checking
    // before each step that the place still matches, that the window that had the keyboard at
    // capture still has it, that the user pressed no key or mouse button since the paste began,
    // that no other program holds the keyboard, and that nobody else wrote to the pasteboard
    // meanwhile. The last check comes after the waits, right before the key press. `done` is
    // called once, possibly before paste() returns: posted means the key press was posted (not
    // that the text arrived; that is for verify). Otherwise nothing was posted and the user's
    // pasteboard is as it was; a pasteboard that cannot be read is never replaced. The user's
    // contents come back in one change once verifyOnArrival() sees the draft in the place, but not
    // before `leastDraftTime`, or at the latest `fetchBound` after the key press, unless something
    // newer was put on the pasteboard by then. Never presses any other key. A destination destroyed during a wait ends
    // the paste without a call; nothing was touched.
    //
    // Where the platform inserts over the accessibility interface (Insertion::accessibility) the
    // draft goes into the captured place itself, only while the place still matches, with no key
    // press, no wait and no pasteboard, and `done` is called before paste() returns. Only where the
    // place refuses it, is still exactly as captured afterwards and the key poster may post does the
    // guarded paste above follow, with all its waits and checks: one attempt either way, never an
    // insertion and a key press.
    void paste(std::string_view text, PasteDone done);

protected:
    // Notes which window of the process has the keyboard now, at capture.
    PasteDestination(PlatformServices services, ProcessID pid);

    const PlatformServices& services() const { return services_; }
    // verifyOnArrival() without the restore.
    virtual void awaitArrival(std::string text, ArrivalHandler done) { done(verify(text)); }
    // Puts the draft into the captured place without a key press; answers why not, empty when it
    // did. A place that takes drafts only through the paste key press refuses. A refusal may leave
    // the place changed (a toolkit that took part of it): the caller looks before anything else.
    virtual std::string_view insertInPlace(std::string_view text);

private:
    struct PendingRestore;
    using PressWatch = std::shared_ptr<KeyPoster::PressWatch>;

    void insertOrPaste(std::string_view text, PasteDone done);
    void pasteWithKey(std::string text, PasteDone done);
    void pasteOnceModifiersAreLetGo(std::string text, double deadline, PressWatch presses, PasteDone done);
    void pasteOnceClipboardIsRead(std::string text, PressWatch presses, PasteDone done);
    PasteResult pasteNow(std::string_view text, KeyPoster::PressWatch& presses, std::int64_t userChangeCount,
                         std::optional<std::vector<PasteboardItem>> snapshot);
    // Why the draft must not go in now; empty when it may.
    std::string_view refusalNow(KeyPoster::PressWatch& presses) const;
    void restoreWhenFetched(std::int64_t draftChangeCount, std::vector<PasteboardItem> snapshot);

    PlatformServices services_;
    // The window that had the keyboard at capture; absent when no window of the process had it.
    std::optional<std::uint32_t> keyWindow_;
    // The user's contents waiting to come back after the last posted paste; shared with the bound's
    // task, since it may outlive this destination.
    std::shared_ptr<PendingRestore> pendingRestore_;
    // Expires with the destination, ending a paste that still waits.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace talkwren
