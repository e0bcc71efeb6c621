#pragma once
// A drawing surface that keeps what is drawn as vectors: the Surface of the chart routines over a
// QPainter on any paint device (an SVG generator for Export Chart), for one rectangle of it.
//
// Positions are twips from the rectangle's top-left corner, mapped to the device's units at
// `unitsPerInch` without rounding. Lines are one unit wide (one pixel at 96 units an inch, as in
// a picture box), and a filled rectangle is at least one unit wide and high, so that one of zero
// width or height still shows as a line (a shape of no width would not show in SVG at all). Fonts
// are sized for the device's resolution, so that a point is a point; the font starts as Arial 8
// points, as in a picture box. Lines and rectangles are cut at the rectangle's edges. What is drawn
// reaches the painter by finish() at the latest.
#include <QColor>
#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <string>

#include "platform/Surface.h"

class QPainter;

class VectorSurface final : public Surface {
public:
    // `place` is the rectangle on the device, in twips from the device's origin.
    VectorSurface(QPainter& painter, double unitsPerInch, const QRectF& place,
                  const QColor& background);

    double width() const override { return m_place.width(); }
    double height() const override { return m_place.height(); }
    void clear() override;
    void setColor(Rgb color) override { m_color = color; }
    Rgb color() const override { return m_color; }
    void point(double x, double y) override;
    void lineTo(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    // One path of the dashes, each the unit of its point and its line.
    void dashedLine(double y, double step) override;
    void rectangle(double x1, double y1, double x2, double y2, bool filled) override;
    // A size of zero or less keeps the previous size.
    void setFont(const std::string& name, double points, bool bold) override;
    void print(const std::string& text, bool newLine = true) override;
    double textWidth(const std::string& text) const override;
    double textHeight(const std::string& text) const override;

    // Draws what is still held back (the last run of lines); called before the painter ends.
    void finish();

private:
    // Device units of a position in twips of the rectangle.
    QPointF unitsAt(double x, double y) const;
    // The rectangle on the device, in its units.
    QRectF bounds() const;
    // The painter set for lines and text (a one-unit pen), for filled shapes (a brush and no
    // pen) or for outlines (a pen and no brush) in the drawing colour. Its state (shared by the
    // surfaces of one picture) changes only when the colour or the kind changes, so that the
    // picture keeps one group of shapes a colour.
    enum class Paint { Line, Fill, Outline };
    void usePaint(Paint paint);
    // Lines drawn on one from the other in one colour are held as one run and drawn as one
    // polyline when something else is drawn.
    void drawRun();

    QPainter& m_painter;
    double m_unitsPerTwip;
    QRectF m_place;
    QColor m_background;
    Rgb m_color = Colors::Black;
    QFont m_font;
    QPolygonF m_run;
    Rgb m_runColor = Colors::Black;
};
