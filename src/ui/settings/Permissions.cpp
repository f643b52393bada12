/*
 * Reads the state of three permissions from the platform services, shows it in rows and answers
 * the clicks on their buttons. The make methods create the rows and remember them for refresh(),
 * which skips a row that has not been made. A click leads to a handler that requests access, opens
 * a settings pane through openPane(), or does both. If no pane opens, paneHelp() picks a text and
 * showHelp() displays it.
 */
#include "ui/settings/Permissions.h"

#include "ui/settings/PermissionRow.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace talkwren {

namespace {

// Where the desktop's settings cannot be opened: what to look for there instead.
struct PaneHelp {
    // Shown as the message's main text, with the explanation beneath it as the informative text.
    QString title;
    QString explanation;
};

// No desktop asks permission for keys: what hears the shortcut says where it is set up.
QString shortcutHelp(ShortcutService service) {
    switch (service) {
    case ShortcutService::displayServer:
        return Permissions::tr("Talkwren reads the recording shortcut from the X server, which allows it in every "
                               "X11 session: there is nothing to switch on.");
    case ShortcutService::compositorBindings:
        return Permissions::tr("Your compositor binds the recording shortcut for Talkwren while Talkwren runs: "
                               "there is nothing to switch on. A binding of your own on the same keys is back once "
                               "Talkwren has quit and the configuration is reloaded.");
    case ShortcutService::desktopShortcuts:
        return Permissions::tr("Your desktop binds the recording shortcut for Talkwren through its global "
                               "shortcuts service: there is nothing to switch on. If another program holds the "
                               "keys, choose other keys in Talkwren or free them in your desktop\u2019s shortcut "
                               "settings.");
    case ShortcutService::none:
        return Permissions::tr("This Wayland session lets no program hear a key: bind the command talkwren "
                               "--toggle to a key in your desktop\u2019s keyboard settings, or log in with an X11 "
                               "(Xorg) session to hold the shortcut.");
    }
    // A service without a case above gets an empty explanation.
    return {};
}

// The service affects just the inputMonitoring text. That title does not say that something was
// not found, because for most services the explanation is that nothing needs switching on.
PaneHelp paneHelp(PrivacyPane pane, ShortcutService service) {
    switch (pane) {
    case PrivacyPane::microphone:
        return {Permissions::tr("Sound settings not found"),
                Permissions::tr("Linux asks no permission for the microphone. Connect one, make sure the sound server "
                                "(PulseAudio or PipeWire) is running, and choose the microphone as the input in your "
                                "sound settings.")};
    case PrivacyPane::accessibility:
        return {Permissions::tr("Accessibility settings not found"),
                Permissions::tr("Turn on assistive technologies in your desktop\u2019s accessibility settings, then "
                                "log out and in again so that programs show their text fields to Talkwren.")};
    case PrivacyPane::inputMonitoring: return {Permissions::tr("Key events of this session"), shortcutHelp(service)};
    }
    return {};
}

} // namespace

Permissions::Permissions(const PlatformServices& services, QObject* parent) : QObject(parent), services_(services) {}

PermissionRow* Permissions::makeMicrophoneRow() {
    // The row is made without a parent, so the caller has to place it in a widget. refresh()
    // writes through this pointer, so the row must exist for as long as refresh() is called; a
    // second call makes a new row, and the earlier one is no longer updated.
    microphone_ =
        new PermissionRow(tr("Microphone"), Symbol::microphone, tr("Record your voice while you hold the shortcut."));
    connect(microphone_->actionButton(), &QPushButton::clicked, this, &Permissions::handleMicrophone);
    return microphone_;
}

PermissionRow* Permissions::makeAccessibilityRow() {
    accessibility_ =
        new PermissionRow(tr("Accessibility"), Symbol::pointingHand,
                          tr("To insert drafts, Talkwren needs the desktop\u2019s accessibility support switched on."));
    connect(accessibility_->actionButton(), &QPushButton::clicked, this, &Permissions::handleAccessibility);
    return accessibility_;
}

PermissionRow* Permissions::makeInputMonitoringRow() {
    inputMonitoring_ =
        new PermissionRow(tr("Global Shortcut"), Symbol::keyboard, tr("Hear your recording shortcut in every app."));
    connect(inputMonitoring_->actionButton(), &QPushButton::clicked, this, &Permissions::handleInputMonitoring);
    return inputMonitoring_;
}

void Permissions::refresh() {
    if (microphone_) microphone_->showMicrophone(services_.microphoneAccess->status());
    if (accessibility_) accessibility_->showAllowed(services_.accessibility->isProcessTrusted());
    // Asking opens a display connection, and a shown window refreshes ten times a second: the answer
    // is kept for a second.
    const double now = services_.mainThread->now();
    // The first refresh always asks, since no time is recorded yet. After an answer at 10.0,
    // refreshes up to 10.9 reuse it and one at 11.0 asks again. This runs even without a row, so
    // inputMonitoringAllowed() has a current answer.
    if (!inputMonitoringAskedAt_ || now - *inputMonitoringAskedAt_ >= 1.0) {
        inputMonitoringAllowed_ = services_.eventTap->preflightListenAccess();
        inputMonitoringAskedAt_ = now;
    }
    if (inputMonitoring_) inputMonitoring_->showAllowed(inputMonitoringAllowed_);
}

// The system is asked only while it has not been; after that the button opens the settings.
void Permissions::handleMicrophone() {
    if (services_.microphoneAccess->status() != MicrophoneAuthorization::notDetermined) {
        openPane(PrivacyPane::microphone);
        return;
    }
    // The answer may come after this object is gone, so the callback holds a QPointer and checks
    // it. Its bool is ignored because refresh() reads the status afresh, which also tells denied
    // from restricted.
    services_.microphoneAccess->requestAccess([self = QPointer<Permissions>(this)](bool) {
        if (self) self->refresh();
    });
}

// Asking is what turns the desktop's accessibility support on (macOS: shows the system's prompt),
// at most once per run.
void Permissions::handleAccessibility() {
    if (!services_.accessibility->isProcessTrusted() && !requestedAccessibility_) {
        // Set before the request and never cleared, so later clicks go straight to the settings
        // even if the request did not bring trust.
        requestedAccessibility_ = true;
        services_.accessibility->requestTrust();
    }
    // The pane opens on every click, also when access is already granted, since the button then
    // reads "Manage…". The refresh after it shows a change the request has already made.
    openPane(PrivacyPane::accessibility);
    refresh();
}

// There is no request step for key events: either a pane opens or the help for this session's
// shortcut service appears.
void Permissions::handleInputMonitoring() { openPane(PrivacyPane::inputMonitoring); }

void Permissions::openKeyboardSettings() {
    if (services_.systemSettings->openKeyboardSettings()) return;
    showHelp(tr("Keyboard settings not found"),
             tr("Open your desktop\u2019s keyboard settings from its own menu to keep the recording shortcut free of "
                "other shortcuts, or to bind talkwren --toggle to a key."));
}

void Permissions::openPane(PrivacyPane pane) {
    if (services_.systemSettings->openPrivacyPane(pane)) return;
    // The shortcut service is looked up after the pane has failed to open, when its answer is
    // needed for the text.
    const PaneHelp help = paneHelp(pane, services_.eventTap->shortcutService());
    showHelp(help.title, help.explanation);
}

void Permissions::showHelp(const QString& title, const QString& explanation) {
    // If the parent is not a widget, the cast gives null and the box has no parent window. open()
    // does not wait for an answer, so the box is allocated on the heap and deletes itself when
    // closed.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Talkwren"), title, QMessageBox::Ok,
                                qobject_cast<QWidget*>(parent()));
    box->setInformativeText(explanation);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace talkwren
