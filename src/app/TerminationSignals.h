#pragma once

namespace talkwren {

// SIGTERM (the end of the desktop session, a logout), SIGINT and SIGHUP end the event loop the
// ordinary way, so the termination sequence runs: the key leaves memory and the recording is
// deleted. Call once, after the application object exists.
void quitOnTerminationSignals();

} // namespace talkwren
