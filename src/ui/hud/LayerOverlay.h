#pragma once

#include "platform/OverlayLayer.h"

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace talkwren {

// Shows an overlay widget on the desktop's overlay layer instead of as a window of its own, which
// the window system would give the focus. The widget shows, hides, resizes and asks for updates
// as ever, but is never put on the screen: each update it asks for paints it into the layer
// surface's next frame, at the scale of the screen it is on. Where the desktop closes the surface
// the widget hides, and its next show makes a new one.
class LayerOverlay final : public QObject {
public:
    struct Placement {
        OverlayPlacement::Edge edge = OverlayPlacement::Edge::top;
        // Points between the edge and the widget, asked at each show.
        std::function<int()> margin = [] { return 0; };
    };

    // `shown` is called when a surface of the widget first shows.
    LayerOverlay(QWidget& widget, std::shared_ptr<OverlayLayer> layer, Placement placement,
                 std::function<void()> shown);
    ~LayerOverlay() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void draw(OverlayFrame& frame);

    QWidget& widget_;
    std::shared_ptr<OverlayLayer> layer_;
    Placement placement_;
    std::function<void()> shown_;
    std::unique_ptr<OverlaySurface> surface_;
    // Counts the surfaces opened, so that a close that arrives late hides no later one.
    int opened_ = 0;
};

} // namespace talkwren
