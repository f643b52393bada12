#pragma once

#include "core/Defaults.h"
#include "core/ProviderSession.h"

#include <memory>

namespace talkwren {

class DesktopSessionView;
class DiagnosticApp;
class SingleInstance;
class ToggleService;

// Talkwren on this desktop: the real platform backend, the user's stored settings, the session
// controller and its interface, wired together. The controller launches once the event loop runs
// and terminates when the application's event loop ends (Quit, a termination signal, the end of
// the desktop session). Needs the application object to exist.
class Program {
public:
    // The shipped program reaches the providers at their public endpoints and keeps its settings in
    // the user's configuration; the test host passes a stand-in on the loopback interface and
    // settings of its own.
    explicit Program(ProviderSession providerSession = {}, std::shared_ptr<Defaults> defaults = nullptr);
    ~Program();

    // Schedules the launch for the first turn of the event loop.
    void start();
    // Answers what reaches the running program: a later start brings its window forward, and the
    // toggle command, over the instance's socket or the session bus, starts or ends a recording.
    void answerRequests(SingleInstance& instance);

    DiagnosticApp& controller() { return *controller_; }
    DesktopSessionView& view() { return *view_; }

private:
    std::shared_ptr<DesktopSessionView> view_;
    std::unique_ptr<DiagnosticApp> controller_;
    std::unique_ptr<ToggleService> toggleService_;
};

} // namespace talkwren
