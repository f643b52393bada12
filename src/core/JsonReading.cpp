/*
 * Wraps the JSON library so that unexpected data surfaces as a DecodingError. A caller parses the
 * text, checks the container with requireObject or requireArray, picks members by name and passes
 * each to a typed reader, which tests the type before converting.
 */
#include "core/JsonReading.h"

#include "core/DescribedError.h"

#include <limits>

namespace talkwren::json {

namespace {

[[noreturn]] void wrongType(std::string_view name, std::string_view expected) {
    throw DecodingError("\"" + std::string(name) + "\" is not " + std::string(expected) + ".");
}

} // namespace

Json parse(std::string_view bytes) {
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& error) {
        throw DecodingError(std::string("The data is not valid JSON: ") + error.what());
    }
}

// The -1 keeps the output on one line; the library's default error handler would throw on invalid
// UTF-8.
std::string write(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) wrongType(what, "an object");
    return value;
}

const Json& requireArray(const Json& value, std::string_view what) {
    if (!value.is_array()) wrongType(what, "an array");
    return value;
}

const Json& member(const Json& object, std::string_view name) {
    const Json* found = optionalMember(object, name);
    if (found == nullptr) throw DecodingError("\"" + std::string(name) + "\" is missing.");
    return *found;
}

// The pointer leads into the object and lives no longer than it. A value that is not an object
// reads as absent here, so requireObject must come first to get the exact error.
const Json* optionalMember(const Json& object, std::string_view name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

std::string string(const Json& value, std::string_view name) {
    if (!value.is_string()) wrongType(name, "a string");
    return value.get<std::string>();
}

bool boolean(const Json& value, std::string_view name) {
    if (!value.is_boolean()) wrongType(name, "a boolean");
    return value.get<bool>();
}

double number(const Json& value, std::string_view name) {
    // Integers pass too: 3 reads as 3.0.
    if (!value.is_number()) wrongType(name, "a number");
    return value.get<double>();
}

std::int64_t int64(const Json& value, std::string_view name) {
    // The library counts unsigned numbers as integers, and converting 9223372036854775808 would
    // turn it negative, so the range is tested first.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        wrongType(name, "a 64-bit integer");
    }
    if (!value.is_number_integer()) wrongType(name, "an integer");
    return value.get<std::int64_t>();
}

std::uint64_t uint64(const Json& value, std::string_view name) {
    // Parsing stores non-negative integers as unsigned, so 5 passes while -5 and 5.0 are refused.
    if (!value.is_number_unsigned()) wrongType(name, "an unsigned integer");
    return value.get<std::uint64_t>();
}

} // namespace talkwren::json
