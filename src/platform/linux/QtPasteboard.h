#pragma once

#include "platform/MainThread.h"
#include "platform/Pasteboard.h"
#include "platform/linux/OwnInput.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class QMimeData;

namespace talkwren {

// The CLIPBOARD selection through QClipboard. Every change, this program's own and any other
// client's, moves the change count once.
//
// A paste makes the target application fetch the text a moment after the paste chord, and X
// answers the fetch with whatever the clipboard holds by then. So while this program's own text
// waits to be fetched after a paste chord, replacing it (the restore) waits as well: until the
// text has been fetched or `fetchWait` has passed, and only while nobody else has written since.
class QtPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    static constexpr double fetchWait = 3.0;

    QtPasteboard(std::shared_ptr<const OwnInput> ownInput, std::shared_ptr<const MainThread> clock);
    ~QtPasteboard() override;

    std::int64_t changeCount() const override { return changeCount_; }
    std::optional<std::vector<PasteboardItem>> snapshot() const override;
    void clear() override;
    bool setString(std::string_view text) override;
    // Marked with the hint clipboard managers honour for passwords.
    bool setTransientString(std::string_view text) override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;

    // Called by the text this program put on the clipboard whenever another client fetches it.
    void ownTextFetched();

private:
    class OwnText;
    bool writeOwnText(OwnText* contents);
    bool replace(QMimeData* contents);
    bool replaceSoon(std::unique_ptr<QMimeData> contents);
    bool mustWaitForFetch() const;
    void applyPendingReplacement();

    std::shared_ptr<const OwnInput> ownInput_;
    std::shared_ptr<const MainThread> clock_;
    std::int64_t changeCount_ = 0;
    // The text of setString() while it is on the clipboard.
    QPointer<OwnText> ownText_;
    double ownTextWrittenAt_ = 0;
    bool ownTextFetched_ = false;
    // Reading this program's own contents is no fetch.
    mutable bool readingOwnContents_ = false;
    // A replacement that waits for the fetch, and the change count it was asked for at.
    std::unique_ptr<QMimeData> pendingReplacement_;
    std::int64_t pendingSince_ = 0;
    QTimer fetchDeadline_;
};

} // namespace talkwren
