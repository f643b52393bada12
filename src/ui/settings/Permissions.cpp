#include "ui/settings/Permissions.h"

#include "platform/PlatformTexts.h"
#include "ui/settings/PermissionRow.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace talkwren {

namespace {
QString qText(const std::string& text) { return QString::fromStdString(text); }
} // namespace

Permissions::Permissions(const PlatformServices& services, QObject* parent) : QObject(parent), services_(services) {}

PermissionRow* Permissions::makeMicrophoneRow() {
    microphone_ = new PermissionRow(QStringLiteral("Microphone"), QStringLiteral("audio-input-microphone"),
                                    QStringLiteral("Record your voice while you hold the shortcut."));
    connect(microphone_->actionButton(), &QPushButton::clicked, this, &Permissions::handleMicrophone);
    return microphone_;
}

PermissionRow* Permissions::makeAccessibilityRow() {
    const std::string explanation =
        "To insert drafts, enable Talkwren in Privacy & Security \u2192 " + services_.systemSettings->accessibilityPaneName() + ".";
    accessibility_ = new PermissionRow(QStringLiteral("Accessibility"), QStringLiteral("preferences-desktop-accessibility"),
                                       qText(platformText(explanation)));
    connect(accessibility_->actionButton(), &QPushButton::clicked, this, &Permissions::handleAccessibility);
    return accessibility_;
}

PermissionRow* Permissions::makeInputMonitoringRow() {
    inputMonitoring_ = new PermissionRow(QStringLiteral("Input Monitoring"), QStringLiteral("input-keyboard"),
                                         QStringLiteral("Detect your recording shortcut across apps."));
    connect(inputMonitoring_->actionButton(), &QPushButton::clicked, this, &Permissions::handleInputMonitoring);
    return inputMonitoring_;
}

void Permissions::refresh() {
    if (microphone_) microphone_->showMicrophone(services_.microphoneAccess->status());
    if (accessibility_) accessibility_->showAllowed(services_.accessibility->isProcessTrusted());
    // Asking opens a display connection, and a shown window refreshes ten times a second: the answer
    // is kept for a second.
    const double now = services_.mainThread->now();
    if (!inputMonitoringAskedAt_ || now - *inputMonitoringAskedAt_ >= 1.0) {
        inputMonitoringAllowed_ = services_.eventTap->preflightListenAccess();
        inputMonitoringAskedAt_ = now;
    }
    if (inputMonitoring_) inputMonitoring_->showAllowed(inputMonitoringAllowed_);
}

// The system is asked only while it has not been; after that the button opens the settings.
void Permissions::handleMicrophone() {
    if (services_.microphoneAccess->status() != MicrophoneAuthorization::notDetermined) {
        openPane(PrivacyPane::microphone, "Microphone");
        return;
    }
    services_.microphoneAccess->requestAccess([self = QPointer<Permissions>(this)](bool) {
        if (self) self->refresh();
    });
}

// Asking is what turns the desktop's accessibility support on (macOS: shows the system's prompt),
// at most once per run.
void Permissions::handleAccessibility() {
    if (!services_.accessibility->isProcessTrusted() && !requestedAccessibility_) {
        requestedAccessibility_ = true;
        services_.accessibility->requestTrust();
    }
    openPane(PrivacyPane::accessibility, services_.systemSettings->accessibilityPaneName());
    refresh();
}

void Permissions::handleInputMonitoring() { openPane(PrivacyPane::inputMonitoring, "Input Monitoring"); }

void Permissions::openPane(PrivacyPane pane, const std::string& name) {
    if (services_.systemSettings->openPrivacyPane(pane)) return;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Talkwren"), qText(platformText("Open " + name)),
                                QMessageBox::Ok, qobject_cast<QWidget*>(parent()));
    box->setInformativeText(
        qText(platformText("In System Settings \u2192 Privacy & Security \u2192 " + name + ", enable Talkwren.")));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace talkwren
