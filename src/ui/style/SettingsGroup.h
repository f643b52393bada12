#pragma once

#include <QWidget>

#include <vector>

namespace talkwren {

// A card of the settings pages: a rounded panel with a hairline border, holding its views in a
// column 16 points inside its sides and 10 inside its top and bottom.
class SettingsGroup final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsGroup(const std::vector<QWidget*>& views, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace talkwren
