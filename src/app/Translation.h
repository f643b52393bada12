#pragma once

class QCoreApplication;

namespace talkwren {

// Installs the interface's translation for the user's languages (LANGUAGE, else LC_ALL,
// LC_MESSAGES or LANG), with Qt's own for its standard buttons and dialogs where the system has it.
// English needs none.
void installTranslation(QCoreApplication& application);

} // namespace talkwren
