/*
 * Checks the settings' colours and layout on widgets that are painted or laid out without being
 * shown. The tests fix the shared appearance to light or dark, then compare painted pixels with
 * literal colours or measure the contrast between pairs of style colours. The contrast function
 * those pairs rely on is itself checked against known ratios, and one test measures how a labelled
 * row divides its width.
 */
#include "ui/style/Appearance.h"
#include "ui/style/SettingsBackgroundView.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/SettingsTabButton.h"

#include <QImage>
#include <QLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace talkwren {
namespace {

class SettingsStyleTest : public ::testing::Test {
public:
    // The forced appearance is shared by the whole process, so it is released after each test,
    // also after one that failed halfway.
    ~SettingsStyleTest() override { Appearance::shared().force(std::nullopt); }

    // grab() paints the widget anew at each call, so the pixel reflects the appearance in force
    // now and not one cached earlier.
    static QRgb pixel(QWidget& view, QPoint at) { return view.grab().toImage().pixel(at); }
};

TEST_F(SettingsStyleTest, BackgroundsAndTabsRedrawInTheAppearanceOfTheMoment) {
    SettingsBackgroundView sidebar(true);
    SettingsBackgroundView canvas(false);
    SettingsTabButton tab(QStringLiteral("General"), Symbol::sliders);
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (QWidget* view : {static_cast<QWidget*>(&sidebar), static_cast<QWidget*>(&canvas)}) view->resize(60, 40);
    tab.resize(150, 34);
    tab.setSelected(true);
    // The views are built once and kept across the changes; a colour fixed at construction would
    // fail in the second round.
    for (const bool dark : {false, true, false}) {
        Appearance::shared().force(dark);
        EXPECT_EQ(pixel(sidebar, {10, 10}), (dark ? QColor(0x22, 0x22, 0x26) : QColor(Qt::white)).rgb()) << dark;
        EXPECT_EQ(pixel(canvas, {10, 10}), (dark ? QColor(0x1A, 0x1A, 0x1D) : QColor(0xF5, 0xF5, 0xF7)).rgb()) << dark;
        // The selected tab's fill, away from its text.
        EXPECT_EQ(pixel(tab, {140, 17}), (dark ? QColor(0x33, 0x33, 0x39) : QColor(0xE2, 0xE2, 0xE8)).rgb()) << dark;
    }
    // The sidebar's hairline at its right edge differs from its fill.
    EXPECT_NE(pixel(sidebar, {59, 10}), pixel(sidebar, {10, 10}));
}

// Text reads at 4.5:1 and symbols, dots and filled buttons stand at 3:1 against what they are drawn
// on, light and dark (the desktop's increased contrast only strengthens hover fills).
TEST_F(SettingsStyleTest, TextAndControlsStandOutFromTheirBackgroundsInBothAppearances) {
    using namespace SettingsStyle;
    using Colour = QColor (*)(const QWidget*);
    // A lambda without captures converts to a plain function pointer, so fixed white fits the same
    // table column as the style's functions.
    const Colour white = [](const QWidget*) { return QColor(Qt::white); };
    struct Case {
        const char* name;
        Colour foreground;
        Colour background;
        double minimum;
    };
    const Case cases[] = {
        {"labels on cards", &label, &panel, 4.5},
        {"labels on pages", &label, &canvas, 4.5},
        {"notes and placeholders on cards", &secondaryLabel, &panel, 4.5},
        {"notes on pages and the popover", &secondaryLabel, &canvas, 4.5},
        {"a permission's granted state", &systemGreen, &panel, 4.5},
        {"the ready dot", &systemGreen, &canvas, 3},
        {"symbols in the accent on cards", &accent, &panel, 3},
        {"symbols in the accent on pages", &accent, &canvas, 3},
        {"a check box's outline on a card", &controlOutline, &panel, 3},
        {"a purple button's title", white, &buttonPurple, 4.5},
        {"a purple button on a card", &buttonPurple, &panel, 3},
        {"a deleting button's title", &destructive, &buttonFill, 4.5},
        {"a button's title", &label, &buttonFill, 4.5},
    };
    for (const bool dark : {false, true}) {
        Appearance::shared().force(dark);
        for (const Case& test : cases) {
            // The colours are asked for without a widget, so they follow the shared appearance and
            // not some widget's palette.
            EXPECT_GE(contrast(test.foreground(nullptr), test.background(nullptr)), test.minimum)
                << test.name << (dark ? " (dark)" : " (light)");
        }
    }
}

TEST(Contrast, FollowsTheWcagRatioAndComposesTranslucentColours) {
    struct Case {
        QColor foreground;
        QColor background;
        double ratio;
    };
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21. Black at alpha 128 over white first
    // blends to a grey of about 127, whose luminance is near 0.212: 1.05 / 0.262 is about 4.0.
    // Fully transparent black leaves white on white, hence 1.
    for (const Case& test : std::initializer_list<Case>{{Qt::black, Qt::white, 21},
                                                        {Qt::white, Qt::white, 1},
                                                        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
                                                        {QColor(0, 0, 0, 0), Qt::white, 1},
                                                        {QColor(0, 0, 0, 128), Qt::white, 4.0}}) {
        EXPECT_NEAR(SettingsStyle::contrast(test.foreground, test.background), test.ratio, 0.01)
            << test.foreground.name(QColor::HexArgb).toStdString();
    }
}

TEST_F(SettingsStyleTest, ARowLeavesItsControlOneHundredThirtyEightPointsNarrower) {
    for (const int width : {300, 520, 800}) {
        // The row adopts the control as its child, so deleting the row frees both.
        auto* control = new QLineEdit;
        std::unique_ptr<QWidget> row(SettingsStyle::row(QStringLiteral("A"), control));
        row->resize(width, 30);
        // A widget that is not shown gets no layout pass by itself, so the layout is run by hand
        // before the width is read.
        row->layout()->activate();
        // The part beside the control is constant: a row of 300 leaves 162, one of 800 leaves 662.
        EXPECT_EQ(control->width(), width - 138) << width;
        EXPECT_EQ(control->accessibleName(), "A");
    }
}

} // namespace
} // namespace talkwren
