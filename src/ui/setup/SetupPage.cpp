#include "ui/setup/SetupPage.h"

#include "platform/PlatformTexts.h"

namespace talkwren {

namespace {

SetupPage microphonePage(const SetupFacts& facts) {
    SetupPage page;
    page.title = "Record your voice";
    page.detail = platformText("Allow Talkwren to record your voice. You can change this in System Settings \u2192 "
                               "Privacy & Security \u2192 Microphone.");
    if (facts.microphone == MicrophoneAuthorization::authorized) {
        page.state = "Microphone allowed";
        page.nextEnabled = true;
        return page;
    }
    page.state = "Microphone access needed";
    page.action = facts.microphone == MicrophoneAuthorization::notDetermined ? "Allow microphone"
                                                                             : "Open microphone settings\u2026";
    page.actionIsPrimary = true;
    return page;
}

SetupPage accessibilityPage(const SetupFacts& facts) {
    SetupPage page;
    page.title = "Insert your drafts";
    page.detail = "Give Talkwren access to insert your draft into the field where you\u2019re typing.";
    page.nextEnabled = !facts.busy;
    if (facts.accessibilityOn) {
        page.state = "Accessibility allowed";
        return page;
    }
    page.state = platformText("Drag Talkwren from the floating helper into " + facts.accessibilityPaneName +
                              ", then switch it on.");
    page.action = "Open Accessibility";
    page.actionIsPrimary = true;
    return page;
}

SetupPage shortcutPage(const SetupFacts& facts) {
    SetupPage page;
    page.title = "Allow input monitoring for the dictation shortcut.";
    page.nextEnabled = !facts.busy;
    if (!facts.keyEventsAllowed) {
        page.detail = "Let Talkwren detect your shortcut and start dictation anywhere.";
        page.state = platformText("If macOS asks, choose Quit & Reopen. Setup resumes here.");
        page.action = "Open Input Monitoring";
        page.actionIsPrimary = true;
        return page;
    }
    page.detail = "Hold " + facts.shortcutTitle + " to record and release to draft. " +
                  platformText("For Fn / Globe, set its keyboard action to Do Nothing.");
    page.state = platformText("Input Monitoring allowed.") + " " + facts.shortcutStatus;
    // Proof that the shortcut reaches Talkwren, where the system has no permission to show.
    if (facts.shortcutActive) {
        page.state += facts.shortcutSeen ? " \u00b7 " + facts.shortcutTitle + " reached Talkwren."
                                         : " \u00b7 Press " + facts.shortcutTitle + " to try it.";
    }
    if (!facts.shortcutActive) page.action = "Enable shortcut";
    return page;
}

SetupPage providerPage(const SetupFacts& facts) {
    SetupPage page;
    page.title = "Connect your provider";
    page.detail = facts.dataHandling + platformText(" Your key is stored in this Mac\u2019s Keychain.");
    page.state = facts.keyMessage;
    page.nextEnabled = facts.keySaved && !facts.keyEntryOpen;
    return page;
}

SetupPage practicePage(const SetupFacts& facts) {
    SetupPage page;
    page.title = "Your first prompt";
    page.detail = platformText("Try a recording now, or finish setup and open Talkwren from TW in the menu bar. To "
                               "practice, choose Record and say \u201cHelp me plan a weekend trip by train.\u201d");
    page.state = facts.hasDraft ? "Your prompt is also in Saved drafts." : facts.statusLine;
    page.action = facts.recording ? "Stop and draft" : facts.hasDraft ? "Record again" : "Record";
    page.nextEnabled = !facts.busy;
    return page;
}

} // namespace

SetupPage SetupPage::decide(SetupStep step, const SetupFacts& facts) {
    switch (step) {
    case SetupStep::microphone: return microphonePage(facts);
    case SetupStep::accessibility: return accessibilityPage(facts);
    case SetupStep::shortcut: return shortcutPage(facts);
    case SetupStep::provider: return providerPage(facts);
    case SetupStep::practice: return practicePage(facts);
    }
    return {};
}

bool SetupPage::isDone(SetupStep step, const SetupFacts& facts) {
    switch (step) {
    case SetupStep::microphone: return facts.microphone == MicrophoneAuthorization::authorized;
    case SetupStep::accessibility: return facts.accessibilityOn;
    case SetupStep::shortcut: return facts.keyEventsAllowed;
    case SetupStep::provider: return facts.keySaved;
    case SetupStep::practice: return false;
    }
    return false;
}

} // namespace talkwren
