#pragma once

#include <QScrollArea>

namespace talkwren {

// A page that scrolls up and down, never sideways: it is at least as wide as its content needs,
// so that a longer language widens the window instead of pushing the page past its right edge.
class VerticalScrollArea final : public QScrollArea {
public:
    explicit VerticalScrollArea(QWidget* content, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
};

} // namespace talkwren
