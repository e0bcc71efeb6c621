/*
 * Computes the place of each control from the window's size and hands it to the target by name,
 * from the toolbar strip down to the fourth chart panel.
 */
#include "main/basScale.h"

#include "platform/RuntimeError.h"

namespace {
std::string cellName(int row, int element)
{
    return "Text" + std::to_string(row) + "(" + std::to_string(element) + ")";
}

void placePanel(LayoutTarget& target, const std::string& name, double left, double top,
                double width, double height)
{
    // Only a negative height is refused; a height of exactly 0 is still placed.
    if (height < 0)
        throw RuntimeError("Invalid property value");
    target.place(name, left, top, width, height);
}
} // namespace

void ScalePanel(LayoutTarget& target, double W)
{
    const double T0 = ToolbarHeight + 50;
    const double frameWidth = 0.98 * W;
    target.place("Frame1", 0.01 * W, T0, frameWidth, PanelFrameHeight);
    for (int k = 0; k <= 4; ++k)
        for (int i = 1; i <= 10; ++i)
            target.place(cellName(k, i), frameWidth * i / 11, T0 + PanelRowHeight * k,
                         frameWidth / 11, PanelRowHeight);
    target.place("Shape1", 0.01 * W, T0, frameWidth, PanelFrameHeight);
}

void ScaleMainWindow(LayoutTarget& target, double W, double H)
{
    target.place("picIcon", 70, 0, W - 250, ToolbarHeight);
    ScalePanel(target, W);
    const double T = ToolbarHeight + PanelFrameHeight + 50;
    // With H = 5350, U is (5350 - 1250 - 400 - 900) / 2.8 = 1000: the heights 1000 + 3 x 600 use
    // up the 2800 that are shared out.
    const double U = (H - PanelFrameHeight - ToolbarHeight - 900) / 2.8;
    const double left = 0.01 * W;
    const double width = 0.97 * W;
    double top = T + 30;
    placePanel(target, "Pic1", left, top, width, U);
    top += U + 25;
    placePanel(target, "Pic2", left, top, width, 0.6 * U);
    top += 0.6 * U + 25;
    placePanel(target, "Pic3", left, top, width, 0.6 * U);
    top += 0.6 * U + 25;
    placePanel(target, "Pic4", left, top, width, 0.6 * U);
}
