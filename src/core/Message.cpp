/*
 * Turns a message and its nested arguments into English text, filling the innermost patterns
 * first.
 */
#include "core/Message.h"

namespace talkwren {

std::string Message::english() const {
    std::vector<std::string> filled;
    filled.reserve(arguments_.size());
    for (const Message& argument : arguments_) filled.push_back(argument.english());
    return fillArguments(pattern_, filled);
}

std::string fillArguments(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string result;
    result.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // Only one digit is read, so "%12" is argument 1 followed by "2".
        const bool marker =
            pattern[at] == '%' && at + 1 < pattern.size() && pattern[at + 1] >= '1' && pattern[at + 1] <= '9';
        const std::size_t index = marker ? static_cast<std::size_t>(pattern[at + 1] - '1') : arguments.size();
        // With the single argument "a", "%1 %2" becomes "a %2": index 1 is not below size 1, so
        // the percent sign is copied.
        if (index < arguments.size()) {
            result += arguments[index];
            ++at;
        } else {
            result += pattern[at];
        }
    }
    return result;
}

} // namespace talkwren
