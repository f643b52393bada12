/*
 * Loads, arms, pauses and replaces the dictation shortcut. armShortcut() checks the conditions and
 * reads the API key in the background; keyRead() takes the answer and starts the monitor, whose
 * callbacks then start and end recordings. A capture pauses monitoring first, then either applies
 * the pressed shortcut or puts back the earlier paused state. keyLoadID_ ties an answer to the
 * read that asked for it, and the stored pause keeps both arming steps from going ahead.
 */
#include "session/DiagnosticApp.h"

#include "core/Translatable.h"

#include "platform/Background.h"

#include "core/DescribedError.h"
#include "services/APIKeyStore.h"

namespace talkwren {

namespace {
constexpr std::int64_t escapeKeyCode = 53;
// Shift, Control, Option and Command as a captured key event carries them.
constexpr std::uint64_t capturedModifierMask = 0x1e0000;
constexpr double rearmDelay = 1.0;
} // namespace

// With nothing stored the monitor keeps the shortcut it already has; an entry that cannot be
// decoded gives Fn. The title is shown in either case.
void DiagnosticApp::loadStoredShortcut() {
    if (const std::optional<std::string> encoded = defaults_->read(stored::shortcut)) {
        try {
            monitor_.shortcut = Shortcut::decode(*encoded);
        } catch (const DecodingError&) {
            monitor_.shortcut = Shortcut::fn;
        }
    }
    view_->showShortcutTitle(shownTitle(monitor_.shortcut));
}

void DiagnosticApp::configureMonitor() {
    // Logged by the key's own name ("Right Ctrl down"), as the user knows it.
    monitor_.onPress = [this] {
        log(shownTitle(monitor_.shortcut) + " down");
        startRecording(false);
    };
    monitor_.onRelease = [this] {
        log(shownTitle(monitor_.shortcut) + " up");
        shortcutReleased();
    };
    monitor_.onInterference = [this](const std::string& reason) { interfere(reason); };
    monitor_.onFailure = [this](const std::string& reason) {
        cancel(reason);
        // Cleared so that keyRead() does not take the failed monitor for a running one and skip
        // its restart.
        monitorEnabled_ = false;
        status({SessionStatus::Kind::problem, reason});
        // The delay keeps a monitor that fails right after starting from rearming in a tight loop.
        // If the user pauses in the meantime, armShortcut() returns without doing anything.
        mainThread().runAfter(rearmDelay, guarded([this] { armShortcut(); }));
    };
}

void DiagnosticApp::armShortcut() {
    // One read at a time: a call during a pending read changes nothing, as keyRead() finishes the
    // arming for both.
    if (isPaused() || keyLoadID_) return;
    const bool limited = showSessionLimitation();
    if (services_.microphoneAccess->status() != MicrophoneAuthorization::authorized) {
        status({SessionStatus::Kind::setupNeeded, QT_TRANSLATE_NOOP("talkwren::Message", "Setup needed"),
                QT_TRANSLATE_NOOP("talkwren::Message", "allow microphone access in Settings"),
                SessionStatus::Missing::permissionOrShortcut});
        return;
    }
    const Uuid readID = Uuid::random();
    keyLoadID_ = readID;
    // A recording in progress keeps its own status line.
    if (!recording_ && !limited)
        status({SessionStatus::Kind::waiting, QT_TRANSLATE_NOOP("talkwren::Message", "Unlocking saved API key\u2026")});
    runInBackground<std::optional<std::string>>(
        services_.mainThread, {.lane = Lane::quick, .owner = alive_},
        [store = APIKeyStore(services_.secretStore, settings_.provider())](std::stop_token) {
            return store.requestKey();
        },
        [this, readID](Outcome<std::optional<std::string>> outcome) {
            // A failed read and a successful read that found no key stay apart, because keyRead()
            // asks the user for different things. The value is taken only on success.
            const bool failed = !outcome.succeeded();
            keyRead(readID, failed, failed ? std::nullopt : std::move(outcome.value()));
        });
}

// No tap is started where it could hear nothing: the user is told why and what to do instead. The key
// is read all the same, as the toggle command records there.
bool DiagnosticApp::showSessionLimitation() {
    const std::optional<SessionLimitation> limitation = services_.eventTap->sessionLimitation();
    if (!limitation) return false;
    const SessionStatus limited = readyStatus();
    // Arming comes here twice, before the key read and after it. Comparing with the current status
    // keeps the same explanation from being logged again the second time.
    if (status_ != limited) log(limitation->explanation);
    if (!recording_) status(limited);
    return true;
}

void DiagnosticApp::keyRead(const Uuid& readID, bool failed, std::optional<std::string> key) {
    // An answer whose token is no longer the current one is dropped without touching any state.
    if (keyLoadID_ != readID) return;
    // Cleared before the early returns below; otherwise armShortcut() would see a read still
    // pending and never start another.
    keyLoadID_.reset();
    if (isPaused()) return;
    if (failed) {
        // A key from an earlier read must not stay in use once the store refuses to give it.
        cachedKey_.reset();
        status({SessionStatus::Kind::setupNeeded, QT_TRANSLATE_NOOP("talkwren::Message", "Keychain access needed"),
                QT_TRANSLATE_NOOP("talkwren::Message", "open API Settings"), SessionStatus::Missing::apiKey});
        return;
    }
    cachedKey_ = std::move(key);
    if (!cachedKey_) {
        status({SessionStatus::Kind::setupNeeded, QT_TRANSLATE_NOOP("talkwren::Message", "Setup needed"),
                QT_TRANSLATE_NOOP("talkwren::Message", "add a project key in API Settings"),
                SessionStatus::Missing::apiKey});
        return;
    }
    if (showSessionLimitation()) return;
    // A running monitor already watches the current shortcut (changing it stops the monitor first);
    // restarting it would forget a hold in progress and so lose its release.
    if (monitorEnabled_ && monitor_.isStarted()) {
        if (!recording_) status(readyStatus());
        return;
    }
    // When the start fails, the most specific reason is shown first: the shortcut is held by
    // another program, then a refusal from the event tap, and only then the general request for
    // keyboard monitoring.
    monitorEnabled_ = monitor_.start();
    if (monitorEnabled_) {
        status(readyStatus());
        log("Shortcut monitoring active.");
    } else if (monitor_.shortcutTaken()) {
        const std::string title = shownTitle(monitor_.shortcut);
        status({SessionStatus::Kind::setupNeeded, QT_TRANSLATE_NOOP("talkwren::Message", "Shortcut unavailable"),
                Message(QT_TRANSLATE_NOOP("talkwren::Message",
                                          "%1 is taken by another program; choose another in Settings"),
                        {title}),
                SessionStatus::Missing::permissionOrShortcut});
        log("Shortcut monitoring unavailable: another program holds " + title + ".");
    } else if (const std::optional<Message> refusal = services_.eventTap->shortcutRefusal()) {
        status({SessionStatus::Kind::setupNeeded, QT_TRANSLATE_NOOP("talkwren::Message", "Shortcut unavailable"),
                *refusal, SessionStatus::Missing::permissionOrShortcut});
        log("Shortcut monitoring unavailable: " + refusal->english() + ".");
    } else {
        status({SessionStatus::Kind::setupNeeded, QT_TRANSLATE_NOOP("talkwren::Message", "Setup needed"),
                QT_TRANSLATE_NOOP("talkwren::Message", "allow keyboard monitoring in Settings"),
                SessionStatus::Missing::permissionOrShortcut});
        log("Shortcut monitoring unavailable.");
    }
}

// Stores the pause first, then cancels and stops the monitor. A key read still under way may
// finish later, but keyRead() drops its key while the pause lasts. The cached key goes too, and
// the next arming reads it again.
void DiagnosticApp::pauseMonitoring() {
    defaults_->write(stored::shortcutPaused, true);
    cancel(QT_TRANSLATE_NOOP("talkwren::Message", "Shortcut paused"));
    monitor_.stop();
    monitorEnabled_ = false;
    cachedKey_.reset();
    status(pausedStatus());
}

void DiagnosticApp::enableMonitoring() {
    // Arming during a capture could start a recording with the very keys the user is pressing to
    // choose a shortcut.
    if (shortcutCapture_) return;
    defaults_->write(stored::shortcutPaused, false);
    armShortcut();
}

void DiagnosticApp::captureShortcut() {
    if (shortcutCapture_) return;
    // Must be read before pauseMonitoring(), which stores a pause of its own; afterwards the
    // user's own pause could not be told from it.
    wasShortcutPaused_ = isPaused();
    pauseMonitoring();
    shortcutCapture_ = true;
    view_->beginShortcutCapture();
    status({SessionStatus::Kind::capturingShortcut,
            QT_TRANSLATE_NOOP("talkwren::Message", "Press a key combination in this window"),
            QT_TRANSLATE_NOOP("talkwren::Message", "Escape cancels")});
}

// Returns true when the press was used up by the capture. One press ends it, whether it is Escape
// or a new shortcut.
bool DiagnosticApp::shortcutCaptureKeyDown(std::int64_t keyCode, std::uint64_t modifierFlags,
                                           std::optional<std::string_view> charactersIgnoringModifiers,
                                           bool inSettingsWindow) {
    if (!shortcutCapture_ || !inSettingsWindow) return false;
    // Ended before the shortcut is applied, as applyShortcut() does not arm while a capture runs.
    endShortcutCapture();
    if (keyCode == escapeKeyCode) {
        resumeOrStayPaused();
    } else {
        // The mask drops other flag bits so that they do not become part of the shortcut: 0x120100
        // becomes 0x120000.
        applyShortcut(Shortcut::captured(keyCode, modifierFlags & capturedModifierMask, charactersIgnoringModifiers));
    }
    return true;
}

// The settings window's key presses reach the capture in the stored codes, through the backend's own
// key table.
std::string DiagnosticApp::captureKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers,
                                           std::optional<std::string_view> charactersIgnoringModifiers) {
    const OwnKeyPress press = services_.eventTap->ownKeyPress(nativeKeyCode, nativeModifiers);
    // A press without an event leaves the capture running, so the user can read the refusal and
    // try another key.
    if (!press.event) return press.refusal;
    shortcutCaptureKeyDown(press.event->keyCode, press.event->flags, charactersIgnoringModifiers, true);
    return {};
}

void DiagnosticApp::endShortcutCapture() {
    if (!shortcutCapture_) return;
    shortcutCapture_ = false;
    view_->endShortcutCapture();
}

void DiagnosticApp::resumeOrStayPaused() {
    // Lifts only the pause that the capture itself made. This matters when a capture is cancelled;
    // choosing a shortcut lifts the pause even if the user had set it.
    if (wasShortcutPaused_) {
        status(pausedStatus());
        return;
    }
    defaults_->write(stored::shortcutPaused, false);
    armShortcut();
}

void DiagnosticApp::applyShortcut(const Shortcut& shortcut) {
    // The monitor is stopped before its shortcut changes, so keyRead() later starts it with the
    // new one instead of finding it already running.
    pauseMonitoring();
    monitor_.shortcut = shortcut;
    try {
        defaults_->write(stored::shortcut, shortcut.encode());
    } catch (const std::exception&) {
        // The old entry is removed so that the next start does not bring back a shortcut the user
        // replaced; the new one still holds for this run.
        defaults_->remove(stored::shortcut);
    }
    view_->showShortcutTitle(shownTitle(shortcut));
    log("Shortcut set to " + shownTitle(shortcut) + ".");
    if (!shortcutCapture_) {
        defaults_->write(stored::shortcutPaused, false);
        armShortcut();
    }
}

void DiagnosticApp::useFn() {
    // Does nothing when no capture runs; when one does, it must end first or the new shortcut
    // would stay unarmed.
    endShortcutCapture();
    applyShortcut(Shortcut::fn);
}

// Closing the window in the middle of a capture counts as Escape, since no further key press could
// end it there.
void DiagnosticApp::settingsWindowWillClose() {
    if (!shortcutCapture_) return;
    endShortcutCapture();
    resumeOrStayPaused();
}

} // namespace talkwren
