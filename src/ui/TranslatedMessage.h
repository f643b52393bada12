#pragma once

#include <QString>

#include <string_view>

namespace talkwren {

// A message of the layers without Qt (an error's description, a style's name) in the user's
// language where it was marked for translation, else as given.
QString translatedMessage(std::string_view english);

} // namespace talkwren
