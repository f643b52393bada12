#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace talkwren {

// The pill near the bottom of the screen that names the step a recording is in while it is
// transcribed and drafted. A floating window of its own that never takes a click or the focus:
// shown by the first status that asks for it, it keeps its place while later texts fade in, and
// goes away with the next status that does not ask for it.
class ProcessingPill final : public QWidget {
public:
    // Whether the desktop asks for reduced motion, and whether a compositing manager draws the windows.
    ProcessingPill(std::function<bool()> reduceMotion, std::function<bool()> compositing);

    // Shows the text; the first time at the bottom centre of the screen under the pointer.
    void showText(const QString& text);
    void setLabel(const QString& text, bool animated);
    const QString& text() const { return text_; }
    bool isFading() const { return fade_.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void fitText();
    static QFont labelFont();

    std::function<bool()> reduceMotion_;
    std::function<bool()> compositing_;
    QString text_;
    QString previous_;
    QVariantAnimation fade_;
};

} // namespace talkwren
