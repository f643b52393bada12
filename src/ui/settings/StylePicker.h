#pragma once

#include "core/DraftingStyle.h"

#include <QComboBox>

#include <functional>
#include <optional>

namespace talkwren {

// A pop-up of the drafting styles in their order, optionally led by an item that inherits the
// style from elsewhere (it carries no style). Reports every choice the user makes.
class StylePicker final : public QComboBox {
    Q_OBJECT
public:
    StylePicker(const QString& label, std::optional<DraftingStyle> selected, const QString& inheritTitle,
                std::function<void(std::optional<DraftingStyle>)> changed, QWidget* parent = nullptr);

    // The style of the chosen item; absent for the inherit item.
    std::optional<DraftingStyle> style() const;
    // Chooses the item of this style (absent: the inherit item), as the user would.
    void choose(std::optional<DraftingStyle> style);

private:
    std::function<void(std::optional<DraftingStyle>)> changed_;
};

} // namespace talkwren
