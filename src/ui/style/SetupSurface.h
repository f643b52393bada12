#pragma once

#include <QWidget>

namespace talkwren {

// The guide's background: a deep violet gradient, lighter for the sidebar.
class SetupSurface final : public QWidget {
    Q_OBJECT
public:
    explicit SetupSurface(bool sidebar = false, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool sidebar_;
};

} // namespace talkwren
