/*
 * Reads a stored exception by rethrowing it and catching it by type, letting none escape to the
 * caller.
 */
#include "platform/Background.h"

namespace talkwren {

bool isCancellation(const std::exception_ptr& error) {
    try {
        // Rethrowing a null pointer is undefined behaviour, so a successful job's null error falls
        // through to false.
        if (error) std::rethrow_exception(error);
    } catch (const OperationCancelled&) {
        return true;
    } catch (...) {
    }
    return false;
}

std::string describe(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
    }
    return "An unexpected error occurred.";
}

} // namespace talkwren
