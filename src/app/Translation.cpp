/*
 * Loads two translators, Qt's first and Talkwren's second; Qt searches the latest installed first,
 * so Talkwren's own texts win where both have one.
 */
#include "app/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace talkwren {

namespace {

void install(QCoreApplication& application, const QString& name, const QString& directory) {
    auto* translator = new QTranslator(&application);
    // Tries the locale's names from specific to general, such as talkwren_de_AT before
    // talkwren_de.
    if (translator->load(QLocale(), name, QStringLiteral("_"), directory)) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

} // namespace

void installTranslation(QCoreApplication& application) {
    install(application, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(application, QStringLiteral("talkwren"), QStringLiteral(":/i18n"));
}

} // namespace talkwren
