#pragma once

#include "platform/Accessibility.h"
#include "platform/Background.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace talkwren {

// Whether Talkwren can really read fields on this desktop, proven the hard way: it looks for a
// text its own window is showing through the desktop's accessibility interface, exactly as it
// looks at the programs it pastes into. A switch that is on but serves nothing (no accessibility
// bus, a toolkit that publishes nothing) fails the proof.
//
// Until the first answer the interface is taken at its word, so a working desktop shows no
// flicker; a failed search is repeated a little later while the user may be switching support on;
// a proof holds once made.
class AccessibilityProof {
public:
    static constexpr double retryInterval = 2.0;

    AccessibilityProof(std::shared_ptr<Accessibility> accessibility, std::shared_ptr<MainThread> mainThread,
                       std::function<void()> answered);

    // Starts a search for `shownText` (a text of the caller's own window that is on screen now)
    // when the interface is up and no search runs, has succeeded or has just failed.
    void check(const std::string& shownText);
    // The interface is up and, as far as known, serves this program's own windows.
    bool holds() const;
    // A search has found the text.
    bool proven() const { return found_ == true; }

private:
    void answer(bool found);

    std::shared_ptr<Accessibility> accessibility_;
    std::shared_ptr<MainThread> mainThread_;
    std::function<void()> answered_;
    std::optional<bool> found_;
    bool searching_ = false;
    double lastSearch_ = 0;
    // Answers that arrive after the proof is gone are dropped.
    Lifetime lifetime_;
};

} // namespace talkwren
