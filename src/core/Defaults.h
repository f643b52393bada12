#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
};

} // namespace talkwren
