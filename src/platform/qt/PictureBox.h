#pragma once
// A picture box: a widget with an image backing store in its background colour, and the drawing
// surface the chart routines draw on. Drawing goes into the image; painting only copies it, so
// what was drawn stays until the box is cleared. A resize starts a fresh blank image (the owner
// redraws).
//
// The image has the widget's size times its device pixel ratio and carries that ratio, so text
// and lines are drawn at the screen's own resolution. Positions are twips from the top-left
// corner, mapped to logical pixels by the widget's logical DPI (15 twips a pixel at 96 dpi) and
// rounded to the nearest pixel, halves away from zero, the same rounding as the window geometry
// helpers of Twips.h. Lines are one logical pixel wide (as many whole device pixels as the ratio
// gives), without antialiasing, and cover both end points. A rectangle covers the pixels from the
// smaller corner's pixel up to, not including, the larger corner's pixel, and at least one pixel
// each way: so a filled rectangle and an outline between the same corners cover the same pixels,
// and a filled one of zero width or height still shows as a one-pixel line. Fonts are sized at
// the widget's logical DPI, so that a point is a point on screen; the font starts as Arial 8
// points.
//
// One painter stays open on the image while a routine draws: the first drawing call opens it; it
// is ended before the widget paints, before the image is read, resized or cleared, and at the end
// of the event that drew, which then asks for one repaint. A routine that lets pending events run
// in the middle of its drawing (DoEvents, under a PictureBox::HeldPasses) keeps its passes open
// through them: the box is not painted half-drawn then, only once the routine has finished.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/Surface.h"

class PictureBox : public QWidget, public Surface {
    Q_OBJECT
public:
    explicit PictureBox(const QColor& background, QWidget* parent = nullptr);
    ~PictureBox() override;

    // While one exists, pending events run without ending the drawing passes that are open (and
    // without the repaints those passes will ask for).
    class HeldPasses {
    public:
        HeldPasses() { ++s_held; }
        // The last one to go lets the passes kept open end, after the event that made it.
        ~HeldPasses();
        HeldPasses(const HeldPasses&) = delete;
        HeldPasses& operator=(const HeldPasses&) = delete;
    };

    QColor backColor() const { return m_background; }
    // The backing image, the widget's size times the device pixel ratio, with what has been drawn
    // so far (the drawing pass is finished first).
    const QImage& image() const;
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

    // The logical pixel a position in twips falls on (far-off or non-finite positions are pinned
    // to a pixel well outside the image).
    QPoint pixelAt(double x, double y) const;
    // The font as the surface draws with it.
    const QFont& surfaceFont() const { return m_font; }

signals:
    // The device pixel ratio changed (the window moved to another screen): the image is blank
    // at the new resolution and the owner should draw it again.
    void resolutionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A blank image of the widget's size and ratio when the image no longer matches them,
    // carrying the widget's DPI so that fonts drawn into it have their true size. True when a new
    // image was made.
    bool ensureImage();
    // A blank image at the widget's present ratio and DPI when they changed (resolutionChanged
    // follows); true then.
    bool checkResolution();
    void newImage(const QSize& size);
    // The painter of the drawing pass, opened (and one repaint asked) when none is open; in
    // device pixels, or in logical pixels for text.
    QPainter& painter(bool devicePixels);
    // Marks the device rows from top to bottom as drawn on.
    void markRows(int top, int bottom);
    // The same for rows a painter draws on, with a row to spare either way.
    void markRowsAround(double top, double bottom);
    // Draws the slanted lines collected so far.
    void flushLines();
    // Ends the drawing pass, if one is open.
    void endPass();
    // The pass (or the clearing) of this event ends, and the box is repainted, once the event is
    // over.
    void schedulePassEnd();
    void passEnded();
    // Fills a rectangle of logical pixels, clipped to the image.
    void fillPixels(const QRect& pixels, const QColor& color);
    void drawSegment(double x1, double y1, double x2, double y2);

    QColor m_background;
    // The pixels of m_image, shared with the images over them.
    std::shared_ptr<std::vector<QRgb>> m_store;
    QImage m_image;
    // Nothing has been drawn on the image since it was filled with the background.
    bool m_blank = true;
    // The device rows drawn on since then (a clear fills only those).
    std::vector<char> m_dirtyRows;
    QSize m_logicalSize;
    double m_ratio = 1.0;
    double m_dpiX = 96.0;
    double m_dpiY = 96.0;
    Rgb m_color = Colors::Black;
    QFont m_font;
    QPainter m_painter;
    bool m_deviceMode = true;
    // The image's pixels while a pass is open.
    QRgb* m_bits = nullptr;
    qsizetype m_stride = 0;
    // Slanted lines of one colour waiting to be drawn together (device pixels at ratio 1 as
    // whole points, else as the centre lines of their pixels).
    std::vector<QLine> m_lines;
    std::vector<QLineF> m_linesF;
    Rgb m_linesColor;
    // The end of the pass (or of the clearing) is posted, or waits for the HeldPasses to go.
    bool m_passEndPosted = false;
    static inline int s_held = 0;
    static inline std::vector<QPointer<PictureBox>> s_waiting;
};
