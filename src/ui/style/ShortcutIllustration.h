#pragma once

#include <QString>
#include <QWidget>

namespace talkwren {

// A large key cap labelled with the recording shortcut, with three sound arcs to its right.
// Decoration only: the page's text names the shortcut for assistive technologies.
class ShortcutIllustration final : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutIllustration(QWidget* parent = nullptr);

    const QString& shortcut() const { return shortcut_; }
    // Redraws only when the title changed.
    void setShortcut(const QString& shortcut);

    // The text on the key cap ("fn" for the Fn / Globe key) and the pixel size it is drawn at:
    // 25, smaller while it does not fit the cap, never below 9.
    static QString capText(const QString& shortcut);
    static int fittedPixelSize(const QString& text, const QFont& font, double capWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shortcut_;
};

} // namespace talkwren
