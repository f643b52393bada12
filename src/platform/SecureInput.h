#pragma once

namespace talkwren {

// Whether some application keeps the keyboard to itself (a password prompt, for example); while it
// does, no text is read from other applications and no key press is posted into a chat window.
// Main thread only.
//
// macOS: secure keyboard entry is on. Linux: X has no such flag; another client holds an active
// keyboard grab, as password prompts and screen lockers do.
class SecureInput {
public:
    virtual ~SecureInput() = default;

    virtual bool isEnabled() const = 0;
};

} // namespace talkwren
