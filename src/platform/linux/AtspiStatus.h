#pragma once

#include <string_view>

namespace talkwren {

// What Talkwren turns on, for the setup guide.
inline constexpr std::string_view accessibilitySwitchExplanation =
    "Talkwren turns on the desktop's accessibility switch, as assistive tools do, so that it can find the field "
    "you are typing in and read back what it pasted; it turns the switch off again when it quits if it was off "
    "before. It never announces a screen reader, so nothing starts speaking.";

// The desktop's accessibility switch: the "IsEnabled" property of org.a11y.Status on the session
// bus. GTK 3 publishes its tree anyway; Qt 6 and Firefox do so only when the switch was on as they
// started. "ScreenReaderEnabled" is left alone: on GNOME it starts the screen reader speaking, and
// none of the programs measured here needs it.
// The bus keeps the switch in the user's settings, so what was turned on is turned off again on
// destruction rather than outlive this program.
class AtspiStatus {
public:
    // Every call on the session bus is bounded by this, so a stuck bus costs at most that long.
    static constexpr int callTimeoutMilliseconds = 500;

    AtspiStatus() = default;
    ~AtspiStatus();
    AtspiStatus(const AtspiStatus&) = delete;
    AtspiStatus& operator=(const AtspiStatus&) = delete;

    // Turns the switch on when it is off, remembering that it did.
    void turnOn();

private:
    bool turnedOn_ = false;
};

} // namespace talkwren
