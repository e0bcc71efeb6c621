#pragma once
// The main window's proportional layout: the toolbar strip, the parameter panel and the four
// chart panels take fixed fractions of the window's width, the panel a fixed height, and the
// chart panels share the rest of the height in the ratio 1 : 0.6 : 0.6 : 0.6.
#include <string>

// What the layout places: controls by their names ("picIcon", "Frame1", "Shape1", "Text2(7)",
// "Pic1" ...), in twips of the main window.
class LayoutTarget {
public:
    virtual ~LayoutTarget() = default;
    virtual void place(const std::string& control, double left, double top, double width,
                       double height) = 0;
};

constexpr double ToolbarHeight = 400; // P, the strip's design height
constexpr double PanelFrameHeight = 1250;
constexpr double PanelRowHeight = 250;

// Panel layout: Frame1, the cells Text0..Text4 elements 1..10 and Shape1 for a window of outer
// width W.
void ScalePanel(LayoutTarget& target, double W);

// Window layout of a window of outer size W x H: the strip, the panel, then Pic1..Pic4.
// Throws RuntimeError("Invalid property value") at the first panel whose height would be
// negative; what was placed before it stays.
void ScaleMainWindow(LayoutTarget& target, double W, double H);
