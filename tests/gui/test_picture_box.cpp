// The picture box as a drawing surface: twips mapped to the pixels of its image at the widget's
// DPI, one-pixel lines without antialiasing, rectangles that never vanish, colours, clearing,
// and text drawn and measured at its true point size.
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "QtTestSupport.h"
#include "platform/qt/PictureBox.h"

namespace {
// Draws on a picture box in twips and judges the result by reading back the pixels of its image.
// This colour is both the box's background and the reference for blank pixels, so a pixel counts
// as ink when it differs from it, and a test must draw in another colour. The fixture leaves the
// box hidden; tests that depend on paint or resize events show it first and then run the event
// loop. Tests with several cases clear the box between them, which also resets the drawing colour
// and the current point.
const QColor Background(255, 255, 192);

QColor toQColor(Rgb color)
{
    return QColor(color.r, color.g, color.b);
}

class PictureBoxTest : public ::testing::Test {
protected:
    PictureBoxTest() { box.resize(200, 120); }

    // The position in twips of the top-left corner of pixel (x, y), at the box's DPI.
    double twipsX(int pixels) const { return pixels * 1440.0 / box.logicalDpiX(); }
    // The vertical resolution is taken on its own because it may differ from the horizontal one.
    // At 96 DPI a pixel is 15 twips, so row 20 starts at 300.
    double twipsY(int pixels) const { return pixels * 1440.0 / box.logicalDpiY(); }

    // The comparison is exact, so even a faint antialiased shade counts as ink.
    bool inked(int x, int y) const { return box.image().pixelColor(x, y) != Background; }

    int inkCount() const
    {
        int count = 0;
        for (int y = 0; y < box.image().height(); ++y)
            for (int x = 0; x < box.image().width(); ++x)
                count += inked(x, y) ? 1 : 0;
        return count;
    }

    // The smallest rectangle holding every pixel that is not the background.
    QRect inkBounds() const
    {
        // Starts as a null rectangle, which united replaces by the first pixel found. A blank
        // image therefore returns an empty rectangle.
        QRect bounds;
        for (int y = 0; y < box.image().height(); ++y)
            for (int x = 0; x < box.image().width(); ++x)
                if (inked(x, y))
                    bounds = bounds.united(QRect(x, y, 1, 1));
        return bounds;
    }

    // Every pixel is either the background or exactly `color`.
    bool onlyBackgroundAnd(const QColor& color) const
    {
        // A blank image passes as well, so callers pair this with a check that something was
        // drawn.
        for (int y = 0; y < box.image().height(); ++y)
            for (int x = 0; x < box.image().width(); ++x) {
                const QColor pixel = box.image().pixelColor(x, y);
                if (pixel != Background && pixel != color)
                    return false;
            }
        return true;
    }

    PictureBox box{Background};
};
} // namespace

TEST_F(PictureBoxTest, ItsSizeIsTheWidgetsSizeInTwips)
{
    // At 96 DPI, 200 pixels are 3000 twips. The values are read with no event run after the
    // resize, so the size must follow the widget at once.
    EXPECT_DOUBLE_EQ(box.width(), 200 * 1440.0 / box.logicalDpiX());
    EXPECT_DOUBLE_EQ(box.height(), 120 * 1440.0 / box.logicalDpiY());
    box.resize(90, 45);
    EXPECT_DOUBLE_EQ(box.width(), 90 * 1440.0 / box.logicalDpiX());
    EXPECT_DOUBLE_EQ(box.height(), 45 * 1440.0 / box.logicalDpiY());
}

TEST_F(PictureBoxTest, TwipsFallOnTheNearestPixelAtNinetySixDpi)
{
    // The table below has fixed twips that fit 15 twips to a pixel. Another resolution would put
    // them on other pixels.
    if (box.logicalDpiX() != 96 || box.logicalDpiY() != 96)
        GTEST_SKIP() << "the screen is not at 96 dpi";
    EXPECT_DOUBLE_EQ(box.width(), 3000);
    struct Case {
        const char* name;
        double x;
        double y;
        QPoint pixel;
    };
    // The halfway mark is 7.5 twips: 7 / 15 is 0.47 and gives pixel 0, 8 / 15 is 0.53 and gives
    // pixel 1. In the same way 22 gives 1 and 23 gives 2.
    const Case cases[] = {
        {"the origin is the top-left pixel", 0, 0, {0, 0}},
        {"fifteen twips are one pixel", 15, 30, {1, 2}},
        {"seven twips are less than half a pixel and round down", 7, 22, {0, 1}},
        {"eight twips are more than half a pixel and round up", 8, 23, {1, 2}},
        {"1500 by 900 twips is pixel 100, 60", 1500, 900, {100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.clear();
        box.point(c.x, c.y);
        EXPECT_EQ(inkCount(), 1);
        EXPECT_TRUE(inked(c.pixel.x(), c.pixel.y()));
        // The mapping that callers can ask for must agree with the one used for drawing.
        EXPECT_EQ(box.pixelAt(c.x, c.y), c.pixel);
    }
}

TEST_F(PictureBoxTest, APointSetsOnePixelInTheDrawingColourAndMovesTheCurrentPoint)
{
    // The last colour has three different channels, so an exchange of two of them would show.
    const Rgb colors[] = {Colors::Black, Colors::Magenta, Colors::Blue, Colors::Red, {1, 2, 3}};
    for (const Rgb& color : colors) {
        SCOPED_TRACE(toQColor(color).name().toStdString());
        box.clear();
        // Has to follow the clear, which sets the colour back to black.
        box.setColor(color);
        EXPECT_EQ(box.color(), color);
        box.point(twipsX(37), twipsY(21));
        EXPECT_EQ(box.image().pixelColor(37, 21), toQColor(color));
        EXPECT_EQ(inkCount(), 1);
        EXPECT_DOUBLE_EQ(box.currentX(), twipsX(37));
        EXPECT_DOUBLE_EQ(box.currentY(), twipsY(21));
    }
}

TEST_F(PictureBoxTest, ClearRestoresTheBackgroundWithBlackAndTheCurrentPointAtTheOrigin)
{
    // Moves the state away from its defaults first: another colour, ink on the image and a current
    // point below the origin. Otherwise the checks after the clear would prove nothing.
    box.setColor(Colors::Red);
    box.line(0, 0, box.width(), box.height());
    box.rectangle(twipsX(5), twipsY(5), twipsX(50), twipsY(40), true);
    box.print("text");
    ASSERT_GT(inkCount(), 0);

    box.clear();
    EXPECT_EQ(box.image().size(), box.size());
    EXPECT_EQ(inkCount(), 0);
    EXPECT_EQ(box.color(), Colors::Black);
    EXPECT_EQ(box.currentX(), 0);
    EXPECT_EQ(box.currentY(), 0);
}

// A clear fills only the rows drawn on since the last one: whatever a drawing reaches, at the
// edges or beyond them, is gone after it, and so is what was drawn after an earlier clear.
TEST_F(PictureBoxTest, ClearRemovesEverythingDrawnWhereverItReaches)
{
    // The drawings are plain function pointers, which only lambdas without captures convert to.
    // That is why the box is passed in and the fixture's helpers are not used.
    struct Case {
        const char* name;
        void (*draw)(PictureBox& box);
    };
    const Case cases[] = {
        {"a steep slanted line through the box",
         [](PictureBox& b) { b.line(-b.width(), -b.height(), 2 * b.width(), 3 * b.height()); }},
        {"slanted lines along the top and bottom edges",
         [](PictureBox& b) {
             // At 96 DPI, 20 twips are little more than one pixel, so these lines stay close to
             // the edge while still being slanted.
             b.line(0, 0, b.width(), 20);
             b.line(0, b.height(), b.width(), b.height() - 20);
         }},
        {"large text half above the top",
         [](PictureBox& b) {
             b.setFont("Arial", 40, true);
             b.setCurrentPoint(0, -300);
             b.print("Xg");
         }},
        {"large text at the bottom edge",
         [](PictureBox& b) {
             b.setFont("Arial", 40, false);
             b.setCurrentPoint(0, b.height() - 200);
             b.print("Qj");
         }},
        {"a rectangle over everything and a point",
         [](PictureBox& b) {
             b.rectangle(-100, -100, 2 * b.width(), 2 * b.height(), true);
             b.point(30, 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case because the clear at the end of the previous one restored black.
        box.setColor(Colors::Red);
        c.draw(box);
        // A drawing that missed the box would make the check after the clear pass without testing
        // it.
        ASSERT_GT(inkCount(), 0);
        box.clear();
        EXPECT_EQ(inkCount(), 0);
    }
}

TEST_F(PictureBoxTest, AResizeStartsABlankImageOfTheNewSize)
{
    // A hidden widget gets its resize event only when shown. Showing it first leaves the later
    // resize as the one that blanks the drawing.
    box.show();
    QApplication::processEvents();
    box.rectangle(0, 0, twipsX(50), twipsY(50), true);
    ASSERT_GT(inkCount(), 0);
    box.resize(160, 100);
    QApplication::processEvents();
    EXPECT_EQ(box.image().size(), QSize(160, 100));
    EXPECT_EQ(inkCount(), 0);
}

TEST_F(PictureBoxTest, ALineIsOnePixelWideWithoutAntialiasingAndCoversBothEnds)
{
    box.setColor(Colors::Blue);
    // The line goes 50 pixels across and 25 down, so it is shallow and its pixels can be counted
    // by column.
    box.line(twipsX(10), twipsY(20), twipsX(60), twipsY(45));
    EXPECT_TRUE(onlyBackgroundAnd(toQColor(Colors::Blue)));
    EXPECT_TRUE(inked(10, 20));
    EXPECT_TRUE(inked(60, 45));
    // A rectangle made from two points includes both, so this one is 51 by 26 pixels and holds
    // both ends of the line.
    EXPECT_EQ(inkBounds(), QRect(QPoint(10, 20), QPoint(60, 45)));
    // A shallow line has exactly one pixel in each column it crosses.
    for (int x = 10; x <= 60; ++x) {
        int column = 0;
        for (int y = 0; y < box.image().height(); ++y)
            column += inked(x, y) ? 1 : 0;
        // A count of 0 would be a gap and 2 a thickened step.
        EXPECT_EQ(column, 1) << "column " << x;
    }
    EXPECT_DOUBLE_EQ(box.currentX(), twipsX(60));
    EXPECT_DOUBLE_EQ(box.currentY(), twipsY(45));
}

// Slanted lines have exactly the pixels of the raster engine's one-pixel cosmetic pen with
// square caps, inside the box and where they run out of it, on random lines.
TEST_F(PictureBoxTest, SlantedLinesHaveThePixelsOfTheCosmeticPen)
{
    if (box.devicePixelRatioF() != 1.0)
        GTEST_SKIP() << "compares device pixels at a ratio of 1";
    // The fixed seed repeats the same lines on each run, so a failure can be reproduced.
    std::mt19937 random(20261218);
    // Reaches 40 pixels or more beyond the 200 by 120 box, so many lines cross an edge. The far
    // range puts most ends well outside, which exercises the clipping.
    std::uniform_int_distribution<int> near(-40, 240);
    std::uniform_int_distribution<int> far(-600, 800);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        // One line in three takes its ends from the far range.
        auto& pick = i % 3 == 0 ? far : near;
        const QPoint a(pick(random), pick(random));
        const QPoint b(pick(random), pick(random));
        // Leaves out horizontal and vertical lines, and with them lines of no length, since only
        // slanted ones are compared here.
        if (a.x() == b.x() || a.y() == b.y())
            continue;
        box.clear();
        box.setColor(Colors::Blue);
        box.line(twipsX(a.x()), twipsY(a.y()), twipsX(b.x()), twipsY(b.y()));
        QImage expected(box.image().size(), QImage::Format_RGB32);
        expected.fill(Background);
        {
            // The inner block ends the painter before the image is read for the comparison.
            QPainter painter(&expected);
            QPen pen(QColor(0, 0, 255));
            // A width of 0 makes the pen cosmetic: one device pixel wide under whatever
            // transformation.
            pen.setWidth(0);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(a, b);
        }
        // Both images need the same format, since the comparison covers the format as well as the
        // pixels.
        ASSERT_EQ(box.image().convertToFormat(QImage::Format_RGB32), expected)
            << "the line from " << a.x() << "," << a.y() << " to " << b.x() << "," << b.y();
        ++compared;
    }
    // Shows that the skipping left enough lines. Equal coordinates are rare, about sixteen in 3000
    // draws.
    EXPECT_GT(compared, 2500);
}

TEST_F(PictureBoxTest, LineToDrawsOnFromTheCurrentPoint)
{
    box.setCurrentPoint(twipsX(5), twipsY(10));
    box.lineTo(twipsX(25), twipsY(10));
    box.lineTo(twipsX(25), twipsY(30));
    // Columns 5 to 25 make 21 pixels. Rows 10 to 30 make 21 more, but the corner at (25, 10) is
    // shared and counts once.
    EXPECT_EQ(inkCount(), 21 + 20);
    EXPECT_EQ(inkBounds(), QRect(QPoint(5, 10), QPoint(25, 30)));
    EXPECT_TRUE(inked(25, 20));
    // This pixel lies inside the bounds but off the path, so the two lines are not closed or
    // filled.
    EXPECT_FALSE(inked(15, 20));
    EXPECT_DOUBLE_EQ(box.currentX(), twipsX(25));
    EXPECT_DOUBLE_EQ(box.currentY(), twipsY(30));
}

TEST_F(PictureBoxTest, ARectangleCoversThePixelsBetweenItsCornersAndNeverVanishes)
{
    struct Case {
        const char* name;
        QPoint first;
        QPoint second;
        bool filled;
        QRect bounds;
        int count;
    };
    // The right and bottom edges are left out: columns 10 to 19 and rows 10 to 15 give 10 by 6, or
    // 60 pixels. A side of zero length is widened to one pixel while the other side keeps its
    // exclusive end, so 5 to 25 gives 20. An outline counts its four corners once, hence 2 * 10 +
    // 2 * 6 - 4 = 28.
    const Case cases[] = {
        {"a filled rectangle runs from the first corner up to the second",
         {10, 10},
         {20, 16},
         true,
         QRect(10, 10, 10, 6),
         60},
        {"corners in the other order cover the same pixels",
         {20, 16},
         {10, 10},
         true,
         QRect(10, 10, 10, 6),
         60},
        {"the other two corners cover the same pixels",
         {10, 16},
         {20, 10},
         true,
         QRect(10, 10, 10, 6),
         60},
        {"a filled rectangle of zero width is a one-pixel vertical line",
         {30, 25},
         {30, 5},
         true,
         QRect(30, 5, 1, 20),
         20},
        {"a filled rectangle of zero height is a one-pixel horizontal line",
         {5, 40},
         {45, 40},
         true,
         QRect(5, 40, 40, 1),
         40},
        {"a filled rectangle of no size is one pixel",
         {70, 70},
         {70, 70},
         true,
         QRect(70, 70, 1, 1),
         1},
        {"an outline covers the border of the same pixels",
         {10, 10},
         {20, 16},
         false,
         QRect(10, 10, 10, 6),
         2 * 10 + 2 * 6 - 4},
        {"an outline of zero width is a one-pixel line",
         {30, 5},
         {30, 25},
         false,
         QRect(30, 5, 1, 20),
         20},
        {"only the part on the image is drawn", {-5, -5}, {3, 3}, true, QRect(0, 0, 3, 3), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.clear();
        box.setColor(Colors::Magenta);
        // The second corner is kept as given, because the current point must end there even when
        // the corners are in reverse order or the last pixel drawn lies elsewhere.
        const double x2 = twipsX(c.second.x());
        const double y2 = twipsY(c.second.y());
        box.rectangle(twipsX(c.first.x()), twipsY(c.first.y()), x2, y2, c.filled);
        EXPECT_EQ(inkBounds(), c.bounds);
        EXPECT_EQ(inkCount(), c.count);
        EXPECT_TRUE(onlyBackgroundAnd(toQColor(Colors::Magenta)));
        EXPECT_DOUBLE_EQ(box.currentX(), x2);
        EXPECT_DOUBLE_EQ(box.currentY(), y2);
    }
}

TEST_F(PictureBoxTest, FarOffCoordinatesAreClippedNotWrapped)
{
    // A line from far left to far right through the middle row keeps its direction.
    box.line(-1e12, twipsY(50), 1e12, twipsY(50));
    // At 96 DPI, 1e12 twips are about 6.7e10 pixels, far more than a 32-bit integer holds. The
    // full row shows that the ends were limited before such a conversion could spoil them.
    EXPECT_EQ(inkBounds(), QRect(0, 50, 200, 1));
    box.clear();
    box.rectangle(-1e15, -1e15, 1e15, twipsY(10), true);
    // The bottom edge at row 10 is exclusive, so rows 0 to 9 are covered across the whole width.
    EXPECT_EQ(inkBounds(), QRect(0, 0, 200, 10));
    box.clear();
    // A coordinate that is not a number has no place on the image, so nothing is drawn, even for
    // the line that starts at the origin.
    box.point(std::nan(""), 0);
    box.line(0, 0, std::nan(""), 100);
    EXPECT_EQ(inkCount(), 0);
}

TEST_F(PictureBoxTest, TextIsDrawnInTheDrawingColourFromTheCurrentPoint)
{
    box.setFont("Arial", 12, false);
    box.setColor(Colors::Black);
    const double x = twipsX(20);
    const double y = twipsY(30);
    box.setCurrentPoint(x, y);
    box.print("Hg", false);

    const QRect ink = inkBounds();
    ASSERT_FALSE(ink.isEmpty());
    // Turns the measured twips back into pixels, the reverse of twipsX, to compare them with the
    // ink.
    const double widthPx = box.textWidth("Hg") * box.logicalDpiX() / 1440.0;
    const double heightPx = box.textHeight("Hg") * box.logicalDpiY() / 1440.0;
    // The glyphs sit inside the text's box whose top-left corner is the current point.
    EXPECT_GE(ink.left(), 20);
    // Allows up to three pixels for the blank space a glyph has on its left.
    EXPECT_LE(ink.left(), 23);
    // Strictly below the current point, because the line's height leaves room above the capitals.
    EXPECT_GT(ink.top(), 30);
    EXPECT_LE(ink.right(), 20 + std::ceil(widthPx));
    EXPECT_LE(ink.bottom(), 30 + std::ceil(heightPx));
    // Glyph edges are blended with the background and come out lighter. The minimum finds the core
    // of a stroke, which must be nearly black.
    int darkest = 255;
    for (int py = ink.top(); py <= ink.bottom(); ++py)
        for (int px = ink.left(); px <= ink.right(); ++px)
            darkest = std::min(darkest, box.image().pixelColor(px, py).value());
    EXPECT_LT(darkest, 64);

    // Without a new line the current point is right after the text; with one, at the start of
    // the next line.
    EXPECT_DOUBLE_EQ(box.currentX(), x + box.textWidth("Hg"));
    EXPECT_DOUBLE_EQ(box.currentY(), y);
    box.print("next");
    // The new line starts at the left edge of the box, not under the place where the text began.
    EXPECT_DOUBLE_EQ(box.currentX(), 0);
    EXPECT_DOUBLE_EQ(box.currentY(), y + box.textHeight("next"));
}

TEST_F(PictureBoxTest, ColouredTextIsDrawnInItsColour)
{
    // Bold strokes at this size are wide enough to cover some pixels almost fully, which the last
    // check needs.
    box.setFont("Arial", 14, true);
    box.setColor(Colors::Red);
    box.setCurrentPoint(twipsX(5), twipsY(5));
    box.print("HHH");
    int reddest = 0;
    for (int y = 0; y < box.image().height(); ++y)
        for (int x = 0; x < box.image().width(); ++x) {
            const QColor pixel = box.image().pixelColor(x, y);
            // Blending from the background to red lowers green and leaves red high, so green above
            // red would mean a wrong colour.
            EXPECT_GE(pixel.red(), pixel.green());
            // The background scores 255 - 255 = 0 and pure red 255. A half covered pixel scores
            // about 127, so a result over 200 needs a nearly solid one.
            reddest = std::max(reddest, pixel.red() - std::max(pixel.green(), pixel.blue()));
        }
    EXPECT_GT(reddest, 200);
}

TEST_F(PictureBoxTest, EightPointArialIsAboutEightPointsHighOnScreen)
{
    box.setFont("Arial", 8, false);
    // A line of the face is a little more than its size: 8 to 10 points of 20 twips.
    EXPECT_GE(box.textHeight("100.00"), 8 * 20);
    EXPECT_LE(box.textHeight("100.00"), 10 * 20);

    // The capital H drawn is about 0.7 of the size high.
    box.setCurrentPoint(twipsX(10), twipsY(10));
    box.print("H");
    // A point is 1/72 inch, so 8 points at 96 DPI are 10.67 pixels. The H may then be 7 to 9 rows
    // high, from 6.93 and 8.53 rounded.
    const double pointPixels = 8 * box.logicalDpiY() / 72.0;
    const int rows = inkBounds().height();
    EXPECT_GE(rows, std::lround(0.65 * pointPixels));
    EXPECT_LE(rows, std::lround(0.80 * pointPixels));

    // Sizes scale the text, and bold widens it.
    const double regular = box.textWidth("Price");
    box.setFont("Arial", 16, false);
    // Twice the size should give twice the width. The tolerance leaves room for glyph widths
    // rounded at small sizes.
    EXPECT_NEAR(box.textWidth("Price") / regular, 2.0, 0.15);
    box.setFont("Arial", 8, true);
    EXPECT_GT(box.textWidth("Price"), regular);
    EXPECT_TRUE(box.surfaceFont().bold());
}

// What one event draws is painted once, finished, after the event.
TEST_F(PictureBoxTest, WhatAnEventDrawsIsPaintedOnceFinished)
{
    box.show();
    QApplication::processEvents();
    // Installed after the first events have run, so the paint caused by showing the box is not
    // counted.
    PaintCounter paints;
    box.installEventFilter(&paints);
    box.clear();
    box.setColor(Colors::Blue);
    box.rectangle(twipsX(10), twipsY(10), twipsX(30), twipsY(20), true);
    box.setColor(Colors::Red);
    box.rectangle(twipsX(40), twipsY(10), twipsX(60), twipsY(20), true);
    // Drawing changes the image and leaves the painting to the event loop, so nothing has been
    // painted yet.
    EXPECT_EQ(paints.count, 0);
    // More than one pass, so that a second, unwanted paint would have time to arrive and be
    // counted.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    // Grabbing renders the widget, so it comes after the count has been checked.
    const QImage shown = box.grab().toImage();
    const auto at = [&](int x, int y) {
        // The grabbed image may have several device pixels to one widget pixel. At a ratio of 2,
        // position 15 is read at 30.
        const double ratio = shown.devicePixelRatio();
        return shown.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    };
    // One point lies in each rectangle, so the later colour change must not have altered the first
    // one.
    EXPECT_EQ(at(15, 15), toQColor(Colors::Blue));
    EXPECT_EQ(at(45, 15), toQColor(Colors::Red));
}

TEST_F(PictureBoxTest, PaintingShowsTheImage)
{
    box.show();
    QApplication::processEvents();
    box.setColor(Colors::Blue);
    box.rectangle(twipsX(10), twipsY(10), twipsX(30), twipsY(20), true);
    QApplication::processEvents();
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(15, 15), toQColor(Colors::Blue));
    // A point outside the rectangle shows that the blank part of the image is painted too, in the
    // background colour.
    EXPECT_EQ(shown.pixelColor(50, 50), Background);
}
