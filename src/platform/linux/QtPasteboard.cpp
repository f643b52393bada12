#include "platform/linux/QtPasteboard.h"

#include "platform/linux/TransientMarks.h"
#include "platform/linux/XClipboardSnapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace talkwren {

namespace {

QClipboard* clipboard() { return QGuiApplication::clipboard(); }

QMimeData* textContents(std::string_view text) {
    auto* contents = new QMimeData;
    contents->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return contents;
}

// The clipboard takes ownership of the contents; none empties it.
bool replace(QMimeData* contents) {
    if (!contents) {
        clipboard()->clear(QClipboard::Clipboard);
        return true;
    }
    clipboard()->setMimeData(contents, QClipboard::Clipboard);
    return clipboard()->ownsClipboard();
}

std::vector<PasteboardItem> ownContents() {
    const QMimeData* contents = clipboard()->mimeData(QClipboard::Clipboard);
    PasteboardItem item;
    for (const QString& format : contents ? contents->formats() : QStringList()) {
        item.representations.push_back({format.toStdString(), contents->data(format).toStdString()});
    }
    if (item.representations.empty()) return {};
    return {std::move(item)};
}

} // namespace

QtPasteboard::QtPasteboard(std::shared_ptr<MainThread> mainThread) : mainThread_(std::move(mainThread)) {
    connect(clipboard(), &QClipboard::dataChanged, this, [this] { ++changeCount_; });
}

QtPasteboard::~QtPasteboard() = default;

void QtPasteboard::readSnapshot(SnapshotHandler done) {
    // This program's own contents are at hand. Another program's are asked for away from the main
    // thread, which QClipboard would block for up to 5 s when that program hangs.
    if (clipboard()->ownsClipboard()) {
        done(ownContents());
        return;
    }
    using Snapshot = std::optional<std::vector<PasteboardItem>>;
    // A read that failed is an unreadable clipboard, as one whose owner does not answer.
    runInBackground<Snapshot>(
        mainThread_, {.lane = Lane::quick, .owner = lifetime_.token()},
        [](std::stop_token) { return x11::readClipboard(readBound); },
        [done = std::move(done)](Outcome<Snapshot> outcome) {
            done(outcome.succeeded() ? std::move(outcome.value()) : std::nullopt);
        });
}

void QtPasteboard::clear() { replace(nullptr); }

bool QtPasteboard::setString(std::string_view text) { return replace(textContents(text)); }

bool QtPasteboard::setTransientString(std::string_view text) {
    QMimeData* contents = textContents(text);
    for (const auto& [type, data] : transientMarks) {
        contents->setData(QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())),
                          QByteArray(data.data(), static_cast<qsizetype>(data.size())));
    }
    return replace(contents);
}

bool QtPasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    if (items.empty()) return replace(nullptr);
    auto* contents = new QMimeData;
    for (const auto& [type, data] : items.front().representations) {
        contents->setData(QString::fromStdString(type), QByteArray::fromStdString(data));
    }
    return replace(contents);
}

} // namespace talkwren
