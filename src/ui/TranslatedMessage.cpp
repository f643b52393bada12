#include "ui/TranslatedMessage.h"

#include <QCoreApplication>

#include <string>

namespace talkwren {

QString translatedMessage(std::string_view english) {
    return QCoreApplication::translate("talkwren::Message", std::string(english).c_str());
}

} // namespace talkwren
