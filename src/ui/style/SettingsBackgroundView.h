#pragma once

#include <QWidget>

namespace talkwren {

// The settings window's background: the page canvas, or the sidebar's panel with a hairline at its
// right edge.
class SettingsBackgroundView final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsBackgroundView(bool isSidebar = false, QWidget* parent = nullptr);

    bool isSidebar() const { return isSidebar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isSidebar_;
};

} // namespace talkwren
