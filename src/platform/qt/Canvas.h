#pragma once
// A canvas: the drawing surface the chart routines draw on, over an image of device pixels. What
// was drawn stays until the canvas is cleared, and can be read as an image. It has a logical size
// in pixels, a device pixel ratio and a logical DPI, all given by its owner (a picture box in a
// window, the command line, a test); it knows no widget and no event.
//
// The image has the logical size times the ratio and carries that ratio, so text and lines are
// drawn at the device's own resolution. Positions are twips from the top-left corner, mapped to
// logical pixels by the logical DPI (15 twips a pixel at 96 dpi) and rounded to the nearest pixel,
// halves away from zero, the same rounding as the window geometry helpers of Twips.h.
//
// Logical pixels onto device pixels: logical pixel n starts at device pixel round(n * ratio)
// (halves away from zero) and covers the device pixels up to, not including, the start of pixel
// n + 1. At a whole ratio every logical pixel is ratio x ratio device pixels; at 1.5 the logical
// pixels are alternately two and one device pixels wide (0-1, 2, 3-4, 5, ...), so neighbouring
// pixels meet without gaps or overlaps, and a rectangle's edges are the device pixels where its
// corners' logical pixels start. Lines are one logical pixel wide without antialiasing and cover
// both end points. A line across or upright is one logical pixel thick (the device rows or columns
// of that pixel) and runs along its length from the device pixel of one end's position to that of
// the other's, so that at a ratio of 2 the picture is the one of a ratio of 1 at twice the
// resolution (short dashes keep their gaps). A slanted line runs through the first device pixels
// of its ends' logical pixels, each of its pixels a square of round(ratio) device pixels (two at
// 1.5). A rectangle covers the pixels from the smaller corner's pixel up to, not including, the
// larger corner's pixel, and at least one pixel each way: so a filled rectangle and an outline
// between the same corners cover the same pixels, and a filled one of zero width or height still
// shows as a one-pixel line. Fonts are sized at the logical DPI, so that a point is a point on
// screen; the font starts as Arial 8 points.
//
// What a routine draws is recorded, not painted on the spot: solid fills as device rectangles,
// dashed lines, slanted lines in runs of one colour, and texts. The image is brought up to date
// from the record only when it is read, and presentInto plays the record straight into a
// painter's pixels (a window's backing store), so that a screen refresh writes each pixel once
// and a canvas whose image nobody reads holds no image at all.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Surface.h"

class Canvas : public Surface {
public:
    // A blank canvas of a logical size (at least one pixel each way is kept), at a device pixel
    // ratio and a logical DPI.
    explicit Canvas(const QColor& background, const QSize& logicalSize = QSize(1, 1),
                    double ratio = 1.0, double dpiX = 96.0, double dpiY = 96.0);
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QColor backColor() const { return m_background; }
    QSize logicalSize() const { return m_logicalSize; }
    QSize deviceSize() const { return m_deviceSize; }
    double ratio() const { return m_ratio; }
    double dpiX() const { return m_dpiX; }
    double dpiY() const { return m_dpiY; }

    // Starts a blank canvas of a logical size, ratio and DPI (colour, font and current point
    // stay).
    void reset(const QSize& logicalSize, double ratio, double dpiX, double dpiY);
    // Starts a blank canvas of another logical size at the same ratio and DPI.
    void resize(const QSize& logicalSize) { reset(logicalSize, m_ratio, m_dpiX, m_dpiY); }

    // The image, the logical size times the ratio, with everything drawn so far.
    const QImage& image() const;
    // Clears the image to the background colour (colour, font and current point stay).
    void clearImage();

    // The Surface; width() and height() are the logical size in twips.
    double width() const override;
    double height() const override;
    void clear() override;
    void setColor(Rgb color) override;
    Rgb color() const override { return m_color; }
    void point(double x, double y) override;
    void lineTo(double x, double y) override;
    void line(double x1, double y1, double x2, double y2) override;
    // Recorded as one step: the dashes of one row of pixels, the pixels the points and lines
    // would cover.
    void dashedLine(double y, double step) override;
    void rectangle(double x1, double y1, double x2, double y2, bool filled) override;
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

    // Counts the drawing steps recorded and the clears: an owner that compares it before and
    // after a call knows whether the call changed the picture.
    std::uint64_t changes() const { return m_changes; }

    // Shows the canvas in the area `box` of a painter's logical pixels (the canvas's logical size
    // at its top-left corner, background beyond), within the painter's clip. Where the painter
    // writes 32-bit pixels of the canvas's ratio on whole pixels (a window's backing store), the
    // background and the record are played straight into them, and true is returned; otherwise
    // the image is drawn (a grab, a print of a widget) and false returned.
    bool presentInto(QPainter& painter, const QRect& box, const QRect& area);

private:
    // One recorded drawing step.
    struct Step {
        enum class Kind : unsigned char { Fill, Lines, Dashes, Text };
        Kind kind;
        QRgb color;
        // Fill: the device pixels covered (within the image); Dashes: the rows of the dashes and
        // the columns from the first dash's to the last one's.
        QRect pixels;
        // Lines: the run in m_lines; Dashes: the run in m_dashes; Text: the entry of m_texts.
        std::uint32_t first;
        std::uint32_t count;
    };
    struct TextStep {
        QFont font;
        // The start of the text's base line, in logical pixels.
        QPointF origin;
        QString text;
    };
    // Where a record is played back: 32-bit pixels, the device position of the canvas's top-left
    // pixel in them, the rectangles that may be written, and a painter on the same pixels (in
    // the canvas's logical pixels) for text.
    struct Target {
        QRgb* bits;
        qsizetype stride;
        QPoint origin;
        const QRect* clip;
        int clipCount;
        QPainter* painter;
    };

    // Forgets everything recorded.
    void dropRecord();
    // Plays the steps from `from` on.
    void playBack(const Target& target, std::size_t from) const;
    // Fills the pixels of the target (in its device pixels) that its rectangles let through.
    static void fillClipped(const Target& target, const QRect& pixels, QRgb color);
    // Plays one step; of a run of lines, the lines from firstLine on.
    void playStep(const Target& target, const Step& step, std::uint32_t firstLine,
                  std::uint32_t lineCount) const;
    // Brings the image up to date with the record.
    void renderImage();
    // Plays straight into the painter's pixels; false when the painter does not allow it.
    bool playInto(QPainter& painter, const QRect& box);
    // Fills rectangles of 32-bit pixels with the background, through the caches or streamed
    // past them.
    void fillBackground(QRgb* bits, qsizetype stride, const std::vector<QRect>& parts,
                        bool streamed) const;
    // Marks the device rows from top to bottom as drawn on in the image.
    void markRows(int top, int bottom);
    // A step was recorded (or the record dropped).
    void changed() { ++m_changes; }
    // The first device pixel of a logical pixel.
    QPoint devicePixel(const QPoint& logical) const;
    // Records a fill of a rectangle of logical pixels, clipped to the canvas.
    void fillPixels(const QRect& pixels, QRgb color);
    // Records a fill of a rectangle of device pixels, clipped to the canvas.
    void fillDevicePixels(const QRect& part, QRgb color);
    // The device pixel a position in twips falls on along one axis (pinned as pixelAt).
    int deviceAt(double twips, double dpi) const;
    // Takes back the point recorded as step `pointStep` when it is still the last step: the line
    // drawn on from it covers it.
    void dropPointUnderLine(std::size_t pointStep);
    void drawSegment(double x1, double y1, double x2, double y2);
    // A long record is rendered into the image and dropped, which the paints then copy.
    void bakeLongRecord();

    QColor m_background;
    QSize m_logicalSize;
    // The canvas's size in device pixels.
    QSize m_deviceSize;
    double m_ratio = 1.0;
    // The device pixels a logical pixel is wide, whole (the thickness of a line).
    int m_stamp = 1;
    double m_dpiX = 96.0;
    double m_dpiY = 96.0;
    Rgb m_color = Colors::Black;
    // The end in twips of the last line or point drawn, and its pixel (not yet pinned).
    QPointF m_lastEnd;
    QPointF m_lastEndPixel;
    QFont m_font;
    // A one-pixel image of the canvas's DPI and ratio, for font metrics.
    QImage m_metrics;

    // The record since the canvas was last cleared.
    std::vector<Step> m_steps;
    // Slanted lines, from the first device pixel of one end's logical pixel to the other's.
    std::vector<QLine> m_lines;
    // The device columns of dashes, first to last (within the image).
    std::vector<std::pair<int, int>> m_dashes;
    std::vector<TextStep> m_texts;
    // The image holds drawing that is no longer in the record: paints copy the image.
    bool m_baked = false;
    // The step of the point set last, while it is the last step recorded.
    static constexpr std::size_t NoStep = static_cast<std::size_t>(-1);
    std::size_t m_pointStep = NoStep;
    std::uint64_t m_changes = 0;

    // The image, made when first read; its pixels live in a store that a resize reuses while it
    // is large enough (shared with the images handed out over it).
    std::shared_ptr<std::vector<QRgb>> m_store;
    QImage m_image;
    // The image shows the record's first m_rendered steps on the background.
    bool m_imageCurrent = false;
    std::size_t m_rendered = 0;
    // The image's pixels are unknown (a new store): a fill covers all of them.
    bool m_imageUnknown = true;
    // The device rows of the image drawn on since it was last filled.
    std::vector<char> m_dirtyRows;
    // A paint into a window has been made since the canvas got its size and ratio.
    bool m_paintedAtSize = false;
};
