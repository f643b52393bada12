#pragma once

#include "core/StoredSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace talkwren {

// The user-defaults store: the values of core/StoredSettings.h, written at once. The platform backs
// it with the system's settings store; tests use InMemoryDefaults.
class Defaults {
public:
    virtual ~Defaults() = default;

    // The stored value; absent when none, or one of another type, is stored.
    std::optional<std::string> read(const DataSetting& setting) const { return data(setting.key); }
    std::optional<std::string> read(const TextSetting& setting) const { return string(setting.key); }
    std::optional<bool> read(const BooleanSetting& setting) const { return boolean(setting.key); }
    std::optional<std::int64_t> read(const IntegerSetting& setting) const { return integer(setting.key); }

    // The stored value, or the setting's fallback.
    std::string value(const TextSetting& setting) const {
        return read(setting).value_or(std::string(setting.fallback));
    }
    bool value(const BooleanSetting& setting) const { return read(setting).value_or(setting.fallback); }
    std::int64_t value(const IntegerSetting& setting) const { return read(setting).value_or(setting.fallback); }

    void write(const DataSetting& setting, std::string_view bytes) { setData(setting.key, bytes); }
    void write(const TextSetting& setting, std::string_view text) { setString(setting.key, text); }
    void write(const BooleanSetting& setting, bool value) { setBoolean(setting.key, value); }
    void write(const IntegerSetting& setting, std::int64_t value) { setInteger(setting.key, value); }

    template <typename Setting>
    void remove(const Setting& setting) {
        removeKey(setting.key);
    }

    // Hears of each value the store could not write (a full disk, a settings file that cannot be
    // replaced). The value stays in memory and is written again with the next change.
    void onWriteFailure(std::function<void(std::string_view key)> report) { writeFailure_ = std::move(report); }

protected:
    virtual std::optional<std::string> data(std::string_view key) const = 0;
    virtual void setData(std::string_view key, std::string_view bytes) = 0;

    virtual std::optional<std::string> string(std::string_view key) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    virtual std::optional<bool> boolean(std::string_view key) const = 0;
    virtual void setBoolean(std::string_view key, bool value) = 0;

    virtual std::optional<std::int64_t> integer(std::string_view key) const = 0;
    virtual void setInteger(std::string_view key, std::int64_t value) = 0;

    virtual void removeKey(std::string_view key) = 0;

    void reportWriteFailure(std::string_view key) const {
        if (writeFailure_) writeFailure_(key);
    }

private:
    std::function<void(std::string_view key)> writeFailure_;
};

} // namespace talkwren
