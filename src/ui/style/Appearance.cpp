/*
 * Decides whether views are drawn dark and whether higher contrast is wanted, and announces when
 * the answer may have changed. A window marked by keepDark comes first, then a forced value, then
 * the portal's preference, then the palette. Portal values arrive by the first asynchronous read
 * and by later change signals, and both end in portalSettingChanged. Until a reply arrives, the
 * palette decides.
 */
#include "ui/style/Appearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPalette>
#include <QWidget>

namespace talkwren {

namespace {

constexpr auto portalService = "org.freedesktop.portal.Desktop";
constexpr auto portalPath = "/org/freedesktop/portal/desktop";
constexpr auto settingsInterface = "org.freedesktop.portal.Settings";
constexpr auto appearanceGroup = "org.freedesktop.appearance";
// The window property that marks a window kept dark.
constexpr auto keptDark = "talkwrenKeptDark";

// The portal answers Read with the value wrapped in one more variant than ReadOne does.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

Appearance& Appearance::shared() {
    // Never deleted, so views can still reach it during shutdown. The first call must come after
    // the QApplication exists, because the constructor installs an event filter on it.
    static Appearance* appearance = new Appearance;
    return *appearance;
}

Appearance::Appearance() {
    QApplication::instance()->installEventFilter(this);
    // Subscribing before reading means a change made between the two is not missed. The slot is
    // found by its text signature at run time, so renaming it or changing its parameters must be
    // matched here.
    QDBusConnection::sessionBus().connect(portalService, portalPath, settingsInterface, "SettingChanged", this,
                                          SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    readPortal();
}

bool Appearance::isDark() const {
    if (forcedDark_) return *forcedDark_;
    if (portalDark_) return *portalDark_;
    return paletteIsDark();
}

bool Appearance::isDark(const QWidget* view) const {
    // The mark is looked up on the view's window at the time of the call, so a view moved to
    // another window gets that window's answer.
    if (view && view->window()->property(keptDark).toBool()) return true;
    return isDark();
}

void Appearance::keepDark(QWidget* window) {
    window->setProperty(keptDark, true);
    emit changed();
}

void Appearance::force(std::optional<bool> dark) {
    forcedDark_ = dark;
    emit changed();
}

// Asked without waiting: a desktop without the portal answers with an error and the palette holds.
void Appearance::readPortal() {
    for (const char* key : {"color-scheme", "contrast"}) {
        QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
        read << QString(appearanceGroup) << QString(key);
        // After 1000 ms without an answer the call finishes as an error and the stored values stay
        // as they were. The lambda may keep the key pointer because it points at a string literal.
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(read, 1000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* call) {
            QDBusPendingReply<QVariant> reply = *call;
            if (!reply.isError()) portalSettingChanged(appearanceGroup, key, QDBusVariant(reply.value()));
            call->deleteLater();
        });
    }
}

// color-scheme: 1 prefers dark, 2 prefers light, 0 has no preference (the palette decides).
// contrast: 1 asks for higher contrast.
void Appearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != appearanceGroup) return;
    const uint setting = unwrapped(value.variant()).toUInt();
    if (key == "color-scheme") {
        // Any value other than 0 and 1 counts as light: 2 gives false, and so would 3.
        portalDark_ = setting == 0 ? std::nullopt : std::optional<bool>(setting == 1);
    } else if (key == "contrast") {
        increasedContrast_ = setting == 1;
    } else {
        // Leaving here skips changed(), so other keys of the group cause no repainting.
        return;
    }
    emit changed();
}

bool Appearance::paletteIsDark() const {
    const QColor window = QApplication::palette().color(QPalette::Window);
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    // Text lighter than its window means a dark theme: a window at lightness 30 with text at 230
    // is dark.
    return window.lightness() < text.lightness();
}

bool Appearance::eventFilter(QObject* watched, QEvent* event) {
    // Once the portal has stated a preference the palette no longer decides, so its changes are
    // not announced. The filter sees events of every object in the application, hence the check on
    // watched.
    if (watched == QApplication::instance() && event->type() == QEvent::ApplicationPaletteChange && !portalDark_) {
        emit changed();
    }
    return false;
}

} // namespace talkwren
