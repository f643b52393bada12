/*
 * Fills a combo box with the drafting styles and stores each style's raw value as item data, so a
 * choice is read back from that data and not from its translated title.
 */
#include "ui/settings/StylePicker.h"

#include "ui/TranslatedMessage.h"

namespace talkwren {

namespace {
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
} // namespace

StylePicker::StylePicker(const QString& label, std::optional<DraftingStyle> selected, const QString& inheritTitle,
                         std::function<void(std::optional<DraftingStyle>)> changed, QWidget* parent)
    : QComboBox(parent), changed_(std::move(changed)) {
    if (!inheritTitle.isEmpty()) addItem(inheritTitle);
    for (const DraftingStyle style : DraftingStyle::allCases) {
        addItem(translatedMessage(style.title()), qText(style.rawValue()));
    }
    if (selected) setCurrentIndex(findData(qText(selected->rawValue())));
    setAccessibleName(label);
    connect(this, &QComboBox::activated, this, [this] {
        if (changed_) changed_(style());
    });
}

std::optional<DraftingStyle> StylePicker::style() const {
    const QVariant raw = currentData();
    // The inherit item was added without data, so an invalid variant marks it.
    if (!raw.isValid()) return std::nullopt;
    return DraftingStyle::fromRawValue(raw.toString().toStdString());
}

void StylePicker::choose(std::optional<DraftingStyle> style) {
    setCurrentIndex(style ? findData(qText(style->rawValue())) : 0);
    // setCurrentIndex() does not emit activated(), so it is emitted here to run the changed
    // callback.
    emit activated(currentIndex());
}

} // namespace talkwren
