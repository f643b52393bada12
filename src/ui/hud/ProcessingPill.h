#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>

namespace talkwren {

class MainThread;

// The pill near the bottom of the screen that names the step a recording is in while it is
// transcribed and drafted, and then, when the draft did not reach the field, how the dictation
// ended. A floating window of its own that never takes a click or the focus: shown by the first
// status that asks for it, it keeps its place while later texts fade in, and goes away with the
// next status that does not ask for it; an outcome stays for a few seconds, then fades.
class ProcessingPill final : public QWidget {
public:
    // How an outcome is shown: as the steps were, or as a failure.
    enum class Look { plain, warning };

    // Whether the desktop asks for reduced motion, whether a compositing manager draws the windows,
    // and the main thread that times how long an outcome stays.
    ProcessingPill(std::function<bool()> reduceMotion, std::function<bool()> compositing,
                   std::shared_ptr<MainThread> mainThread);

    // Shows the text; the first time at the bottom centre of the screen under the pointer. Replaces
    // an outcome at once.
    void showText(const QString& text);
    // Shows how a dictation ended in place of any step, for a few seconds.
    void showOutcome(const QString& text, Look look);
    void setLabel(const QString& text, bool animated);
    const QString& text() const { return text_; }
    Look look() const { return look_; }
    bool isFading() const { return fade_.state() == QAbstractAnimation::Running; }
    bool isShowingOutcome() const { return showingOutcome_; }
    bool isFadingOut() const { return fadeOut_.state() == QAbstractAnimation::Running; }
    // The pill itself, in the window's coordinates: the window has room around it for a shadow
    // where a compositing manager draws one.
    QRect capsuleRect() const;
    // Points between the window's bottom and the bottom of the screen's free area.
    int gapBelow() const;

    static QColor textColor(Look look);
    static QColor fillColor(Look look);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void place();
    void fitText();
    void endOutcome();
    int shadowMargin() const;
    void drawShadow(QPainter& painter, const QRectF& capsule) const;
    static QFont labelFont();

    std::function<bool()> reduceMotion_;
    std::function<bool()> compositing_;
    std::shared_ptr<MainThread> mainThread_;
    QString text_;
    QString previous_;
    QVariantAnimation fade_;
    QVariantAnimation fadeOut_;
    Look look_ = Look::plain;
    bool showingOutcome_ = false;
    // Counts the outcomes shown, so that an outcome's end does not end a later one.
    int outcomeCount_ = 0;
};

} // namespace talkwren
