#include "ui/style/Appearance.h"
#include "ui/style/SettingsBackgroundView.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/SettingsTabButton.h"

#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace talkwren {
namespace {

class SettingsStyleTest : public ::testing::Test {
public:
    ~SettingsStyleTest() override { Appearance::shared().force(std::nullopt); }

    static QRgb pixel(QWidget& view, QPoint at) { return view.grab().toImage().pixel(at); }
};

TEST_F(SettingsStyleTest, BackgroundsAndTabsRedrawInTheAppearanceOfTheMoment) {
    SettingsBackgroundView sidebar(true);
    SettingsBackgroundView canvas(false);
    SettingsTabButton tab(QStringLiteral("General"), QIcon());
    for (QWidget* view : {static_cast<QWidget*>(&sidebar), static_cast<QWidget*>(&canvas)}) view->resize(60, 40);
    tab.resize(150, 34);
    tab.setSelected(true);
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

TEST_F(SettingsStyleTest, ARowLeavesItsControlOneHundredThirtyEightPointsNarrower) {
    for (const int width : {300, 520, 800}) {
        auto* control = new QLineEdit;
        std::unique_ptr<QWidget> row(SettingsStyle::row(QStringLiteral("A"), control));
        row->resize(width, 30);
        row->layout()->activate();
        EXPECT_EQ(control->width(), width - 138) << width;
        EXPECT_EQ(control->accessibleName(), "A");
    }
}

} // namespace
} // namespace talkwren
