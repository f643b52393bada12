/*
 * Gives each setup step its stored name and its sidebar label, and keeps the user's place in the
 * guide in the defaults. Both tables are indexed by the enum's value, so their order must match
 * SetupStep. Reading tries the stored name first and turns to the older number when the name is
 * absent or matches no step.
 */
#include "ui/setup/SetupStep.h"

#include <QtGlobal>

#include <string>

namespace talkwren {

namespace {
// An earlier version stored the index of its own steps; its 3 was a second shortcut step.
SetupStep legacyStep(std::int64_t index) {
    // No old index leads to provider. 0, negative numbers and anything above 4 give the first
    // step.
    switch (index) {
    case 1: return SetupStep::accessibility;
    case 2:
    case 3: return SetupStep::shortcut;
    case 4: return SetupStep::practice;
    default: return SetupStep::microphone;
    }
}
} // namespace

std::string_view setupStepName(SetupStep step) {
    // These strings are stored data: after renaming one, a place saved under the old name is no
    // longer recognised.
    constexpr std::array<std::string_view, 5> names{"microphone", "accessibility", "shortcut", "provider", "practice"};
    return names[static_cast<std::size_t>(step)];
}

std::string_view setupStepLabel(SetupStep step) {
    // The macro only marks the text for translation; the English comes back, and the caller passes
    // it through tr().
    constexpr std::array<std::string_view, 5> labels{QT_TRANSLATE_NOOP("talkwren::SetupSidebar", "Microphone"),
                                                     QT_TRANSLATE_NOOP("talkwren::SetupSidebar", "Accessibility"),
                                                     QT_TRANSLATE_NOOP("talkwren::SetupSidebar", "Global Shortcut"),
                                                     QT_TRANSLATE_NOOP("talkwren::SetupSidebar", "API key"),
                                                     QT_TRANSLATE_NOOP("talkwren::SetupSidebar", "First prompt")};
    return labels[static_cast<std::size_t>(step)];
}

std::optional<SetupStep> setupStepAt(int index) {
    // Places 0 to 4 are valid; -1 and 5 give nullopt.
    if (index < 0 || index >= static_cast<int>(allSetupSteps.size())) return std::nullopt;
    return allSetupSteps[static_cast<std::size_t>(index)];
}

SetupStep storedSetupStep(const Defaults& defaults) {
    if (const std::optional<std::string> name = defaults.read(stored::setupGuideStage)) {
        for (const SetupStep step : allSetupSteps) {
            if (setupStepName(step) == *name) return step;
        }
    }
    return legacyStep(defaults.value(stored::setupGuideStep));
}

void storeSetupStep(Defaults& defaults, SetupStep step) {
    defaults.write(stored::setupGuideStage, setupStepName(step));
}

} // namespace talkwren
