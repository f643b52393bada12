/*
 * Builds the error's message from a copy of the name, before the member takes the name itself.
 */
#include "services/UnavailableFocus.h"

#include "core/Translatable.h"

#include <utility>

namespace talkwren {

UnavailableFocus::UnavailableFocus(std::string name)
    : DescribedError(Message(QT_TRANSLATE_NOOP("talkwren::Message", "Focused field is unavailable in %1"), {name})),
      name_(std::move(name)) {}

} // namespace talkwren
