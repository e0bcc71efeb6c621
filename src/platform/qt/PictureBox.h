#pragma once
// A picture box: a widget in its background colour, and the drawing surface the chart routines
// draw on. What was drawn stays until the box is cleared, and can be read as an image. A resize
// starts a fresh blank box (the owner redraws).
//
// The image has the widget's size times its device pixel ratio and carries that ratio, so text
// and lines are drawn at the screen's own resolution. Positions are twips from the top-left
// corner, mapped to logical pixels by the widget's logical DPI (15 twips a pixel at 96 dpi) and
// rounded to the nearest pixel, halves away from zero, the same rounding as the window geometry
// helpers of Twips.h. Lines are one logical pixel wide (as many whole device pixels as the ratio
// gives), without antialiasing, and cover both end points; a line across or upright runs from the
// device pixel of one end to that of the other, so that at a ratio of 2 the picture is the one of
// a ratio of 1 at twice the resolution (short dashes keep their gaps). A rectangle covers the
// pixels from the smaller corner's pixel up to, not including, the larger corner's pixel, and at
// least one pixel each way: so a filled rectangle and an outline between the same corners cover the
// same pixels, and a filled one of zero width or height still shows as a one-pixel line. Fonts are
// sized at the widget's logical DPI, so that a point is a point on screen; the font starts as Arial
// 8 points.
//
// What a routine draws is recorded, not painted on the spot: solid fills as device rectangles,
// slanted lines in runs of one colour, and texts. A paint of the box fills its background and
// plays the record back straight into the window (a window that gives no direct access to its
// pixels gets a copy of the image instead), and the image is brought up to date from the same
// record only when it is read. So a screen refresh writes each pixel of a panel once, and a box
// whose image nobody reads holds no image at all. Each event that drew asks for one repaint, at
// its end.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Surface.h"

class PictureBox : public QWidget, public Surface {
    Q_OBJECT
public:
    explicit PictureBox(const QColor& background, QWidget* parent = nullptr);
    ~PictureBox() override;

    QColor backColor() const { return m_background; }
    // The backing image, the widget's size times the device pixel ratio, with everything drawn
    // so far.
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
    // Recorded as one step: the dashes of one row of pixels, the pixels the points and lines
    // would cover.
    void dashedLine(double y, double step) override;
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
    // Where a record is played back: 32-bit pixels, the device position of the box's top-left
    // pixel in them, the rectangles that may be written, and a painter on the same pixels (in
    // the box's logical pixels) for text.
    struct Target {
        QRgb* bits;
        qsizetype stride;
        QPoint origin;
        const QRect* clip;
        int clipCount;
        QPainter* painter;
        // The band of rows being painted, when the paint goes band by band (texts are cut to
        // it), or null.
        const QRect* band;
    };
    // A step in a band of a paint: its index, and the line of a run of lines (or NoLine).
    struct BandEntry {
        std::uint32_t step;
        std::uint32_t line;
    };
    static constexpr std::uint32_t NoLine = 0xffffffffU;

    // A blank box of the widget's size and ratio when it no longer has them. True when a new
    // one was started.
    bool ensureImage();
    // A blank box at the widget's present ratio and DPI when they changed (resolutionChanged
    // follows); true then.
    bool checkResolution();
    // Starts a blank box of a logical size at the widget's present ratio and DPI.
    void newImage(const QSize& size);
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
    // Paints straight into the window's pixels; false when the window does not allow it.
    bool paintDirectly(QPainter& painter);
    // Fills rectangles of 32-bit pixels with the background.
    void fillBackground(QRgb* bits, qsizetype stride, const std::vector<QRect>& parts) const;
    // Fills the target's rectangles with the background and plays the whole record into them,
    // band by band of rows; `box` is the box's own rectangle in the target's pixels.
    void playInBands(const Target& target, const QRect& box);
    // Marks the device rows from top to bottom as drawn on in the image.
    void markRows(int top, int bottom);
    // The event that drew asks for its repaint once it is over.
    void schedulePassEnd();
    void passEnded();
    // The first device pixel of a logical pixel.
    QPoint devicePixel(const QPoint& logical) const;
    // Records a fill of a rectangle of logical pixels, clipped to the box.
    void fillPixels(const QRect& pixels, QRgb color);
    // Records a fill of a rectangle of device pixels, clipped to the box.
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
    // The box's size in device pixels.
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
    // A one-pixel image of the box's DPI and ratio, for font metrics.
    QImage m_metrics;

    // The record since the box was last cleared.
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

    // The band entries of the last paint, kept for their memory.
    std::vector<int> m_bandStarts;
    std::vector<BandEntry> m_bandEntries;

    // The end of the event that drew is posted.
    bool m_passEndPosted = false;
    // Something was drawn that no paint into the window has shown yet.
    bool m_unpainted = false;
};
