#include "platform/linux/WaylandConnection.h"

#include <wayland-client.h>

#include <cerrno>
#include <utility>

namespace talkwren {

void WaylandConnection::Disconnect::operator()(wl_display* display) const { wl_display_disconnect(display); }

std::unique_ptr<WaylandConnection> WaylandConnection::open(const char* name) {
    wl_display* display = wl_display_connect(name);
    if (!display) return nullptr;
    return std::unique_ptr<WaylandConnection>(new WaylandConnection(display));
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {}

// The notifiers go before the connection whose socket they watch.
WaylandConnection::~WaylandConnection() {
    readable_.reset();
    writable_.reset();
}

bool WaylandConnection::roundtrip() { return wl_display_roundtrip(display()) >= 0; }

void WaylandConnection::dispatchOnMainThread(std::function<void()> lost) {
    onLost_ = std::move(lost);
    const int socket = wl_display_get_fd(display());
    readable_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, readable_.get(), [this] { readEvents(); });
    writable_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    writable_->setEnabled(false);
    QObject::connect(writable_.get(), &QSocketNotifier::activated, writable_.get(), [this] { flush(); });
    // Events read during the set-up's round trips may still wait.
    if (wl_display_dispatch_pending(display()) < 0) noticeLoss();
    flush();
}

bool WaylandConnection::isLost() const { return lost_ || wl_display_get_error(display()) != 0; }

bool WaylandConnection::flush() {
    if (isLost()) return false;
    const bool sent = wl_display_flush(display()) >= 0;
    if (!sent && errno != EAGAIN) {
        noticeLoss();
        return false;
    }
    if (writable_) writable_->setEnabled(!sent);
    return true;
}

void WaylandConnection::readEvents() {
    // Events already read from the socket are handled before more are read.
    while (wl_display_prepare_read(display()) != 0) {
        if (wl_display_dispatch_pending(display()) < 0) {
            noticeLoss();
            return;
        }
    }
    flush();
    if (wl_display_read_events(display()) < 0 || wl_display_dispatch_pending(display()) < 0) {
        noticeLoss();
        return;
    }
    // Handling the events may have made requests.
    flush();
}

// A flush that finds the socket closed (EPIPE) leaves libwayland's own error unset: the events
// still in the socket could say why. Nothing here reads them, so the loss is recorded here.
void WaylandConnection::noticeLoss() {
    lost_ = true;
    if (readable_) readable_->setEnabled(false);
    if (writable_) writable_->setEnabled(false);
    if (auto lost = std::exchange(onLost_, nullptr)) lost();
}

} // namespace talkwren
