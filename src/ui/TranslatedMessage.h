#pragma once

#include "core/Message.h"
#include "session/SessionStatus.h"

#include <QString>

#include <string_view>

namespace talkwren {

// A message of the layers without Qt (an error's description, a style's name) in the user's
// language where it was marked for translation, else as given.
QString translatedMessage(std::string_view english);

// The message in the user's language: its sentence translated, then each argument, itself
// translated where it is a marked text, put in its place.
QString translated(const Message& message);

// The status line in the user's language, its parts joined as the English line joins them.
QString translatedStatusLine(const SessionStatus& status);

} // namespace talkwren
