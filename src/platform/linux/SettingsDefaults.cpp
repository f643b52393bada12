/*
 * Keeps typed values in QSettings and checks the stored type on every read, so that a value of
 * another kind reads as absent. Each change runs the same three steps: replace the store if the
 * last write failed, change the value in memory, then sync to the file. The failure flag links one
 * change to the next: sync sets it, and the following change acts on it.
 */
#include "platform/linux/SettingsDefaults.h"

namespace talkwren {

namespace {

QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())); }

} // namespace

SettingsDefaults::SettingsDefaults() : SettingsDefaults(std::make_unique<QSettings>("Talkwren", "Talkwren")) {}

SettingsDefaults::SettingsDefaults(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {
    settings_->setAtomicSyncRequired(true);
}

QVariant SettingsDefaults::storedValue(std::string_view key) const { return settings_->value(keyName(key)); }

void SettingsDefaults::storeValue(std::string_view key, const QVariant& value) {
    reopenAfterFailure();
    settings_->setValue(keyName(key), value);
    sync(key);
}

void SettingsDefaults::sync(std::string_view key) {
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return;
    // The value stays in the in-memory settings despite the failure, so reads still see it and the
    // next change can copy it over.
    failed_ = true;
    reportWriteFailure(key);
}

// QSettings keeps reporting an error once one happened. The change after a failed write starts on a
// fresh one on the same file, holding every value of the old, so that it writes them all.
void SettingsDefaults::reopenAfterFailure() {
    if (!failed_) return;
    // Cleared before the retry; the sync that follows sets it again if that write fails too.
    failed_ = false;
    auto fresh = std::make_unique<QSettings>(settings_->fileName(), settings_->format());
    fresh->setAtomicSyncRequired(true);
    const QStringList keys = settings_->allKeys();
    for (const QString& stale : fresh->allKeys()) {
        // The fresh settings load what the file still holds. If removing a key failed to reach the
        // file, the key is back here, and without this step the removal would be undone.
        if (!keys.contains(stale)) fresh->remove(stale);
    }
    for (const QString& name : keys) fresh->setValue(name, settings_->value(name));
    settings_ = std::move(fresh);
}

std::optional<std::string> SettingsDefaults::data(std::string_view key) const {
    const QVariant stored = storedValue(key);
    if (stored.typeId() != QMetaType::QByteArray) return std::nullopt;
    const QByteArray bytes = stored.toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SettingsDefaults::setData(std::string_view key, std::string_view bytes) {
    storeValue(key, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::optional<std::string> SettingsDefaults::string(std::string_view key) const {
    const QVariant stored = storedValue(key);
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    return stored.toString().toStdString();
}

void SettingsDefaults::setString(std::string_view key, std::string_view value) { storeValue(key, keyName(value)); }

std::optional<bool> SettingsDefaults::boolean(std::string_view key) const {
    const QVariant stored = storedValue(key);
    if (stored.typeId() == QMetaType::Bool) return stored.toBool();
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = stored.toString();
    // Only these exact spellings count: "1" or "True" reads as absent, not as false.
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

void SettingsDefaults::setBoolean(std::string_view key, bool value) { storeValue(key, value); }

std::optional<std::int64_t> SettingsDefaults::integer(std::string_view key) const {
    const QVariant stored = storedValue(key);
    if (stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int) return stored.toLongLong();
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    bool isNumber = false;
    const qlonglong number = stored.toString().toLongLong(&isNumber);
    // The whole text must be a decimal number: "12" gives 12, while "12x" and an empty text are
    // absent.
    return isNumber ? std::optional<std::int64_t>(number) : std::nullopt;
}

void SettingsDefaults::setInteger(std::string_view key, std::int64_t value) {
    // Where int64_t is long, QVariant has no constructor for it. As qlonglong the value has the
    // LongLong type that integer() accepts.
    storeValue(key, static_cast<qlonglong>(value));
}

void SettingsDefaults::removeKey(std::string_view key) {
    reopenAfterFailure();
    settings_->remove(keyName(key));
    sync(key);
}

} // namespace talkwren
