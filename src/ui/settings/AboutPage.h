#pragma once

#include <QWidget>

namespace talkwren {

// The About page: what Talkwren is and how it is used.
class AboutPage final : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);
};

} // namespace talkwren
