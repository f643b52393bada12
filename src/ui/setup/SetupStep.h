#pragma once

#include "core/Defaults.h"

#include <array>
#include <optional>
#include <string_view>

namespace talkwren {

// The guide's steps, in the order of its sidebar.
enum class SetupStep { microphone, accessibility, shortcut, provider, practice };

inline constexpr std::array<SetupStep, 5> allSetupSteps{SetupStep::microphone, SetupStep::accessibility,
                                                        SetupStep::shortcut, SetupStep::provider, SetupStep::practice};

// The step's name as it is stored ("microphone" … "practice").
std::string_view setupStepName(SetupStep step);
// The step's row in the sidebar.
std::string_view setupStepLabel(SetupStep step);
// The step at this place in the order; absent outside it (Back on the first step goes nowhere).
std::optional<SetupStep> setupStepAt(int index);

// The step the guide resumes at: the stored name, else an earlier version's stored index, else the
// first step. The earlier index is only read, never written.
SetupStep storedSetupStep(const Defaults& defaults);
void storeSetupStep(Defaults& defaults, SetupStep step);

} // namespace talkwren
