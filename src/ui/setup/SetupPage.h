#pragma once

#include "platform/MicrophoneAccess.h"
#include "ui/setup/SetupStep.h"

#include <QCoreApplication>

#include <string>

namespace talkwren {

// What the guide knows when it decides a page: the permissions, the shortcut, the provider's key
// and the practice recording.
struct SetupFacts {
    MicrophoneAuthorization microphone = MicrophoneAuthorization::notDetermined;
    bool accessibilityOn = false;
    std::string accessibilityPaneName;
    bool keyEventsAllowed = false;
    // Where no key can be heard: whether the desktop takes a shortcut of its own that runs the
    // toggle command, and that shortcut's keys once it has one.
    bool canAddToggleShortcut = false;
    std::string toggleShortcutKeys;
    // Where the desktop cannot hold the modifier-only shortcut and it is the one chosen: why, translated.
    std::string keyShortcutNeeded;
    bool capturingShortcut = false;
    bool shortcutActive = false;
    // The shortcut was pressed while the guide was in front on its shortcut step.
    bool shortcutSeen = false;
    std::string shortcutTitle;
    // The settings window's shortcut status line.
    std::string shortcutStatus;
    // The provider's data-handling note, translated.
    std::string dataHandling;
    // The last key editor's error on the provider step.
    std::string keyMessage;
    bool keySaved = false;
    bool keyEntryOpen = false;
    bool hasDraft = false;
    bool recording = false;
    // The practice recording is recording or drafting.
    bool busy = false;
    std::string statusLine;
};

// One step's page: its texts, its action (empty: none), which of the action and the next button
// is the main one, and whether the guide may move on.
struct SetupPage {
    std::string title;
    std::string detail;
    std::string state;
    std::string action;
    // The keys the page's picture shows; empty: no picture.
    std::string illustratedKeys;
    bool actionIsPrimary = false;
    bool nextEnabled = false;

    static SetupPage decide(SetupStep step, const SetupFacts& facts);
    // Whether the step's permission or key is in place (the practice is never done).
    static bool isDone(SetupStep step, const SetupFacts& facts);

    Q_DECLARE_TR_FUNCTIONS(SetupPage)
};

} // namespace talkwren
