#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// Strict readers for stored JSON: every failure is a DecodingError that says what was wrong,
// never a crash or a silent default.
namespace talkwren::json {

using Json = nlohmann::json;

// Parses JSON text; malformed, truncated or non-UTF-8 input is a DecodingError.
Json parse(std::string_view bytes);

// Writes compact JSON. Text that is not valid UTF-8 is written with replacement characters
// rather than failing, so stored data can always be written.
std::string write(const Json& value);

const Json& requireObject(const Json& value, std::string_view what);
const Json& requireArray(const Json& value, std::string_view what);

// A required member of an object; a missing member or a null is a DecodingError.
const Json& member(const Json& object, std::string_view name);
// An optional member; absent and null both count as absent.
const Json* optionalMember(const Json& object, std::string_view name);

std::string string(const Json& value, std::string_view name);
bool boolean(const Json& value, std::string_view name);
double number(const Json& value, std::string_view name);
std::int64_t int64(const Json& value, std::string_view name);
std::uint64_t uint64(const Json& value, std::string_view name);

} // namespace talkwren::json
