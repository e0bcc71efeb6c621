#pragma once
// A picture box: a widget with an image backing store in its background colour, and the drawing
// surface the chart routines draw on. Drawing goes into the image; painting only copies it, so
// what was drawn stays until the box is cleared. A resize starts a fresh blank image (the owner
// redraws).
//
// Positions are twips from the top-left corner, mapped to pixels by the widget's logical DPI
// (15 twips a pixel at 96 dpi) and rounded to the nearest pixel, halves away from zero, the same
// rounding as the window geometry helpers of Twips.h. Lines are one pixel wide, without
// antialiasing, and cover both end points. A rectangle covers the pixels from the smaller
// corner's pixel up to, not including, the larger corner's pixel, and at least one pixel each
// way: so a filled rectangle and an outline between the same corners cover the same pixels, and
// a filled one of zero width or height still shows as a one-pixel line. Fonts are sized at the
// widget's logical DPI, so that a point is a point on screen; the font starts as Arial 8 points.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <string>

#include "platform/Surface.h"

class PictureBox : public QWidget, public Surface {
    Q_OBJECT
public:
    explicit PictureBox(const QColor& background, QWidget* parent = nullptr);

    QColor backColor() const { return m_background; }
    // The backing image, the size of the widget; drawing code paints into it and calls update().
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    // Clears the image to the background colour (colour, font and current point stay).
    void clearImage();

    // The Surface. width() and height() are in twips and hide QWidget's pixel sizes; use size()
    // for pixels.
    double width() const override;
    double height() const override;
    void clear() override;
    void setColor(Rgb color) override;
    Rgb color() const override { return m_color; }
    void point(double x, double y) override;
    void lineTo(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    void rectangle(double x1, double y1, double x2, double y2, bool filled) override;
    using QWidget::setFont;
    // A size of zero or less keeps the previous size.
    void setFont(const std::string& name, double points, bool bold) override;
    void print(const std::string& text, bool newLine = true) override;
    double textWidth(const std::string& text) const override;
    double textHeight(const std::string& text) const override;

    // The pixel a position in twips falls on (far-off or non-finite positions are pinned to a
    // pixel well outside the image).
    QPoint pixelAt(double x, double y) const;
    // The font as the surface draws with it.
    const QFont& surfaceFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A blank image of the widget's size when the image no longer matches it, carrying the
    // widget's DPI so that fonts drawn into it have their true size.
    void ensureImage();
    void newImage(const QSize& size);
    void drawSegment(double x1, double y1, double x2, double y2);

    QColor m_background;
    QImage m_image;
    Rgb m_color = Colors::Black;
    QFont m_font;
};
