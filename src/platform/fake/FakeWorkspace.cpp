#include "platform/fake/FakeWorkspace.h"

#include <utility>

namespace talkwren {

FakeWorkspace::FakeWorkspace(std::shared_ptr<FakeDesktop> desktop, std::shared_ptr<FakeMainThread> mainThread)
    : desktop_(std::move(desktop)), mainThread_(std::move(mainThread)) {
    desktop_->setActivationListener([this](const RunningApplication& application) {
        report([application](const WorkspaceHandlers& handlers) {
            if (handlers.applicationActivated) handlers.applicationActivated(application);
        });
    });
}

FakeWorkspace::~FakeWorkspace() { desktop_->setActivationListener(nullptr); }

void FakeWorkspace::sleep() {
    report([](const WorkspaceHandlers& handlers) {
        if (handlers.willSleep) handlers.willSleep();
    });
}

void FakeWorkspace::lockSession() {
    report([](const WorkspaceHandlers& handlers) {
        if (handlers.sessionResignedActive) handlers.sessionResignedActive();
    });
}

void FakeWorkspace::wake() {
    report([](const WorkspaceHandlers& handlers) {
        if (handlers.didWake) handlers.didWake();
    });
}

std::optional<RunningApplication> FakeWorkspace::frontmostApplication() const {
    return desktop_->frontmostApplication();
}

void FakeWorkspace::setHandlers(WorkspaceHandlers handlers) { *handlers_ = std::move(handlers); }

bool FakeWorkspace::openURL(std::string_view url) {
    openedURLs.emplace_back(url);
    return opensURLs;
}

void FakeWorkspace::report(std::function<void(const WorkspaceHandlers&)> call) {
    mainThread_->post([weakHandlers = std::weak_ptr<WorkspaceHandlers>(handlers_), call = std::move(call)] {
        // A copy, so that a handler may replace the handlers while it runs.
        if (const auto handlers = weakHandlers.lock()) call(WorkspaceHandlers(*handlers));
    });
}

} // namespace talkwren
