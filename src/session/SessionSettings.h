#pragma once

#include "core/APIProvider.h"
#include "core/Defaults.h"
#include "core/DraftingPreferences.h"
#include "core/OpenAIConfiguration.h"

namespace talkwren {

// The settings a recording and its run are made with, read from the user defaults each time they
// are asked for, as the settings pages store them the moment the user changes them.
class SessionSettings {
public:
    explicit SessionSettings(Defaults& defaults) : defaults_(&defaults) {}

    // The chosen provider; OpenAI when none or an unknown one is stored.
    APIProvider provider() const;
    // The chosen provider's models, with its defaults where none is stored, the OpenAI
    // organization and project, and the user's own server.
    OpenAIConfiguration configuration() const;
    // Who receives the recording, as the data-handling note names it: the chosen provider, or the
    // user's own server by its address.
    std::string dataReceiver() const;
    // Whether highlighted text goes with the dictation; true unless false is stored.
    bool includeHighlightedText() const;
    // The drafting styles; the defaults when none or unreadable ones are stored.
    DraftingPreferences draftingPreferences() const;

private:
    Defaults* defaults_;
};

} // namespace talkwren
