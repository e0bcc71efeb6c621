#pragma once
// A drawing surface that keeps what is drawn as vectors: the Surface of the chart routines over a
// QPainter on any paint device (an SVG generator for Export Chart), for one rectangle of it.
//
// Positions are twips from the rectangle's top-left corner, mapped to the device's units at
// `unitsPerInch` without rounding. Lines are one unit wide (one pixel at 96 units an inch, as in
// a picture box), and a filled rectangle is at least one unit wide and high, so that one of zero
// width or height still shows as a line (a shape of no width would not show in SVG at all). Fonts
// are sized for the device's resolution, so that a point is a point; the font starts as Arial 8
// points, as in a picture box. Lines and rectangles are cut at the rectangle's edges.
//
// The surfaces of one picture hold what they draw until the picture is finished: a clear drops
// whatever it covers, so that a panel cleared and drawn again leaves only what shows.
#include <QColor>
#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Surface.h"

class QPainter;

class VectorPicture;

// A surface of a VectorPicture, made by VectorPicture::addSurface.
class VectorSurface final : public Surface {
public:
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

private:
    friend class VectorPicture;
    // `place` is the rectangle on the picture's device, in twips from the device's origin.
    VectorSurface(VectorPicture& picture, const QRectF& place, const QColor& background);
    // Hands the last run of lines to the picture; called before the picture is painted.
    void finish();

    // Device units of a position in twips of the rectangle.
    QPointF unitsAt(double x, double y) const;
    // The rectangle on the device, in its units.
    QRectF bounds() const;
    // The painter set for lines and text (a one-unit pen), for filled shapes (a brush and no
    // pen) or for outlines (a pen and no brush) in that colour. Its state (shared by the
    // surfaces of one picture) changes only when the colour or the kind changes, so that the
    // picture keeps one group of shapes a colour.
    enum class Paint { Line, Fill, Outline };
    void usePaint(Paint paint, Rgb color);
    // Lines drawn on one from the other in one colour are held as one run and drawn as one
    // polyline when something else is drawn.
    void drawRun();

    VectorPicture& m_picture;
    QPainter& m_painter;
    double m_unitsPerTwip;
    QRectF m_place;
    QColor m_background;
    Rgb m_color = Colors::Black;
    QFont m_font;
    QPolygonF m_run;
    Rgb m_runColor = Colors::Black;
};

// The picture the vector surfaces draw into: it holds their shapes in the order drawn and paints
// them on the painter when finished, leaving out those a later clear covered. The painter draws in
// its device's own units, with no transformation.
class VectorPicture {
public:
    VectorPicture(QPainter& painter, double unitsPerInch);
    VectorPicture(const VectorPicture&) = delete;
    VectorPicture& operator=(const VectorPicture&) = delete;

    // A new surface of the picture for `place` (in twips from the device's origin), alive as long
    // as the picture.
    VectorSurface& addSurface(const QRectF& place, const QColor& background);
    // Paints every shape still held, in the order drawn; the picture is empty afterwards.
    void finish();

private:
    friend class VectorSurface;
    struct Shape {
        QRectF extent;
        std::function<void()> paint;
    };
    // Drops every shape whose part on the device lies wholly inside `area` (it is about to be
    // painted over), and every shape wholly beyond the device.
    void cover(const QRectF& area);
    // Holds a shape: `paint` draws it on the painter, within `extent` (in device units, the pen
    // included).
    void hold(const QRectF& extent, std::function<void()> paint);

    QPainter& m_painter;
    double m_unitsPerInch;
    std::vector<std::unique_ptr<VectorSurface>> m_surfaces;
    std::vector<Shape> m_shapes;
};
