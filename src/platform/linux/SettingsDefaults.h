#pragma once

#include "core/Defaults.h"

#include <QSettings>

#include <memory>

namespace talkwren {

// The user defaults in QSettings: the platform's native store (an INI file on Linux). Data keeps
// its type through the store; booleans and integers are also read back from the text form the
// INI format gives them. Every change is written at once by replacing the whole file, so a crash
// leaves the old file or the new one; a write that fails is reported and tried again with the next.
class SettingsDefaults final : public Defaults {
public:
    // The current user's settings of this program.
    SettingsDefaults();
    explicit SettingsDefaults(std::unique_ptr<QSettings> settings);

private:
    std::optional<std::string> data(std::string_view key) const override;
    void setData(std::string_view key, std::string_view bytes) override;
    std::optional<std::string> string(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    std::optional<bool> boolean(std::string_view key) const override;
    void setBoolean(std::string_view key, bool value) override;
    std::optional<std::int64_t> integer(std::string_view key) const override;
    void setInteger(std::string_view key, std::int64_t value) override;
    void removeKey(std::string_view key) override;

    QVariant storedValue(std::string_view key) const;
    void storeValue(std::string_view key, const QVariant& value);
    void sync(std::string_view key);
    void reopenAfterFailure();

    std::unique_ptr<QSettings> settings_;
    bool failed_ = false;
};

} // namespace talkwren
