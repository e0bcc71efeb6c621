#pragma once
// The drawing surface of the picture boxes and the printer, in twips (1/1440 inch) from the
// top-left corner. A surface has a current drawing colour and a current point: point, lineTo,
// line and rectangle move the current point to the last point they drew; print writes a text
// with its top-left corner at the current point.
#include <cstdint>
#include <string>

// The twips of an inch.
inline constexpr double TwipsPerInch = 1440.0;

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

namespace Colors {
constexpr Rgb Black{0, 0, 0};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Magenta{255, 0, 255};
constexpr Rgb Blue{0, 0, 255};
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Grey{128, 128, 128};
} // namespace Colors

class Surface {
public:
    virtual ~Surface() = default;

    // The full size of the surface in twips.
    virtual double width() const = 0;
    virtual double height() const = 0;

    // Clears to the background colour; the drawing colour becomes black and the current point
    // the top-left corner.
    virtual void clear() = 0;

    virtual void setColor(Rgb color) = 0;
    virtual Rgb color() const = 0;

    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    void setCurrentPoint(double x, double y)
    {
        m_currentX = x;
        m_currentY = y;
    }

    // A single point in the drawing colour.
    virtual void point(double x, double y) = 0;
    // A straight line from the current point to (x, y).
    virtual void lineTo(double x, double y) = 0;
    // A straight line between two points.
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // A dashed line across the whole width at height y: a dash from x to x + step / 3 at x = 0,
    // step, 2 step and on while x stays within the width (without a step to advance by, the one
    // dash at x = 0). Each dash is a point at its start and a line on from it, and the current
    // point ends where the last dash ends. A surface may draw the dashes in one go, with the
    // same result.
    virtual void dashedLine(double y, double step)
    {
        const double right = width();
        for (double x = 0; x <= right; x += step) {
            point(x, y);
            lineTo(x + step / 3, y);
            if (!(step > 0))
                break;
        }
    }
    // An outline or filled rectangle given two opposite corners, in the drawing colour. A filled
    // rectangle of zero width or height still shows as a one-pixel line.
    virtual void rectangle(double x1, double y1, double x2, double y2, bool filled) = 0;

    virtual void setFont(const std::string& name, double points, bool bold) = 0;
    // Prints the text at the current point. Afterwards the current point is at the start of the
    // next line (x 0, y one text height lower), or, with newLine false, right after the text.
    virtual void print(const std::string& text, bool newLine = true) = 0;
    virtual double textWidth(const std::string& text) const = 0;
    virtual double textHeight(const std::string& text) const = 0;

    // Printer surfaces: a new page and the end of the document (which sends the job). A picture
    // box ignores both.
    virtual void newPage() {}
    virtual void endDoc() {}

private:
    double m_currentX = 0;
    double m_currentY = 0;
};
