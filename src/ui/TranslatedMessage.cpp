/*
 * Turns messages and session statuses into text in the user's language, looking sentences up in
 * Qt's catalogue and filling in their arguments afterwards.
 */
#include "ui/TranslatedMessage.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace talkwren {

QString translatedMessage(std::string_view english) {
    // The copy gives translate the closing zero a string_view may lack.
    return QCoreApplication::translate("talkwren::Message", std::string(english).c_str());
}

QString translated(const Message& message) {
    const QString sentence = translatedMessage(message.pattern());
    if (message.arguments().empty()) return sentence;
    std::vector<std::string> arguments;
    for (const Message& argument : message.arguments()) arguments.push_back(translated(argument).toStdString());
    // Filled after the lookup, because the catalogue knows the pattern and not the finished
    // sentence.
    return QString::fromStdString(fillArguments(sentence.toStdString(), arguments));
}

QString translatedStatusLine(const SessionStatus& status) {
    const QString headline = translated(status.headline);
    return status.detail ? headline + QStringLiteral(" \u00b7 ") + translated(*status.detail) : headline;
}

} // namespace talkwren
