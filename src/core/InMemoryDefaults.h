#pragma once

#include "core/Defaults.h"

#include <map>
#include <variant>

namespace talkwren {

// Defaults kept in memory, for tests. Reading a key as another kind than it was written answers absent,
// as a stored value of the wrong type would.
class InMemoryDefaults final : public Defaults {
public:
    bool contains(std::string_view key) const { return values_.find(key) != values_.end(); }
    // From now on every write fails as on a full disk: the value is kept and the failure reported.
    void failWrites(bool fail) { failWrites_ = fail; }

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

    struct Data {
        std::string bytes;
    };
    using Value = std::variant<Data, std::string, bool, std::int64_t>;

    template <typename T>
    std::optional<T> lookUp(std::string_view key) const;

    void wrote(std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
    bool failWrites_ = false;
};

} // namespace talkwren
