/*
 * Shapes are cut in the area's own coordinates, and only what is left goes to the target through
 * targetX and targetY. The current point kept here is the area's own and moves to the uncut end,
 * so a chain of lineTo calls that leaves the area and returns keeps its slopes. Colour and font
 * live in the target alone, shared with whatever else draws on it.
 */
#include "platform/SurfaceArea.h"

#include <algorithm>

#include "platform/Clipping.h"

SurfaceArea::SurfaceArea(Surface& target, double left, double top, double width, double height,
                         double scale)
    : m_target(target), m_left(left), m_top(top), m_width(width), m_height(height), m_scale(scale)
{
}

void SurfaceArea::clear()
{
    m_target.setColor(Colors::Black);
    setCurrentPoint(0, 0);
}

bool SurfaceArea::inside(double x, double y) const
{
    // The edges count as inside; a NaN fails the comparisons and counts as outside.
    return x >= 0 && x <= m_width && y >= 0 && y <= m_height;
}

void SurfaceArea::point(double x, double y)
{
    if (inside(x, y))
        m_target.point(targetX(x), targetY(y));
    setCurrentPoint(x, y);
}

void SurfaceArea::lineTo(double x, double y)
{
    line(currentX(), currentY(), x, y);
}

void SurfaceArea::line(double x1, double y1, double x2, double y2)
{
    // clipSegment moves the ends it is given, so it gets copies: the uncut x2, y2 are still needed
    // for the current point.
    double ax = x1;
    double ay = y1;
    double bx = x2;
    double by = y2;
    if (clipSegment(ax, ay, bx, by, 0, 0, m_width, m_height))
        m_target.line(targetX(ax), targetY(ay), targetX(bx), targetY(by));
    setCurrentPoint(x2, y2);
}

void SurfaceArea::rectangle(double x1, double y1, double x2, double y2, bool filled)
{
    const double left = std::min(x1, x2);
    const double right = std::max(x1, x2);
    const double top = std::min(y1, y2);
    const double bottom = std::max(y1, y2);
    if (inside(left, top) && inside(right, bottom)) {
        m_target.rectangle(targetX(x1), targetY(y1), targetX(x2), targetY(y2), filled);
    } else if (filled) {
        // In an area 1000 wide, a fill from -200 to 300 is cut to 0 to 300; one from 1200 to 1500
        // gives cutLeft 1200 above cutRight 1000 and is dropped.
        const double cutLeft = std::max(left, 0.0);
        const double cutRight = std::min(right, m_width);
        const double cutTop = std::max(top, 0.0);
        const double cutBottom = std::min(bottom, m_height);
        if (cutLeft <= cutRight && cutTop <= cutBottom)
            m_target.rectangle(targetX(cutLeft), targetY(cutTop), targetX(cutRight),
                               targetY(cutBottom), true);
    } else {
        // The edges that reach into the area, each cut to it.
        line(left, top, right, top);
        line(right, top, right, bottom);
        line(right, bottom, left, bottom);
        line(left, bottom, left, top);
    }
    // The edge lines leave the current point at the top-left corner, so it is set again here.
    setCurrentPoint(x2, y2);
}

void SurfaceArea::setFont(const std::string& name, double points, bool bold)
{
    // A size of zero or less keeps the previous size, as on every surface.
    m_target.setFont(name, points > 0 ? points * m_scale : points, bold);
}

void SurfaceArea::print(const std::string& text, bool newLine)
{
    const double x = currentX();
    const double y = currentY();
    m_target.setCurrentPoint(targetX(x), targetY(y));
    // No new line on the target: its next line would start at the target's x 0, not the area's.
    m_target.print(text, false);
    if (newLine)
        setCurrentPoint(0, y + textHeight(text));
    else
        setCurrentPoint(x + textWidth(text), y);
}

double SurfaceArea::textWidth(const std::string& text) const
{
    // setFont scaled the font, so the target's measure is scaled back: at scale 0.5, 600 target
    // twips are 1200 here.
    return m_target.textWidth(text) / m_scale;
}

double SurfaceArea::textHeight(const std::string& text) const
{
    return m_target.textHeight(text) / m_scale;
}
