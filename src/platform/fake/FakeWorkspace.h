#pragma once

#include "platform/Workspace.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeMainThread.h"

#include <memory>
#include <string>
#include <vector>

namespace talkwren {

// The workspace of the fake desktop: its frontmost application, an activation report whenever the
// desktop brings another application to the front, and the session events a test fires. Reports
// arrive when the main thread next runs.
class FakeWorkspace final : public Workspace {
public:
    FakeWorkspace(std::shared_ptr<FakeDesktop> desktop, std::shared_ptr<FakeMainThread> mainThread);
    FakeWorkspace(const FakeWorkspace&) = delete;
    FakeWorkspace& operator=(const FakeWorkspace&) = delete;
    ~FakeWorkspace() override;

    // Whether openURL() succeeds.
    bool opensURLs = true;
    std::vector<std::string> openedURLs;

    void sleep();
    void lockSession();
    void wake();

    std::optional<RunningApplication> frontmostApplication() const override;
    void setHandlers(WorkspaceHandlers handlers) override;
    bool openURL(std::string_view url) override;

private:
    void report(std::function<void(const WorkspaceHandlers&)> call);

    std::shared_ptr<FakeDesktop> desktop_;
    std::shared_ptr<FakeMainThread> mainThread_;
    // Shared with queued reports, which read the handlers in force when they run.
    std::shared_ptr<WorkspaceHandlers> handlers_ = std::make_shared<WorkspaceHandlers>();
};

} // namespace talkwren
