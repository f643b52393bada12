#pragma once

#include "platform/Background.h"
#include "platform/Pasteboard.h"
#include "platform/linux/PipeWriter.h"
#include "platform/linux/QtPasteboard.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandObject.h"

#include <memory>
#include <string>
#include <vector>

namespace talkwren {

// The clipboard of a Wayland session through wlroots' data-control protocol, on a connection of
// its own: it reaches the compositor from a program without a focused window, which Qt's clipboard
// does not. KWin 5.27 and wlroots compositors (sway) offer it; GNOME's mutter and weston do not.
//
// Every change, this program's own and any other client's, moves the change count once: an own
// write moves it at once, and the compositor's report of it that follows does not. This program's
// own contents are served from the main thread without waiting for a reader, and read back from
// memory; another program's are read on a worker, within the same bound as on X11.
class WaylandClipboard final : public Pasteboard {
public:
    static constexpr double readBound = QtPasteboard::readBound;

    // Null when there is no compositor or it offers no data control (nor a seat).
    static std::unique_ptr<WaylandClipboard> connect(std::shared_ptr<MainThread> mainThread,
                                                     const char* display = nullptr);
    ~WaylandClipboard() override;

    std::int64_t changeCount() const override { return changeCount_; }
    void readSnapshot(SnapshotHandler done) override;
    void clear() override;
    bool setString(std::string_view text) override;
    // Marked with the hint clipboard managers honour for passwords.
    bool setTransientString(std::string_view text) override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;

private:
    using Representations = std::vector<PasteboardItem::Representation>;
    // Contents another client offers, as the compositor introduces them.
    struct Offer {
        WaylandObject<zwlr_data_control_offer_v1> object;
        std::vector<std::string> types;
    };
    // The protocol's events, handed to the clipboard.
    struct Events;

    WaylandClipboard(std::shared_ptr<MainThread> mainThread, std::unique_ptr<WaylandConnection> connection);
    bool bind();
    bool usable() const;
    // Whether the clipboard is empty once the compositor has done what was asked.
    bool willBeEmpty() const;
    std::vector<PasteboardItem> ownItems() const;
    // Offers these contents (null: none) as the clipboard's; answers whether it was asked.
    bool select(std::shared_ptr<const Representations> contents);
    void readOffer(const Offer& offer, SnapshotHandler done);

    void introduce(zwlr_data_control_offer_v1* offer);
    void selected(zwlr_data_control_offer_v1* offer);
    void serve(const char* type, UniqueFd pipe);
    void replaced();

    std::shared_ptr<MainThread> mainThread_;
    std::unique_ptr<WaylandConnection> connection_;
    WaylandObject<wl_registry> registry_;
    WaylandObject<wl_seat> seat_;
    WaylandObject<zwlr_data_control_manager_v1> manager_;
    WaylandObject<zwlr_data_control_device_v1> device_;
    // Introduced but not yet the selection.
    std::vector<std::unique_ptr<Offer>> introduced_;
    // Another client's contents, or this program's as the compositor reports them back.
    std::unique_ptr<Offer> selection_;
    // This program's own contents while they are the clipboard's.
    WaylandObject<zwlr_data_control_source_v1> source_;
    std::shared_ptr<const Representations> contents_;
    // Own changes whose report from the compositor has not come yet.
    int unreported_ = 0;
    // The first report describes the clipboard as it was found, no change.
    bool bound_ = false;
    std::int64_t changeCount_ = 0;
    PipeWriter writer_;
    // Snapshots that arrive after the pasteboard is gone are dropped.
    Lifetime lifetime_;
};

} // namespace talkwren
