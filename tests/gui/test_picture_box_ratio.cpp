// The picture box on a screen with a device pixel ratio of 2: its image has twice the widget's
// pixels each way, lines keep their one-logical-pixel thickness on whole device pixels, and text
// is drawn at the device resolution. These run when the application has that ratio (ctest runs
// them once more with QT_SCALE_FACTOR=2 and ONDARA_EXPECT_RATIO=2); at any other ratio they skip.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

#include "charts/basPlot.h"
#include "platform/qt/PictureBox.h"

namespace {
const QColor Background(255, 255, 192);

class PictureBoxAtRatioTwo : public ::testing::Test {
protected:
    void SetUp() override
    {
        const bool expected = qEnvironmentVariable("ONDARA_EXPECT_RATIO") == QStringLiteral("2");
        if (qApp->devicePixelRatio() != 2.0) {
            if (expected)
                FAIL() << "the application runs at a ratio of " << qApp->devicePixelRatio();
            GTEST_SKIP() << "needs a device pixel ratio of 2 (QT_SCALE_FACTOR=2)";
        }
        box.resize(200, 120);
    }

    double twipsX(int pixels) const { return pixels * 1440.0 / box.logicalDpiX(); }
    double twipsY(int pixels) const { return pixels * 1440.0 / box.logicalDpiY(); }

    PictureBox box{Background};
};

TEST_F(PictureBoxAtRatioTwo, TheImageHasTheDevicePixelsAndCarriesTheRatio)
{
    box.clear();
    EXPECT_EQ(box.image().size(), QSize(400, 240));
    EXPECT_DOUBLE_EQ(box.image().devicePixelRatio(), 2.0);
    // The surface still measures the widget in twips.
    EXPECT_DOUBLE_EQ(box.width(), twipsX(200));
}

TEST_F(PictureBoxAtRatioTwo, TheGridsLinesAreTwoDevicePixelsThickWithoutBlur)
{
    ProgramState state;
    ClearChartPanel(state, box);
    const QImage& image = box.image();
    // The middle line is at logical row 60: device rows 120 and 121, in every column, with the
    // background right beside it.
    for (int x = 0; x < image.width(); ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixelColor(x, 119), Background);
        EXPECT_EQ(image.pixelColor(x, 120), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(x, 121), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(x, 122), Background);
    }
    // Nothing anywhere is grey: every pixel is the background or the line's black.
    int other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            other += pixel != Background && pixel != QColor(Qt::black) ? 1 : 0;
        }
    EXPECT_EQ(other, 0);
}

TEST_F(PictureBoxAtRatioTwo, LinesAndRectanglesCoverWholeLogicalPixels)
{
    struct Case {
        const char* name;
        bool slanted;
        QPoint farCorner; // the last device pixel of the far end
    };
    // A line covers its end pixel (logical 90, 50); a rectangle stops before its far corner.
    const Case cases[] = {{"a slanted line", true, {181, 101}},
                          {"an outline rectangle", false, {179, 99}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.clear();
        box.setColor(Colors::Blue);
        if (c.slanted)
            box.line(twipsX(10), twipsY(10), twipsX(90), twipsY(50));
        else
            box.rectangle(twipsX(10), twipsY(10), twipsX(90), twipsY(50), false);
        const QImage& image = box.image();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                ASSERT_TRUE(pixel == Background || pixel == QColor(Qt::blue))
                    << "a blurred pixel at " << x << "," << y;
                inked += pixel == Background ? 0 : 1;
            }
        // Both ends are covered to the last device pixel, as at a ratio of 1.
        EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(21, 21), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(c.farCorner), QColor(Qt::blue));
        // Two device pixels thick: a one-device-pixel line would ink about half as many.
        const int logicalLength = c.slanted ? 81 : 2 * 80 + 2 * 40;
        EXPECT_GE(inked, 3 * logicalLength);
    }
}

TEST_F(PictureBoxAtRatioTwo, TextIsDrawnAtTheDeviceResolution)
{
    box.clear();
    box.setFont("Arial", 8, true);
    box.setCurrentPoint(twipsX(4), twipsY(4));
    box.print("1234.50");
    const QImage& sharp = box.image();

    // The same label drawn at a ratio of 1 and scaled up: what a box of logical size shows.
    QImage coarse(200, 120, QImage::Format_RGB32);
    coarse.setDotsPerMeterX(sharp.dotsPerMeterX());
    coarse.setDotsPerMeterY(sharp.dotsPerMeterY());
    coarse.fill(Background);
    {
        QPainter painter(&coarse);
        painter.setFont(box.surfaceFont());
        painter.setPen(Qt::black);
        painter.drawText(QPointF(4, 4 + QFontMetricsF(box.surfaceFont(), &coarse).ascent()),
                         QStringLiteral("1234.50"));
    }
    const QImage scaled = coarse.scaled(400, 240, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(scaled.size(), sharp.size());
    int differing = 0;
    int unevenBlocks = 0;
    for (int y = 0; y < sharp.height(); y += 2)
        for (int x = 0; x < sharp.width(); x += 2) {
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    differing += sharp.pixel(x + dx, y + dy) != scaled.pixel(x + dx, y + dy);
            const QRgb corner = sharp.pixel(x, y);
            unevenBlocks += sharp.pixel(x + 1, y) != corner || sharp.pixel(x, y + 1) != corner ||
                            sharp.pixel(x + 1, y + 1) != corner;
        }
    EXPECT_GT(differing, 50);
    // A label scaled up is made of 2 x 2 blocks of one colour; one drawn at the device
    // resolution has detail inside them.
    EXPECT_GT(unevenBlocks, 20);
}
} // namespace
