/*
 * Turns the end of a provider call, a return or an exception, into a plain value, so that a test
 * can state it in one equality check. outcomeOf runs the call and maps what happens through the
 * same small builders that tests use for their expected values.
 */
#pragma once

#include "core/Cancellation.h"
#include "core/ProviderErrors.h"

#include <functional>
#include <ostream>
#include <string>

namespace talkwren::testing {

// What a provider call ended with, comparable in one expectation: the text it returned, or the
// kind and description of what it threw.
struct Outcome {
    enum class Kind { returned, openAIError, draftingFailure, cancelled, other };

    Kind kind;
    std::string text;

    // Two errors with the same kind and text count as equal, whatever else they carried.
    bool operator==(const Outcome&) const = default;
};

inline Outcome returned(std::string text) { return {Outcome::Kind::returned, std::move(text)}; }
inline Outcome failed(const OpenAIError& error) { return {Outcome::Kind::openAIError, error.errorDescription()}; }
inline Outcome failed(OpenAIError::Kind kind) { return failed(OpenAIError(kind)); }
inline Outcome failed(const DraftingFailure& failure) { return {Outcome::Kind::draftingFailure, failure.message()}; }
inline Outcome cancelled() { return {Outcome::Kind::cancelled, {}}; }

// The specific handlers stand before std::exception, which would otherwise take any error derived
// from it.
inline Outcome outcomeOf(const std::function<std::string()>& call) {
    try {
        return returned(call());
    } catch (const OpenAIError& error) {
        return failed(error);
    } catch (const DraftingFailure& failure) {
        return failed(failure);
    } catch (const OperationCancelled&) {
        return cancelled();
    } catch (const std::exception& error) {
        return {Outcome::Kind::other, error.what()};
    }
}

inline std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
    // Indexed by the value of Kind, so the order here must follow the enumeration.
    static const char* const names[] = {"returned", "OpenAIError", "DraftingFailure", "cancelled", "other exception"};
    return stream << names[static_cast<int>(outcome.kind)] << " \"" << outcome.text << "\"";
}

} // namespace talkwren::testing
