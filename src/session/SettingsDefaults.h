#pragma once

#include "core/Defaults.h"

#include <QSettings>

#include <memory>

namespace talkwren {

// The user defaults in QSettings: the platform's native store (an INI file on Linux). Data keeps
// its type through the store; booleans and integers are also read back from the text form the
// INI format gives them.
class SettingsDefaults final : public Defaults {
public:
    // The current user's settings of this program.
    SettingsDefaults();
    explicit SettingsDefaults(std::unique_ptr<QSettings> settings);

    std::optional<std::string> data(std::string_view key) const override;
    void setData(std::string_view key, std::string_view bytes) override;
    std::optional<std::string> string(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    std::optional<bool> boolean(std::string_view key) const override;
    void setBoolean(std::string_view key, bool value) override;
    std::optional<std::int64_t> integer(std::string_view key) const override;
    void setInteger(std::string_view key, std::int64_t value) override;
    void remove(std::string_view key) override;

private:
    QVariant value(std::string_view key) const;
    void setValue(std::string_view key, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
};

} // namespace talkwren
