#include "platform/linux/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <cmath>

namespace talkwren {

namespace {

// The X selection protocol's own targets: how to ask, not what is offered.
constexpr std::array<const char*, 4> bookkeepingTargets{"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"};

// Ask clipboard managers to keep the contents out of their history: the hint password managers
// give (Klipper, GPaste, CopyQ 7 and later), and CopyQ's own mark, which earlier CopyQ releases
// such as Debian 12's read instead.
const QString transientHintType = QStringLiteral("x-kde-passwordManagerHint");
const QString copyqHiddenType = QStringLiteral("application/x-copyq-hidden");

bool isBookkeeping(const QString& format) {
    return std::any_of(bookkeepingTargets.begin(), bookkeepingTargets.end(),
                       [&](const char* target) { return format == QLatin1String(target); });
}

QClipboard* clipboard() { return QGuiApplication::clipboard(); }

} // namespace

// This program's text on the clipboard, telling the pasteboard when another client fetches it.
class QtPasteboard::OwnText final : public QMimeData {
public:
    OwnText(QtPasteboard& pasteboard, std::string_view text) : pasteboard_(&pasteboard) {
        setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        // A clipboard manager reading the hints is not the pasting application fetching the text.
        const bool hint = mimeType == transientHintType || mimeType == copyqHiddenType;
        if (pasteboard_ && !hint) pasteboard_->ownTextFetched();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    QPointer<QtPasteboard> pasteboard_;
};

QtPasteboard::QtPasteboard(std::shared_ptr<const OwnInput> ownInput, std::shared_ptr<const MainThread> clock)
    : ownInput_(std::move(ownInput)), clock_(std::move(clock)) {
    connect(clipboard(), &QClipboard::dataChanged, this, [this] { ++changeCount_; });
    fetchDeadline_.setSingleShot(true);
    connect(&fetchDeadline_, &QTimer::timeout, this, &QtPasteboard::applyPendingReplacement);
}

QtPasteboard::~QtPasteboard() = default;

std::optional<std::vector<PasteboardItem>> QtPasteboard::snapshot() const {
    readingOwnContents_ = true;
    const QMimeData* contents = clipboard()->mimeData(QClipboard::Clipboard);
    PasteboardItem item;
    bool readable = true;
    for (const QString& format : contents ? contents->formats() : QStringList()) {
        if (isBookkeeping(format)) continue;
        const QByteArray data = contents->data(format);
        // Qt answers a conversion the owner refused, or that timed out, with nothing.
        if (data.isEmpty()) readable = false;
        item.representations.push_back({format.toStdString(), data.toStdString()});
    }
    readingOwnContents_ = false;
    if (!readable) return std::nullopt;
    if (item.representations.empty()) return std::vector<PasteboardItem>{};
    return std::vector<PasteboardItem>{std::move(item)};
}

void QtPasteboard::clear() { replaceSoon(nullptr); }

bool QtPasteboard::setString(std::string_view text) { return writeOwnText(new OwnText(*this, text)); }

bool QtPasteboard::setTransientString(std::string_view text) {
    auto* contents = new OwnText(*this, text);
    contents->setData(transientHintType, QByteArrayLiteral("secret"));
    contents->setData(copyqHiddenType, QByteArrayLiteral("1"));
    return writeOwnText(contents);
}

bool QtPasteboard::writeOwnText(OwnText* contents) {
    pendingReplacement_.reset();
    fetchDeadline_.stop();
    const bool written = replace(contents);
    ownText_ = written ? contents : nullptr;
    ownTextWrittenAt_ = clock_->now();
    ownTextFetched_ = false;
    return written;
}

bool QtPasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    if (items.empty()) return replaceSoon(nullptr);
    auto contents = std::make_unique<QMimeData>();
    for (const auto& [type, data] : items.front().representations) {
        contents->setData(QString::fromStdString(type), QByteArray::fromStdString(data));
    }
    return replaceSoon(std::move(contents));
}

void QtPasteboard::ownTextFetched() {
    // Only a fetch after the paste chord is the pasting application's; a clipboard manager reads
    // every new text as soon as it is written.
    const auto chord = ownInput_->lastPasteChordAt();
    if (readingOwnContents_ || !chord || *chord < ownTextWrittenAt_) return;
    ownTextFetched_ = true;
    // Replaced after the fetch has been answered, not in the middle of it.
    if (pendingReplacement_) QTimer::singleShot(0, this, &QtPasteboard::applyPendingReplacement);
}

bool QtPasteboard::replace(QMimeData* contents) {
    // The clipboard takes ownership of the contents; none clears it.
    if (contents) {
        clipboard()->setMimeData(contents, QClipboard::Clipboard);
    } else {
        clipboard()->clear(QClipboard::Clipboard);
    }
    return !contents || clipboard()->ownsClipboard();
}

bool QtPasteboard::replaceSoon(std::unique_ptr<QMimeData> contents) {
    if (!mustWaitForFetch()) {
        pendingReplacement_.reset();
        fetchDeadline_.stop();
        return replace(contents.release());
    }
    if (!pendingReplacement_) pendingSince_ = changeCount_;
    // An empty replacement clears: kept as empty contents.
    pendingReplacement_ = contents ? std::move(contents) : std::make_unique<QMimeData>();
    const double waited = clock_->now() - *ownInput_->lastPasteChordAt();
    fetchDeadline_.start(static_cast<int>(std::lround(std::max(0.0, fetchWait - waited) * 1000)));
    return true;
}

bool QtPasteboard::mustWaitForFetch() const {
    const auto chord = ownInput_->lastPasteChordAt();
    const bool ownTextShown = ownText_ && clipboard()->mimeData(QClipboard::Clipboard) == ownText_.data();
    return ownTextShown && !ownTextFetched_ && chord && *chord >= ownTextWrittenAt_ &&
           clock_->now() - *chord < fetchWait;
}

void QtPasteboard::applyPendingReplacement() {
    fetchDeadline_.stop();
    auto contents = std::move(pendingReplacement_);
    // Someone else wrote meanwhile: the newer contents stay.
    if (!contents || changeCount_ != pendingSince_) return;
    replace(contents->formats().isEmpty() ? nullptr : contents.release());
}

} // namespace talkwren
