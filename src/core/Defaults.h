#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace talkwren {

// The user-defaults store: small values by key, written at once. The application backs it with
// QSettings; tests use InMemoryDefaults.
class Defaults {
public:
    virtual ~Defaults() = default;

    virtual std::optional<std::string> data(std::string_view key) const = 0;
    virtual void setData(std::string_view key, std::string_view bytes) = 0;

    virtual std::optional<std::string> string(std::string_view key) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    virtual std::optional<bool> boolean(std::string_view key) const = 0;
    virtual void setBoolean(std::string_view key, bool value) = 0;

    virtual std::optional<std::int64_t> integer(std::string_view key) const = 0;
    virtual void setInteger(std::string_view key, std::int64_t value) = 0;

    virtual void remove(std::string_view key) = 0;

    // Hears of each value the store could not write (a full disk, a settings file that cannot be
    // replaced). The value stays in memory and is written again with the next change.
    void onWriteFailure(std::function<void(std::string_view key)> report) { writeFailure_ = std::move(report); }

protected:
    void reportWriteFailure(std::string_view key) const {
        if (writeFailure_) writeFailure_(key);
    }

private:
    std::function<void(std::string_view key)> writeFailure_;
};

} // namespace talkwren
