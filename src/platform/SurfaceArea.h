#pragma once
// A rectangle of another surface as a surface of its own: a chart routine that draws on a whole
// panel draws, through it, into a part of a page. Positions are twips from the area's top-left
// corner, times a scale (at most 1 shrinks the drawing, fonts included, to fit a smaller page).
// Drawing is cut to the area as a picture box cuts it at its edges: lines and rectangles to
// their part inside it, points outside it left out. Texts are printed whole, wherever they start.
#include <string>

#include "platform/Surface.h"

class SurfaceArea final : public Surface {
public:
    // The area of `target` whose top-left corner is at (left, top) of the target; it measures
    // width x height of its own twips, each `scale` twips of the target.
    SurfaceArea(Surface& target, double left, double top, double width, double height,
                double scale = 1.0);

    double width() const override { return m_width; }
    double height() const override { return m_height; }
    // A part of a surface is not cleared on its own (on paper nothing can be): the drawing colour
    // becomes black and the current point the area's top-left corner.
    void clear() override;
    void setColor(Rgb color) override { m_target.setColor(color); }
    Rgb color() const override { return m_target.color(); }
    void point(double x, double y) override;
    void lineTo(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void rectangle(double x1, double y1, double x2, double y2, bool filled) override;
    void setFont(const std::string& name, double points, bool bold) override;
    void print(const std::string& text, bool newLine = true) override;
    double textWidth(const std::string& text) const override;
    double textHeight(const std::string& text) const override;

private:
    bool inside(double x, double y) const;
    double targetX(double x) const { return m_left + x * m_scale; }
    double targetY(double y) const { return m_top + y * m_scale; }

    Surface& m_target;
    double m_left;
    double m_top;
    double m_width;
    double m_height;
    double m_scale;
};
