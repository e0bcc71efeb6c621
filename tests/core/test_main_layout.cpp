// The main window's proportional layout.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "main/basScale.h"
#include "platform/RuntimeError.h"

namespace {
struct Placed {
    double left, top, width, height;
};

// Stands in for the window and notes where each control is put. The map keeps a control's last
// place, the list every call in order. Reading an unknown name with [] adds a rectangle of zeros.
struct RecordingLayout final : LayoutTarget {
    std::map<std::string, Placed> controls;
    std::vector<std::string> order;
    void place(const std::string& control, double left, double top, double width,
               double height) override
    {
        controls[control] = {left, top, width, height};
        order.push_back(control);
    }
};
} // namespace

TEST(MainLayout, ADesignSizedWindowGetsTheDesignedProportions)
{
    RecordingLayout layout;
    ScaleMainWindow(layout, 9700, 8000);

    EXPECT_DOUBLE_EQ(layout.controls["picIcon"].width, 9450);
    // At width 9700 the frame's margin of 97 is 1% and its width of 9506 is 98%. Eleven columns
    // share that width, 864.18 each, and index 1 is the second column.
    const Placed frame = layout.controls["Frame1"];
    EXPECT_DOUBLE_EQ(frame.left, 97);
    EXPECT_DOUBLE_EQ(frame.top, 450);
    EXPECT_DOUBLE_EQ(frame.width, 9506);
    EXPECT_DOUBLE_EQ(frame.height, 1250);
    const Placed column1 = layout.controls["Text1(1)"];
    EXPECT_NEAR(column1.left, 864.18, 0.01);
    EXPECT_NEAR(column1.width, 864.18, 0.01);
    EXPECT_DOUBLE_EQ(layout.controls["Text4(10)"].top, 450 + 4 * 250);
    EXPECT_NEAR(layout.controls["Text4(10)"].left, 9506.0 * 10 / 11, 1e-9);

    // U is the price chart's height: 5450 / 2.8 = 1946.43. The divisor is 1 + 3 * 0.6, for one
    // full panel and three of 0.6 U, with gaps of 25.
    const double U = (8000.0 - 1250 - 400 - 900) / 2.8;
    const Placed pic1 = layout.controls["Pic1"];
    EXPECT_DOUBLE_EQ(pic1.top, 1730);
    EXPECT_NEAR(pic1.height, 1946.43, 0.01);
    EXPECT_DOUBLE_EQ(pic1.left, 97);
    EXPECT_DOUBLE_EQ(pic1.width, 0.97 * 9700);
    double top = pic1.top + U + 25;
    for (const char* name : {"Pic2", "Pic3", "Pic4"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(layout.controls[name].top, top, 1e-9);
        EXPECT_NEAR(layout.controls[name].height, 1167.86, 0.01);
        top += 0.6 * U + 25;
    }
}

TEST(MainLayout, ATallerWindowGrowsOnlyTheChartPanels)
{
    RecordingLayout small;
    RecordingLayout tall;
    ScaleMainWindow(small, 9700, 8000);
    ScaleMainWindow(tall, 9700, 10800);
    EXPECT_EQ(small.controls["Frame1"].height, tall.controls["Frame1"].height);
    EXPECT_EQ(small.controls["Pic1"].top, tall.controls["Pic1"].top);
    // The extra 2800 divided by 2.8 gives 1000 for Pic1 and 600 for each of the three others.
    EXPECT_NEAR(tall.controls["Pic1"].height - small.controls["Pic1"].height, 1000, 1e-9);
    EXPECT_NEAR(tall.controls["Pic4"].height - small.controls["Pic4"].height, 600, 1e-9);
}

TEST(MainLayout, AWindowTooSmallForThePanelsStopsAtThePriceChart)
{
    RecordingLayout layout;
    // The panels would get (2000 - 2550) / 2.8, a negative height. Controls placed before the
    // error stay placed.
    EXPECT_THROW(ScaleMainWindow(layout, 9700, 2000), RuntimeError);
    // Uses count because [] would insert the missing control.
    EXPECT_EQ(layout.controls.count("Frame1"), 1U);
    EXPECT_EQ(layout.controls.count("Pic1"), 0U);
    EXPECT_EQ(layout.order.back(), "Shape1");
}
