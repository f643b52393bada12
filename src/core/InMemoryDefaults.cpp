/*
 * Keeps settings in one map whose values remember the kind they were written as. Getters go
 * through lookUp, which answers only for a matching kind, while setters replace the entry whatever
 * its kind and then call wrote.
 */
#include "core/InMemoryDefaults.h"

namespace talkwren {

template <typename T>
std::optional<T> InMemoryDefaults::lookUp(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    // get_if gives null for another kind: after an integer is written under a key, string() finds
    // it absent though contains() is true.
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return std::nullopt;
}

std::optional<std::string> InMemoryDefaults::data(std::string_view key) const {
    // Bytes sit in their own struct so that the variant can tell them from a string.
    if (auto value = lookUp<Data>(key)) return value->bytes;
    return std::nullopt;
}

void InMemoryDefaults::setData(std::string_view key, std::string_view bytes) {
    values_.insert_or_assign(std::string(key), Data{std::string(bytes)});
    wrote(key);
}

std::optional<std::string> InMemoryDefaults::string(std::string_view key) const { return lookUp<std::string>(key); }

void InMemoryDefaults::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    wrote(key);
}

std::optional<bool> InMemoryDefaults::boolean(std::string_view key) const { return lookUp<bool>(key); }

void InMemoryDefaults::setBoolean(std::string_view key, bool value) {
    values_.insert_or_assign(std::string(key), value);
    wrote(key);
}

std::optional<std::int64_t> InMemoryDefaults::integer(std::string_view key) const { return lookUp<std::int64_t>(key); }

void InMemoryDefaults::setInteger(std::string_view key, std::int64_t value) {
    values_.insert_or_assign(std::string(key), value);
    wrote(key);
}

void InMemoryDefaults::removeKey(std::string_view key) {
    // Removing an absent key leaves the map alone but still counts as a write.
    if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    wrote(key);
}

void InMemoryDefaults::wrote(std::string_view key) const {
    // Runs after the map has changed, so the new state stays even when a failure is reported.
    if (failWrites_) reportWriteFailure(key);
}

} // namespace talkwren
