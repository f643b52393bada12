/*
 * Turns a snapshot of facts into what one guide page says and offers, without touching a widget or
 * service. SetupPage::decide() picks a builder by step, and each builder starts from a blank
 * SetupPage, so a field it leaves alone means no action, no picture or a disabled next button. The
 * shortcut step branches again, passing its half-filled page on to a more specific builder.
 * SetupPage::isDone() reads the same facts but is a separate question from nextEnabled: a step can
 * be passable without being done. Nothing is kept between calls, so repeated refreshes are
 * harmless.
 */
#include "ui/setup/SetupPage.h"

namespace talkwren {

namespace {

// toStdString() encodes as UTF-8, so the curly quotes and ellipses in the texts survive; going
// back to a QString takes fromStdString(), which expects UTF-8 too.
std::string text(const QString& translated) { return translated.toStdString(); }

SetupPage microphonePage(const SetupFacts& facts) {
    SetupPage page;
    page.title = text(SetupPage::tr("Record your voice"));
    page.detail = text(SetupPage::tr("Allow Talkwren to record your voice. Linux asks no permission for the "
                                     "microphone: Talkwren records the input chosen in your sound settings."));
    if (facts.microphone == MicrophoneAuthorization::authorized) {
        page.state = text(SetupPage::tr("Microphone allowed"));
        page.nextEnabled = true;
        return page;
    }
    // nextEnabled keeps its default of false here, so the guide cannot move on until the
    // microphone is authorized.
    page.state = text(SetupPage::tr("Microphone access needed"));
    // Only an undecided permission can still be asked for; every other value that is not
    // authorized leads to the settings instead.
    page.action = text(facts.microphone == MicrophoneAuthorization::notDetermined
                           ? SetupPage::tr("Allow microphone")
                           : SetupPage::tr("Open microphone settings\u2026"));
    page.actionIsPrimary = true;
    return page;
}

SetupPage accessibilityPage(const SetupFacts& facts) {
    SetupPage page;
    page.title = text(SetupPage::tr("Insert your drafts"));
    page.detail =
        text(SetupPage::tr("Give Talkwren access to insert your draft into the field where you\u2019re typing."));
    // Set before the permission is looked at: accessibility may be skipped, and only a busy
    // practice recording holds the user here.
    page.nextEnabled = !facts.busy;
    if (facts.accessibilityOn) {
        page.state = text(SetupPage::tr("Accessibility allowed"));
        return page;
    }
    page.state = text(SetupPage::tr("Turn on the desktop\u2019s accessibility support, then Talkwren can find the "
                                    "field you are typing in."));
    page.action = text(SetupPage::tr("Open Accessibility"));
    page.actionIsPrimary = true;
    return page;
}

// Where no program hears a held key, a key of the desktop's own runs the toggle command: the guide
// adds one where the desktop takes it, and otherwise says where to bind it.
SetupPage toggleShortcutPage(SetupPage page, const SetupFacts& facts) {
    page.detail = text(SetupPage::tr("Let Talkwren detect your shortcut and start dictation anywhere."));
    // These are the defaults for the three cases below: an existing shortcut only demotes the
    // button, a desktop that can add one only renames it, and the last case keeps both.
    page.action = text(SetupPage::tr("Open Keyboard Settings"));
    page.actionIsPrimary = true;
    page.illustratedKeys = facts.toggleShortcutKeys;
    // Existing keys win over canAddToggleShortcut, so a second shortcut is not offered. With keys
    // "Super+D" the state opens "Super+D runs talkwren --toggle" and the picture shows the same
    // keys.
    if (!facts.toggleShortcutKeys.empty()) {
        page.state = text(SetupPage::tr("%1 runs talkwren --toggle: press it once to record and again to draft. "
                                        "Change the keys in your desktop\u2019s keyboard settings.")
                              .arg(QString::fromStdString(facts.toggleShortcutKeys)));
        page.actionIsPrimary = false;
    } else if (facts.canAddToggleShortcut) {
        page.state = text(SetupPage::tr("This desktop lets no program hear a held key in a Wayland session, so "
                                        "holding a key to record is not possible here. Add a shortcut of the "
                                        "desktop\u2019s own that runs talkwren --toggle: press it once to record and "
                                        "again to draft."));
        page.action = text(SetupPage::tr("Add Shortcut"));
    } else {
        page.state = text(SetupPage::tr("In a Wayland session Talkwren cannot hear a held key: bind the command "
                                        "talkwren --toggle to a key in your desktop\u2019s keyboard settings, or log "
                                        "in with an X11 (Xorg) session. Setup resumes here."));
    }
    return page;
}

// Where the desktop holds keys with modifiers only, the user presses the new shortcut in the guide.
SetupPage keyShortcutPage(SetupPage page, const SetupFacts& facts) {
    page.detail = facts.keyShortcutNeeded;
    page.actionIsPrimary = true;
    // During a capture the action stays empty, so the page offers no second start while it waits
    // for the keys.
    if (facts.capturingShortcut) {
        page.state = facts.statusLine;
        return page;
    }
    page.state = text(SetupPage::tr("Choose Shortcut, then press the keys you want to hold."));
    page.action = text(SetupPage::tr("Choose Shortcut"));
    return page;
}

// X11 shares the session's keys with every program; a Wayland session shares none.
SetupPage shortcutPage(const SetupFacts& facts) {
    SetupPage page;
    page.title = text(SetupPage::tr("Check that your dictation shortcut reaches Talkwren."));
    // Title and nextEnabled are set before the branches because the moved page carries them into
    // both special cases.
    page.nextEnabled = !facts.busy;
    // The order matters: a reason in keyShortcutNeeded counts only once keys can be heard at all.
    if (!facts.keyEventsAllowed) return toggleShortcutPage(std::move(page), facts);
    if (!facts.keyShortcutNeeded.empty()) return keyShortcutPage(std::move(page), facts);
    page.illustratedKeys = facts.shortcutTitle;
    const QString title = QString::fromStdString(facts.shortcutTitle);
    page.detail = text(SetupPage::tr("Hold %1 to record and release to draft. Keep Right Ctrl free of other shortcuts "
                                     "in your desktop\u2019s keyboard settings.")
                           .arg(title));
    page.state = facts.shortcutStatus;
    // Proof that the shortcut reaches Talkwren, where the system has no permission to show.
    if (facts.shortcutActive) {
        // With the title "Right Ctrl" the status line gains "· Press Right Ctrl to try it." and,
        // after a press, "· Right Ctrl reached Talkwren." The press is feedback only; nextEnabled
        // does not wait for it.
        page.state += " \u00b7 " + text(facts.shortcutSeen ? SetupPage::tr("%1 reached Talkwren.").arg(title)
                                                           : SetupPage::tr("Press %1 to try it.").arg(title));
    }
    if (!facts.shortcutActive) page.action = text(SetupPage::tr("Enable shortcut"));
    return page;
}

SetupPage providerPage(const SetupFacts& facts) {
    SetupPage page;
    page.title = text(SetupPage::tr("Connect your provider"));
    // dataHandling arrives already translated, so it is joined as it is and only the keyring
    // sentence goes through tr().
    page.detail = text(QString::fromStdString(facts.dataHandling) + QLatin1Char(' ') +
                       SetupPage::tr("Your key is stored in your desktop\u2019s keyring."));
    page.state = facts.keyMessage;
    // A saved key is not enough while a key entry is open: keySaved and keyEntryOpen both true
    // still give false, so the entry must be closed first.
    page.nextEnabled = facts.keySaved && !facts.keyEntryOpen;
    return page;
}

SetupPage practicePage(const SetupFacts& facts) {
    SetupPage page;
    page.title = text(SetupPage::tr("Your first prompt"));
    page.detail =
        text(SetupPage::tr("Try a recording now, or finish setup and open Talkwren from its icon in the tray. To "
                           "practice, choose Record and say \u201cHelp me plan a weekend trip by "
                           "train.\u201d"));
    // Once there is a draft, the note about Saved drafts takes the place of the status line.
    page.state = facts.hasDraft ? text(SetupPage::tr("Your prompt is also in Saved drafts.")) : facts.statusLine;
    // While it records, ending the recording is what the page is for.
    page.actionIsPrimary = facts.recording;
    // Recording is tested before hasDraft, so a second attempt with an earlier draft still present
    // reads "Stop and draft", not "Record again".
    page.action = text(facts.recording  ? SetupPage::tr("Stop and draft")
                       : facts.hasDraft ? SetupPage::tr("Record again")
                                        : SetupPage::tr("Record"));
    // busy also covers drafting, so next stays disabled after the recording has stopped, until the
    // draft is finished.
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
    // Reached only by a value outside the cases above; the blank page has no action and a disabled
    // next button.
    return {};
}

bool SetupPage::isDone(SetupStep step, const SetupFacts& facts) {
    switch (step) {
    case SetupStep::microphone: return facts.microphone == MicrophoneAuthorization::authorized;
    case SetupStep::accessibility: return facts.accessibilityOn;
    case SetupStep::shortcut:
        // Either route counts: a shortcut that can be heard and needs no replacement, or toggle
        // keys bound in the desktop. With keyEventsAllowed false and keys "Super+D" the step is
        // done; with keys heard, a replacement needed and no toggle keys it is not. Neither
        // shortcutActive nor shortcutSeen is consulted.
        return (facts.keyEventsAllowed && facts.keyShortcutNeeded.empty()) || !facts.toggleShortcutKeys.empty();
    case SetupStep::provider: return facts.keySaved;
    case SetupStep::practice: return false;
    }
    return false;
}

} // namespace talkwren
