/*
 * Checks the overlay widgets for recording and processing through their public state and drawn
 * pixels. The camera tests drive one indicator with a hand-set clock, so each animation value can
 * be worked out exactly and sounds are recorded instead of played. The pill tests pass the motion
 * and compositing settings in as functions, so a test chooses them without touching the desktop.
 * The last test renders both widgets without compositing and compares the pixels along the mask's
 * edge with the shape's own fill.
 */
#include "platform/fake/FakeMainThread.h"
#include "ui/hud/CameraIndicator.h"
#include "ui/hud/ProcessingPill.h"
#include "ui/style/Appearance.h"

#include <QImage>

#include <gtest/gtest.h>

namespace talkwren {
namespace {

// A test calls make() before at() or capsule(), since both go through the indicator it builds. The
// hooks hold this fixture's address and read the clock anew at each call, so changing it is enough
// to move time.
class CameraIndicatorTest : public ::testing::Test {
public:
    CameraIndicator& make(bool reduceMotion = false) {
        indicator = std::make_unique<CameraIndicator>(
            CameraIndicator::Hooks{.reduceMotion = [reduceMotion] { return reduceMotion; },
                                   .compositing = [] { return true; },
                                   .playOpenSound = [this] { sounds.push_back("open"); },
                                   .playCloseSound = [this] { sounds.push_back("close"); },
                                   .now = [this] { return clock; }});
        return *indicator;
    }
    // Moves the clock and runs the animation frame at that time.
    void at(double seconds) {
        clock = seconds;
        // The frame is run by hand, so a test sees the state for exactly the time it set and waits
        // for no real timer.
        indicator->step();
    }
    const RecordingCapsule& capsule() const { return indicator->capsule(); }

    // Starts away from zero, so animation times must be measured from the moment of opening:
    // 100.19 means 0.19 s after an open at 100.
    double clock = 100;
    std::vector<std::string> sounds;
    // Declared last, so it is destroyed first, while the clock and the sounds its hooks refer to
    // still exist.
    std::unique_ptr<CameraIndicator> indicator;
};

TEST_F(CameraIndicatorTest, OpensWithAGlowPulseThatEndsAfterItsFade) {
    CameraIndicator& camera = make();
    camera.open();
    EXPECT_TRUE(camera.isOpen());
    EXPECT_TRUE(capsule().isVisible());
    EXPECT_EQ(capsule().width(), 224) << "60 points of housing and 164 of wings";
    // Half of the 0.19 s opening. The curve is 1 - (1 - t) cubed, so t = 0.5 gives 0.875: fast at
    // first, slow at the end.
    at(100.095);
    EXPECT_NEAR(capsule().reveal, 1 - std::pow(0.5, 3), 1e-9);
    at(100.19);
    EXPECT_DOUBLE_EQ(capsule().reveal, 1);
    EXPECT_DOUBLE_EQ(capsule().glowBoost, 1) << "the glow holds until 0.34 s";
    EXPECT_TRUE(camera.isAnimating());
    // The fade runs from 0.34 s to 0.92 s, and 0.63 s is its midpoint. The glow outlasts the
    // reveal, so the indicator still counts as animating after the shape is fully open.
    at(100.63);
    EXPECT_NEAR(capsule().glowBoost, 0.5, 1e-9) << "half way through the smooth fade";
    at(100.92);
    EXPECT_DOUBLE_EQ(capsule().glowBoost, 0);
    EXPECT_FALSE(camera.isAnimating());
}

TEST_F(CameraIndicatorTest, OpeningWhileOpenAndClosingWhileClosedDoNothing) {
    CameraIndicator& camera = make();
    camera.close();
    camera.open();
    // Past the 0.19 s reveal but still inside the glow's fade, so the second open arrives during a
    // running animation.
    at(100.5);
    camera.open();
    EXPECT_TRUE(camera.isOpen());
    EXPECT_DOUBLE_EQ(capsule().reveal, 1) << "a second open restarts nothing";
    // The single entry covers both halves of the test: neither the early close nor the second open
    // makes a sound.
    EXPECT_EQ(sounds, std::vector<std::string>{"open"});
}

TEST_F(CameraIndicatorTest, ACloseDuringTheOpeningFoldsFromWhereTheShapeIs) {
    CameraIndicator& camera = make();
    camera.open();
    at(100.05);
    const double reached = capsule().reveal;
    const double glow = capsule().glowBoost;
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 1);
    camera.close();
    EXPECT_FALSE(camera.isOpen());
    // Half of the 0.14 s fold. At 0.05 s the opening had reached 1 - (1 - 0.05 / 0.19) cubed,
    // about 0.6, so half way through the fold 0.6 * 0.125 = 0.075 is left. A fold that started
    // from 1 would give 0.125 and make the shape jump.
    at(100.05 + 0.07);
    EXPECT_NEAR(capsule().reveal, reached * std::pow(0.5, 3), 1e-9);
    EXPECT_NEAR(capsule().glowBoost, glow * 0.5, 1e-9);
    at(100.05 + 0.14);
    EXPECT_DOUBLE_EQ(capsule().reveal, 0);
    EXPECT_FALSE(capsule().isVisible());
    EXPECT_FALSE(camera.isAnimating());
    EXPECT_EQ(sounds, (std::vector<std::string>{"open", "close"}));
}

TEST_F(CameraIndicatorTest, ReducedMotionOpensAndClosesAtOnceWithoutAGlow) {
    // No call to at() follows: with reduced motion the end states must be there as soon as open()
    // and close() return.
    CameraIndicator& camera = make(true);
    camera.open();
    EXPECT_DOUBLE_EQ(capsule().reveal, 1);
    EXPECT_DOUBLE_EQ(capsule().glowBoost, 0);
    EXPECT_FALSE(camera.isAnimating());
    camera.close();
    EXPECT_DOUBLE_EQ(capsule().reveal, 0);
    EXPECT_FALSE(capsule().isVisible());
}

TEST(RecordingCapsule, BarsScrollNewestFirstMoveTogetherWithReducedMotionAndIgnoreRepeatedSilence) {
    RecordingCapsule capsule;
    EXPECT_FALSE(capsule.updateWaveform(0.004, false)) << "below 0.005 is silence, and silence is already shown";
    EXPECT_TRUE(capsule.updateWaveform(1.0, false));
    EXPECT_TRUE(capsule.updateWaveform(0.25, false));
    // A new level enters at index 0 and pushes the older ones along. The exponent 0.7 lifts quiet
    // sound: 0.25 shows as about 0.38, while 0 and 1 stay as they are.
    EXPECT_NEAR(capsule.levels[0], std::pow(0.25, 0.7), 1e-12);
    EXPECT_DOUBLE_EQ(capsule.levels[1], 1.0);
    EXPECT_DOUBLE_EQ(capsule.levels[2], 0.0);
    // With reduced motion nothing scrolls: all five bars take the new level. Sending it again
    // returns false because no bar would change.
    EXPECT_TRUE(capsule.updateWaveform(1.0, true));
    EXPECT_EQ(capsule.levels, (std::array<double, 5>{1, 1, 1, 1, 1}));
    EXPECT_FALSE(capsule.updateWaveform(1.0, true));
}

TEST(ProcessingPill, LaterTextsFadeInPlaceAndTheSameTextAgainChangesNothing) {
    bool reduceMotion = false;
    // The hook captures the flag by reference, so setting it later in the test changes what this
    // same pill sees.
    ProcessingPill pill([&reduceMotion] { return reduceMotion; }, [] { return true; },
                        std::make_shared<FakeMainThread>());
    pill.showText("Transcribing\u2026");
    EXPECT_TRUE(pill.isVisible());
    EXPECT_FALSE(pill.isFading()) << "the first text appears at once";
    const QPoint placed = pill.pos();
    pill.showText("Drafting\u2026");
    EXPECT_TRUE(pill.isFading());
    EXPECT_EQ(pill.pos(), placed);
    EXPECT_EQ(pill.text(), "Drafting\u2026");
    pill.setLabel("Drafting\u2026", true);
    EXPECT_EQ(pill.text(), "Drafting\u2026");
    reduceMotion = true;
    pill.showText("Transcribing\u2026");
    EXPECT_FALSE(pill.isFading()) << "reduced motion swaps the text at once";
}

TEST(ProcessingPill, ALongStepWidensThePillAboutItsCentre) {
    ProcessingPill pill([] { return false; }, [] { return true; }, std::make_shared<FakeMainThread>());
    pill.showText("Drafting\u2026");
    EXPECT_EQ(pill.capsuleRect().width(), 128);
    const int centre = pill.geometry().center().x();
    pill.showText("Drafting with highlighted text\u2026");
    EXPECT_GT(pill.capsuleRect().width(), 128);
    // One pixel of slack, because QRect::center() rounds to whole pixels: a span from 0 to 127
    // gives 63, not 63.5.
    EXPECT_NEAR(pill.geometry().center().x(), centre, 1);
}

// Without a compositing manager the transparent corners would show black: the window is cut to the
// pill's shape instead, and left whole when one draws the windows.
TEST(ProcessingPill, IsCutToItsShapeOnlyWithoutACompositingManager) {
    for (const bool compositing : {true, false}) {
        ProcessingPill pill([] { return false; }, [compositing] { return compositing; },
                            std::make_shared<FakeMainThread>());
        pill.showText("Drafting\u2026");
        // Drawn once before the mask is read, so the check applies to the shape the pill has when
        // painted.
        pill.grab();
        const QRegion mask = pill.mask();
        EXPECT_EQ(mask.isEmpty(), compositing) << compositing;
        // An empty region contains no point, so the checks below only make sense for the cut
        // window.
        if (compositing) continue;
        EXPECT_TRUE(mask.contains(pill.rect().center()));
        EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "a rounded corner is left out";
    }
}

// The widget as drawn, each pixel as the X server shows it without a compositing manager: its
// colour without its transparency, as if over black.
QImage shownWithoutCompositing(QWidget& widget) {
    widget.grab();
    // The premultiplied format stores each colour already scaled by its alpha, and QImage::pixel()
    // returns it as stored. Half-transparent white therefore reads as a grey of about 128, which
    // the comparison with the fill can detect.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Pixels of the mask next to a pixel outside it: where a fringe would show.
std::vector<QPoint> edgeOf(const QRegion& mask) {
    std::vector<QPoint> edge;
    // An empty mask has a null rectangle whose bottom is -1, so the loops do not run and the
    // result is empty.
    const QRect bounds = mask.boundingRect();
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            const QPoint point(x, y);
            if (!mask.contains(point)) continue;
            // Only the four direct neighbours count, and points beyond the bounds are outside. A 3
            // by 3 square gives its eight outer pixels and leaves out the middle one.
            const bool outside = !mask.contains(point + QPoint(1, 0)) || !mask.contains(point - QPoint(1, 0)) ||
                                 !mask.contains(point + QPoint(0, 1)) || !mask.contains(point - QPoint(0, 1));
            if (outside) edge.push_back(point);
        }
    }
    return edge;
}

// Without a compositing manager a window cut to its shape shows every pixel inside the cut as if
// opaque: an antialiased edge, or a glow, blended into transparency would show as a dark fringe.
// The edge of the cut shows the shape's own fill instead.
TEST(OverlayShape, WithoutACompositingManagerTheEdgeOfTheCutShowsTheFillWithoutAFringe) {
    struct Case {
        const char* name;
        bool dark;
        // A function rather than a finished widget, so that each widget is built after its row's
        // appearance has been forced.
        std::function<std::unique_ptr<QWidget>()> make;
        // A point inside the shape that shows its plain fill.
        std::function<QPoint(const QWidget&)> fillAt;
    };
    const auto pill = [] {
        auto made = std::make_unique<ProcessingPill>([] { return false; }, [] { return false; },
                                                     std::make_shared<FakeMainThread>());
        made->setLabel("Drafting\u2026", false);
        return std::unique_ptr<QWidget>(std::move(made));
    };
    const auto capsule = [](double reveal) {
        // Captured by value, because the outer call has returned and its parameter is gone when
        // the table's function runs.
        return [reveal] {
            auto made = std::make_unique<RecordingCapsule>();
            made->compositing = [] { return false; };
            made->cameraWidth = 60;
            made->cameraHeight = 28;
            made->reveal = reveal;
            // Full glow, so that any of it blended into the edge of the cut would be in the
            // picture.
            made->glowBoost = 1;
            made->resize(224, 64);
            return std::unique_ptr<QWidget>(std::move(made));
        };
    };
    const auto pillFill = [](const QWidget& shown) { return QPoint(shown.height() / 2, shown.height() / 2); };
    // Half of the camera height of 28 set above, at the horizontal middle, so the point suits the
    // half open shape as well as the open one.
    const auto capsuleFill = [](const QWidget& shown) { return QPoint(shown.width() / 2, 14); };
    const Case cases[] = {
        {"the pill, light", false, pill, pillFill},
        {"the pill, dark", true, pill, pillFill},
        {"the open recording indicator", false, capsule(1), capsuleFill},
        {"the recording indicator half open", false, capsule(0.5), capsuleFill},
    };
    // Allowed difference per colour channel, out of 255: against a fill of 200, 194 still matches
    // and 193 counts as fringe.
    constexpr int tolerance = 6;
    for (const Case& test : cases) {
        Appearance::shared().force(test.dark);
        const std::unique_ptr<QWidget> widget = test.make();
        const QImage shown = shownWithoutCompositing(*widget);
        // The reference colour comes from the same image, so the test needs no fixed colours and
        // works in light and dark alike.
        const QRgb fill = shown.pixel(test.fillAt(*widget));
        // Without this check an empty mask would pass, as it has no edge pixels and so no fringe
        // to count.
        ASSERT_FALSE(widget->mask().isEmpty()) << test.name;
        int fringe = 0;
        for (const QPoint point : edgeOf(widget->mask())) {
            const QRgb pixel = shown.pixel(point);
            const bool likeFill = std::abs(qRed(pixel) - qRed(fill)) <= tolerance &&
                                  std::abs(qGreen(pixel) - qGreen(fill)) <= tolerance &&
                                  std::abs(qBlue(pixel) - qBlue(fill)) <= tolerance;
            if (!likeFill) ++fringe;
        }
        EXPECT_EQ(fringe, 0) << test.name;
    }
    // The appearance object is shared by the whole process, so a value forced here would otherwise
    // carry over into tests that run later.
    Appearance::shared().force(std::nullopt);
}

} // namespace
} // namespace talkwren
