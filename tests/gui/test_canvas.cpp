// The canvas without any widget, at the device pixel ratios of common screens: how logical pixels
// map onto device pixels (whole device pixels at every ratio; at 1.5 the logical pixels are
// alternately two and one device pixels wide), and how it shows itself through a painter.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "platform/qt/Canvas.h"

namespace {
const QColor Background(255, 255, 192);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
// 15 twips make a pixel at 96 dpi.
constexpr double TwipsPerPixel = 15.0;

double twips(int pixels)
{
    return pixels * TwipsPerPixel;
}

// The smallest rectangle of device pixels that are not the background, and how many there are.
struct Ink {
    QRect bounds;
    int count = 0;
};

Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != Background) {
                ink.bounds = ink.bounds.united(QRect(x, y, 1, 1));
                ++ink.count;
            }
    return ink;
}

// The device pixels from first to last, both included.
struct Span {
    int first;
    int last;
};

const double Ratios[] = {1.0, 1.5, 2.0, 3.0};
} // namespace

TEST(Canvas, TheImageHasTheLogicalSizeTimesTheRatioRoundedAndCarriesTheRatio)
{
    struct Case {
        const char* name;
        double ratio;
        QSize device;
    };
    const Case cases[] = {
        {"at 1 the image is the logical size", 1.0, {101, 51}},
        {"at 1.5 half pixels round away from zero", 1.5, {152, 77}},
        {"at 2 it is twice the size", 2.0, {202, 102}},
        {"at 3 it is three times the size", 3.0, {303, 153}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(Background, QSize(101, 51), c.ratio);
        EXPECT_EQ(canvas.image().size(), c.device);
        EXPECT_DOUBLE_EQ(canvas.image().devicePixelRatio(), c.ratio);
        // The surface's size is the logical one, in twips.
        EXPECT_DOUBLE_EQ(canvas.width(), twips(101));
        EXPECT_DOUBLE_EQ(canvas.height(), twips(51));
    }
}

TEST(Canvas, AOneLogicalPixelLineCoversTheDeviceRowsOfItsPixelFromEndToEnd)
{
    struct Case {
        const char* name;
        double ratio;
        // The device rows of logical row 3 (and columns of logical column 3), and the device
        // pixels along the line from logical 10 to logical 20.
        Span pixelThree;
        Span along;
    };
    const Case cases[] = {
        {"at 1 a line is one pixel from end to end", 1.0, {3, 3}, {10, 20}},
        {"at 1.5 logical pixel 3 starts at device 5 (4.5 rounded) and is one device pixel",
         1.5,
         {5, 5},
         {15, 30}},
        {"at 2 it is two device pixels thick", 2.0, {6, 7}, {20, 40}},
        {"at 3 it is three device pixels thick", 3.0, {9, 11}, {30, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool across : {true, false}) {
            SCOPED_TRACE(across ? "a line across" : "an upright line");
            Canvas canvas(Background, QSize(40, 40), c.ratio);
            canvas.setColor(Colors::Blue);
            if (across)
                canvas.line(twips(10), twips(3), twips(20), twips(3));
            else
                canvas.line(twips(3), twips(10), twips(3), twips(20));
            const QRect expected = across ? QRect(QPoint(c.along.first, c.pixelThree.first),
                                                  QPoint(c.along.last, c.pixelThree.last))
                                          : QRect(QPoint(c.pixelThree.first, c.along.first),
                                                  QPoint(c.pixelThree.last, c.along.last));
            const Ink ink = inkOf(canvas.image());
            EXPECT_EQ(ink.bounds, expected);
            // Solid, and in the drawing colour alone.
            EXPECT_EQ(ink.count, expected.width() * expected.height());
            EXPECT_EQ(canvas.image().pixelColor(expected.center()), Blue);
        }
    }
}

TEST(Canvas, ARectangleCoversTheDevicePixelsWhereItsCornersPixelsStart)
{
    struct Case {
        const char* name;
        double ratio;
        // The device pixels of the rectangle between logical (3, 3) and (7, 6).
        QRect device;
    };
    const Case cases[] = {
        {"at 1 the logical pixels 3 to 6 across and 3 to 5 down", 1.0,
         QRect(QPoint(3, 3), QPoint(6, 5))},
        {"at 1.5 from device 5 (4.5 rounded) to before 11 (10.5 rounded) and before 9", 1.5,
         QRect(QPoint(5, 5), QPoint(10, 8))},
        {"at 2 each logical pixel two by two", 2.0, QRect(QPoint(6, 6), QPoint(13, 11))},
        {"at 3 each logical pixel three by three", 3.0, QRect(QPoint(9, 9), QPoint(20, 17))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool filled : {true, false}) {
            SCOPED_TRACE(filled ? "filled" : "an outline");
            Canvas canvas(Background, QSize(20, 20), c.ratio);
            canvas.setColor(Colors::Red);
            canvas.rectangle(twips(3), twips(3), twips(7), twips(6), filled);
            const Ink ink = inkOf(canvas.image());
            EXPECT_EQ(ink.bounds, c.device);
            if (filled)
                EXPECT_EQ(ink.count, c.device.width() * c.device.height());
            else
                EXPECT_LT(ink.count, c.device.width() * c.device.height());
        }
    }
}

TEST(Canvas, NeighbouringLogicalPixelsMeetWithoutGapsOrOverlaps)
{
    struct Case {
        const char* name;
        double ratio;
        // The device widths of logical pixels 0, 1, 2, ...: the pattern repeats.
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"at 1 every pixel is one device pixel", 1.0, {1}},
        {"at 1.5 the pixels are two and one device pixels wide in turn", 1.5, {2, 1}},
        {"at 2 every pixel is two device pixels", 2.0, {2}},
        {"at 3 every pixel is three device pixels", 3.0, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(Background, QSize(12, 2), c.ratio);
        // Points in blue and red in turn along the top row.
        for (int x = 0; x < 12; ++x) {
            canvas.setColor(x % 2 == 0 ? Colors::Blue : Colors::Red);
            canvas.point(twips(x), 0);
        }
        const QImage& image = canvas.image();
        int column = 0;
        for (int x = 0; x < 12; ++x) {
            SCOPED_TRACE("logical pixel " + std::to_string(x));
            const int width = c.widths[static_cast<std::size_t>(x) % c.widths.size()];
            for (int k = 0; k < width; ++k, ++column)
                ASSERT_EQ(image.pixelColor(column, 0), x % 2 == 0 ? Blue : Red)
                    << "device column " << column;
        }
        EXPECT_EQ(column, image.width());
    }
}

TEST(Canvas, ItShowsItsImageThroughAPainterOfItsRatio)
{
    for (const double ratio : Ratios) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        Canvas canvas(Background, QSize(20, 10), ratio);
        canvas.setColor(Colors::Blue);
        canvas.line(0, 0, twips(19), twips(9));
        canvas.rectangle(twips(2), twips(6), twips(8), twips(9), true);
        const QImage& image = canvas.image();

        // A target of another colour, the canvas shown at a logical offset that falls on whole
        // device pixels at every ratio.
        const QPoint offset(4, 2);
        QImage target(static_cast<int>(std::lround(30 * ratio)),
                      static_cast<int>(std::lround(16 * ratio)), QImage::Format_RGB32);
        target.setDevicePixelRatio(ratio);
        target.fill(Qt::black);
        {
            QPainter painter(&target);
            canvas.presentInto(painter, QRect(offset, QSize(20, 10)), QRect(offset, QSize(20, 10)));
        }
        const QPoint device(static_cast<int>(std::lround(offset.x() * ratio)),
                            static_cast<int>(std::lround(offset.y() * ratio)));
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QPoint at(x - device.x(), y - device.y());
                const QColor expected =
                    image.rect().contains(at) ? image.pixelColor(at) : QColor(Qt::black);
                ASSERT_EQ(target.pixelColor(x, y), expected) << "at " << x << "," << y;
            }
    }
}

TEST(Canvas, ANewSizeOrRatioStartsBlankAndKeepsTheDrawingState)
{
    for (const double ratio : Ratios) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        Canvas canvas(Background, QSize(30, 30), 1.0);
        canvas.setColor(Colors::Red);
        canvas.rectangle(0, 0, twips(10), twips(10), true);
        canvas.reset(QSize(16, 8), ratio, 96.0, 96.0);
        EXPECT_EQ(inkOf(canvas.image()).count, 0);
        EXPECT_EQ(canvas.image().size(), QSize(static_cast<int>(std::lround(16 * ratio)),
                                               static_cast<int>(std::lround(8 * ratio))));
        // The colour stays: what is drawn next is red.
        canvas.point(twips(1), twips(1));
        EXPECT_EQ(canvas.image().pixelColor(static_cast<int>(std::lround(ratio)),
                                            static_cast<int>(std::lround(ratio))),
                  Red);
    }
}
