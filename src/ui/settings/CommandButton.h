#pragma once

#include "session/SessionControls.h"

#include <QString>

class QPushButton;

namespace talkwren {

// A push button that gives the session one command when clicked.
QPushButton* commandButton(const QString& title, SessionControls& session, void (SessionControls::*command)());

} // namespace talkwren
