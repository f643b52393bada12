#include "platform/linux/WaylandClipboard.h"

#include "platform/linux/PipeReader.h"
#include "platform/linux/TransientMarks.h"

#include "wlr-data-control-unstable-v1-client.h"

#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>

namespace talkwren {

namespace {

// The types plain text is offered as: the MIME types, and the X11 names that programs on Xwayland
// and older toolkits still ask for.
constexpr std::array<std::string_view, 5> plainTextTypes{"text/plain;charset=utf-8", "text/plain", "UTF8_STRING",
                                                         "TEXT", "STRING"};

std::vector<PasteboardItem::Representation> plainText(std::string_view text) {
    std::vector<PasteboardItem::Representation> representations;
    for (const std::string_view type : plainTextTypes)
        representations.push_back({std::string(type), std::string(text)});
    return representations;
}

} // namespace

struct WaylandClipboard::Events {
    static WaylandClipboard& of(void* data) { return *static_cast<WaylandClipboard*>(data); }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        WaylandClipboard& clipboard = of(data);
        const std::string_view announced = interface;
        if (announced == wl_seat_interface.name && !clipboard.seat_) {
            clipboard.seat_.reset(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
        } else if (announced == zwlr_data_control_manager_v1_interface.name && !clipboard.manager_) {
            clipboard.manager_.reset(static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1)));
        }
    }
    static void globalRemoved(void*, wl_registry*, std::uint32_t) {}

    static void dataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        of(data).introduce(offer);
    }
    static void selection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        of(data).selected(offer);
    }
    // The seat is gone: the device no longer reports or sets anything.
    static void finished(void* data, zwlr_data_control_device_v1*) {
        WaylandClipboard& clipboard = of(data);
        clipboard.device_.reset();
        clipboard.selection_.reset();
    }
    // Bound at version 1, which has no primary selection.
    static void primarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

    static void offered(void* data, zwlr_data_control_offer_v1*, const char* type) {
        auto& types = static_cast<Offer*>(data)->types;
        if (std::find(types.begin(), types.end(), type) == types.end()) types.emplace_back(type);
    }

    static void send(void* data, zwlr_data_control_source_v1*, const char* type, std::int32_t fd) {
        of(data).serve(type, UniqueFd(fd));
    }
    static void cancelled(void* data, zwlr_data_control_source_v1*) { of(data).replaced(); }

    static constexpr wl_registry_listener registry{global, globalRemoved};
    static constexpr zwlr_data_control_device_v1_listener device{dataOffer, selection, finished, primarySelection};
    static constexpr zwlr_data_control_offer_v1_listener offer{offered};
    static constexpr zwlr_data_control_source_v1_listener source{send, cancelled};
};

std::unique_ptr<WaylandClipboard> WaylandClipboard::connect(std::shared_ptr<MainThread> mainThread,
                                                            const char* display) {
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(display);
    if (!connection) return nullptr;
    std::unique_ptr<WaylandClipboard> clipboard(new WaylandClipboard(std::move(mainThread), std::move(connection)));
    if (!clipboard->bind()) return nullptr;
    return clipboard;
}

WaylandClipboard::WaylandClipboard(std::shared_ptr<MainThread> mainThread,
                                   std::unique_ptr<WaylandConnection> connection)
    : mainThread_(std::move(mainThread)), connection_(std::move(connection)), writer_(mainThread_) {}

WaylandClipboard::~WaylandClipboard() = default;

// Blocks for two round trips with the compositor, once, as every Wayland client does as it starts.
bool WaylandClipboard::bind() {
    registry_.reset(wl_display_get_registry(connection_->display()));
    wl_registry_add_listener(registry_.get(), &Events::registry, this);
    if (!connection_->roundtrip() || !seat_ || !manager_) return false;
    device_.reset(zwlr_data_control_manager_v1_get_data_device(manager_.get(), seat_.get()));
    zwlr_data_control_device_v1_add_listener(device_.get(), &Events::device, this);
    // The device reports the clipboard as it is now.
    if (!connection_->roundtrip()) return false;
    bound_ = true;
    // Lost: every request answers false from then on, as usable() says.
    connection_->dispatchOnMainThread([this] { selection_.reset(); });
    return true;
}

bool WaylandClipboard::usable() const { return device_ && !connection_->isLost(); }

bool WaylandClipboard::willBeEmpty() const { return unreported_ > 0 ? !source_ : !selection_; }

std::vector<PasteboardItem> WaylandClipboard::ownItems() const {
    if (!contents_) return {};
    return {PasteboardItem{*contents_}};
}

void WaylandClipboard::introduce(zwlr_data_control_offer_v1* object) {
    auto offer = std::make_unique<Offer>();
    offer->object.reset(object);
    zwlr_data_control_offer_v1_add_listener(object, &Events::offer, offer.get());
    introduced_.push_back(std::move(offer));
}

void WaylandClipboard::selected(zwlr_data_control_offer_v1* object) {
    const auto found = std::find_if(introduced_.begin(), introduced_.end(),
                                    [object](const auto& offer) { return offer->object.get() == object; });
    selection_ = found != introduced_.end() ? std::move(*found) : nullptr;
    // Offers never made the selection are of no further use.
    introduced_.clear();
    if (!bound_) return;
    if (unreported_ > 0) {
        --unreported_;
    } else {
        ++changeCount_;
    }
}

void WaylandClipboard::serve(const char* type, UniqueFd pipe) {
    if (!contents_) return;
    const auto found = std::find_if(contents_->begin(), contents_->end(),
                                    [type](const auto& representation) { return representation.type == type; });
    // A type not offered gets nothing: the pipe closes at once.
    if (found == contents_->end()) return;
    writer_.write(std::move(pipe), std::shared_ptr<const std::string>(contents_, &found->data));
}

// Another client's contents have taken the clipboard; readers still being served go on.
void WaylandClipboard::replaced() {
    source_.reset();
    contents_.reset();
}

void WaylandClipboard::readSnapshot(SnapshotHandler done) {
    if (!usable()) {
        done(std::nullopt);
        return;
    }
    // This program's own contents are at hand, also before the compositor has reported them.
    if (source_ || unreported_ > 0) {
        done(ownItems());
        return;
    }
    if (!selection_ || selection_->types.empty()) {
        done(std::vector<PasteboardItem>{});
        return;
    }
    readOffer(*selection_, std::move(done));
}

// One pipe per type, all read at once on a worker: the owner may write them in any order, and this
// program serves its own from the main thread meanwhile.
void WaylandClipboard::readOffer(const Offer& offer, SnapshotHandler done) {
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(readBound));
    auto pipes = std::make_shared<std::vector<UniqueFd>>();
    for (const std::string& type : offer.types) {
        Pipe pipe = Pipe::open();
        if (!pipe.read) {
            done(std::nullopt);
            return;
        }
        // The request carries a copy of the writing end; this one closes here.
        zwlr_data_control_offer_v1_receive(offer.object.get(), type.c_str(), pipe.write.get());
        pipes->push_back(std::move(pipe.read));
    }
    if (!connection_->flush()) {
        done(std::nullopt);
        return;
    }
    using Snapshot = std::optional<std::vector<PasteboardItem>>;
    runInBackground<Snapshot>(
        mainThread_, {.lane = Lane::quick, .owner = lifetime_.token()},
        [pipes, types = offer.types, deadline](std::stop_token) -> Snapshot {
            std::optional<std::vector<std::string>> contents = readPipes(*pipes, deadline);
            if (!contents) return std::nullopt;
            PasteboardItem item;
            for (std::size_t index = 0; index < types.size(); ++index) {
                item.representations.push_back({types[index], std::move((*contents)[index])});
            }
            return std::vector<PasteboardItem>{std::move(item)};
        },
        [done = std::move(done)](Outcome<Snapshot> outcome) {
            done(outcome.succeeded() ? std::move(outcome.value()) : std::nullopt);
        });
}

bool WaylandClipboard::select(std::shared_ptr<const Representations> contents) {
    if (!usable()) return false;
    // Emptying an empty clipboard changes nothing, and the compositor reports nothing.
    if (!contents && willBeEmpty()) return true;
    WaylandObject<zwlr_data_control_source_v1> source;
    if (contents) {
        source.reset(zwlr_data_control_manager_v1_create_data_source(manager_.get()));
        zwlr_data_control_source_v1_add_listener(source.get(), &Events::source, this);
        for (const auto& representation : *contents) {
            zwlr_data_control_source_v1_offer(source.get(), representation.type.c_str());
        }
    }
    zwlr_data_control_device_v1_set_selection(device_.get(), source.get());
    if (!connection_->flush()) return false;
    // The source this one replaces goes: the compositor takes the new selection first, and a reader
    // that asks the old one meanwhile gets a closed pipe.
    source_ = std::move(source);
    contents_ = std::move(contents);
    ++unreported_;
    ++changeCount_;
    return true;
}

void WaylandClipboard::clear() { select(nullptr); }

bool WaylandClipboard::setString(std::string_view text) {
    return select(std::make_shared<const Representations>(plainText(text)));
}

bool WaylandClipboard::setTransientString(std::string_view text) {
    Representations representations = plainText(text);
    for (const auto& [type, data] : transientMarks) representations.push_back({std::string(type), std::string(data)});
    return select(std::make_shared<const Representations>(std::move(representations)));
}

bool WaylandClipboard::writeItems(const std::vector<PasteboardItem>& items) {
    if (items.empty() || items.front().representations.empty()) return select(nullptr);
    return select(std::make_shared<const Representations>(items.front().representations));
}

} // namespace talkwren
