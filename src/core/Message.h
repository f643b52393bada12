#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// A text for the user: an English sentence with %1, %2… standing for its arguments, kept apart
// so that the interface translates the sentence and each argument before putting them together.
// A sentence marked with QT_TRANSLATE_NOOP("talkwren::Message", …) is found by the translation
// tools; any other text (a name, a number, a reply of another program) stays as it is.
class Message {
public:
    Message(std::string text) : pattern_(std::move(text)) {}
    Message(const char* text) : pattern_(text) {}
    Message(std::string pattern, std::vector<Message> arguments)
        : pattern_(std::move(pattern)), arguments_(std::move(arguments)) {}

    const std::string& pattern() const noexcept { return pattern_; }
    const std::vector<Message>& arguments() const noexcept { return arguments_; }

    // The whole text in English.
    std::string english() const;

    bool operator==(const Message&) const = default;

private:
    std::string pattern_;
    std::vector<Message> arguments_;
};

// The pattern with each %n (1 to 9) that has an argument replaced by it, in one pass, so that an
// argument holding "%2" stays as it is. A %n without an argument stays too.
std::string fillArguments(std::string_view pattern, const std::vector<std::string>& arguments);

} // namespace talkwren
