#pragma once

#include "platform/Background.h"
#include "platform/Pasteboard.h"

#include <QObject>

#include <memory>

namespace talkwren {

// The CLIPBOARD selection through QClipboard, and read from another program on a connection of
// its own off the main thread. Every change, this program's own and any other client's, moves the
// change count once.
class QtPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    // How long another program may take to give its clipboard. A live one answers within
    // milliseconds; a hung one never does, and the paste waiting for it is refused promptly.
    static constexpr double readBound = 0.5;

    explicit QtPasteboard(std::shared_ptr<MainThread> mainThread);
    ~QtPasteboard() override;

    std::int64_t changeCount() const override { return changeCount_; }
    void readSnapshot(SnapshotHandler done) override;
    void clear() override;
    bool setString(std::string_view text) override;
    // Marked with the hint clipboard managers honour for passwords.
    bool setTransientString(std::string_view text) override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;

private:
    std::shared_ptr<MainThread> mainThread_;
    std::int64_t changeCount_ = 0;
    // Snapshots that arrive after the pasteboard is gone are dropped.
    Lifetime lifetime_;
};

} // namespace talkwren
