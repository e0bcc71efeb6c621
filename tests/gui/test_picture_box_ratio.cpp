// The picture box on a screen with a device pixel ratio of 2: its image has twice the widget's
// pixels each way, lines keep their one-logical-pixel thickness on whole device pixels, text is
// drawn at the device resolution, the dashed grid stays dashed (in the window and in the
// exported chart) and the scan chart's period labels never overlap. These run when the application
// has that ratio (ctest runs them once more with QT_SCALE_FACTOR=2 and ONDARA_EXPECT_RATIO=2); at
// any other ratio they skip.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "charts/basPlot.h"
#include "charts/basScanChart.h"
#include "main/frmMain.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/PictureBox.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
const QColor Background(255, 255, 192);

// The runs of `ink` along device row `y` of an image, from column `left` for `width` columns.
int inkRuns(const QImage& image, int y, const QColor& ink, int left = 0, int width = -1)
{
    const int end = width < 0 ? image.width() : left + width;
    int runs = 0;
    bool inside = false;
    for (int x = left; x < end; ++x) {
        const bool inked = image.pixelColor(x, y) == ink;
        runs += inked && !inside ? 1 : 0;
        inside = inked;
    }
    return runs;
}

// A surface that draws on a picture box and keeps every text it printed with the box that the
// box itself measures for it, in twips.
class MeasuringSurface final : public Surface {
public:
    struct Printed {
        std::string text;
        double left, top, right, bottom;
    };
    explicit MeasuringSurface(PictureBox& box) : m_box(box) {}

    double width() const override { return m_box.width(); }
    double height() const override { return m_box.height(); }
    void clear() override { m_box.clear(); }
    void setColor(Rgb color) override { m_box.setColor(color); }
    Rgb color() const override { return m_box.color(); }
    void point(double x, double y) override { m_box.point(x, y); }
    void lineTo(double x, double y) override
    {
        m_box.setCurrentPoint(currentX(), currentY());
        m_box.lineTo(x, y);
        setCurrentPoint(x, y);
    }
    void line(double x1, double y1, double x2, double y2) override
    {
        m_box.line(x1, y1, x2, y2);
        setCurrentPoint(x2, y2);
    }
    void rectangle(double x1, double y1, double x2, double y2, bool filled) override
    {
        m_box.rectangle(x1, y1, x2, y2, filled);
        setCurrentPoint(x2, y2);
    }
    void setFont(const std::string& name, double points, bool bold) override
    {
        m_box.setFont(name, points, bold);
    }
    void print(const std::string& text, bool newLine = true) override
    {
        const double x = currentX();
        const double y = currentY();
        printed.push_back({text, x, y, x + m_box.textWidth(text), y + m_box.textHeight(text)});
        m_box.setCurrentPoint(x, y);
        m_box.print(text, newLine);
        setCurrentPoint(m_box.currentX(), m_box.currentY());
    }
    double textWidth(const std::string& text) const override { return m_box.textWidth(text); }
    double textHeight(const std::string& text) const override { return m_box.textHeight(text); }

    std::vector<Printed> printed;

private:
    PictureBox& m_box;
};

bool isPeriodLabel(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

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

TEST_F(PictureBoxAtRatioTwo, TheDashedGridIsTheRatioOnePictureAtTwiceTheResolution)
{
    struct Case {
        const char* name;
        int width; // logical pixels
        int quotes;
    };
    // A day step of two logical pixels or less is four device pixels or less: a dash of a
    // third of it and its gap are each a device pixel or two, as on a screen of twice the
    // pixels at a ratio of 1.
    const Case cases[] = {
        {"two logical pixels a day", 500, 250},
        {"a pixel and a half a day", 750, 500},
        {"four pixels a day, as dashed at either ratio", 1000, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.resize(c.width, 80);
        ProgramState state;
        state.NumQuotes = c.quotes;
        ClearChartPanel(state, box);
        const QImage& image = box.image();
        // Every dash that starts inside the box is a run of black of its own.
        const double step = 2.0 * c.width / c.quotes;
        const int dashes = static_cast<int>(std::ceil(image.width() / step));
        for (const double quarter : {0.25, 0.75}) {
            SCOPED_TRACE(quarter);
            const int row = 2 * box.pixelAt(0, quarter * box.height()).y();
            EXPECT_EQ(inkRuns(image, row, Qt::black), dashes);
            int inked = 0;
            for (int x = 0; x < image.width(); ++x) {
                inked += image.pixelColor(x, row) == QColor(Qt::black) ? 1 : 0;
                // One logical pixel thick on whole device pixels.
                ASSERT_EQ(image.pixelColor(x, row + 1), image.pixelColor(x, row)) << x;
                ASSERT_EQ(image.pixelColor(x, row - 1), Background) << x;
                ASSERT_EQ(image.pixelColor(x, row + 2), Background) << x;
            }
            // A third of each step with its end pixel: at most two thirds of the line.
            EXPECT_LE(inked, image.width() * 2 / 3);
        }
    }
}

TEST_F(PictureBoxAtRatioTwo, TheMainWindowsGridStaysDashedInTheExportedChart)
{
    // 500 quotes across a panel of under 900 logical pixels: less than two pixels a day.
    TempDir folder;
    std::filesystem::copy_file(std::string(ONDARA_SHIPPED_DATA) + "/SP500.Txt",
                               folder.path() / "SP500.Txt");
    ScriptedDialogs dialogs;
    auto state = std::make_unique<ProgramState>();
    state->AppPath = folder.path().string();
    frmMain window(*state);
    ASSERT_TRUE(window.Form_Load());
    state->DataPath = folder.withSlash();
    state->QuoteFileName = "SP500.Txt";
    ASSERT_EQ(Shown(ReadQuoteFile(*state)), 500);
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    window.Form_Activate();
    QApplication::processEvents();

    const std::filesystem::path png = folder.path() / "chart.png";
    dialogs.queueSaveFile(png.string());
    window.findChild<QAction*>("mnuFileExportChart")->trigger();
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(png.string()), "PNG"));
    // The panels' common corner, and the composite panel (no cycle is active: only its grid).
    QRect bounds;
    for (int i = 1; i <= 4; ++i)
        bounds = bounds.united(window.picture(i)->geometry());
    ASSERT_EQ(picture.size(), bounds.size() * 2);
    const PictureBox& panel = *window.picture(3);
    const QPoint corner = (panel.geometry().topLeft() - bounds.topLeft()) * 2;
    const double step = 2.0 * panel.size().width() / 500;
    ASSERT_LT(step, 4.0);
    const int dashes = static_cast<int>(std::ceil(2 * panel.size().width() / step));
    for (const double quarter : {0.25, 0.75}) {
        SCOPED_TRACE(quarter);
        const int row = corner.y() + 2 * panel.pixelAt(0, quarter * panel.height()).y();
        EXPECT_EQ(inkRuns(picture.convertToFormat(QImage::Format_RGB32), row, Qt::black, corner.x(),
                          2 * panel.size().width()),
                  dashes);
        EXPECT_EQ(inkRuns(panel.image(), row - corner.y(), Qt::black), dashes) << "in the window";
    }
}

TEST_F(PictureBoxAtRatioTwo, NoTwoPeriodLabelsOfTheScanChartOverlap)
{
    // Peaks a few days apart, and a long range of periods for the axis.
    std::vector<double> ma(501, 0);
    for (int i = 1; i <= 500; ++i) {
        const double day = i;
        ma[static_cast<std::size_t>(i)] = 100 + 8 * std::sin(6.28318530717958 * day / 20) +
                                          7 * std::sin(6.28318530717958 * day / 23 + 1) +
                                          6 * std::sin(6.28318530717958 * day / 26 + 2) +
                                          5 * std::sin(6.28318530717958 * day / 60);
    }
    const CycleScan scan = scanPreparedSeries(scanSeries(ma, 500), 100, 116);
    ASSERT_GE(scan.Peaks.size(), 3U);

    for (const int width : {664, 400, 240, 120}) {
        SCOPED_TRACE(width);
        box.resize(width, 288);
        MeasuringSurface surface(box);
        DrawScanPanel(surface, scan);
        std::vector<MeasuringSurface::Printed> labels;
        for (const auto& printed : surface.printed)
            if (isPeriodLabel(printed.text))
                labels.push_back(printed);
        EXPECT_GE(labels.size(), 2U) << "the axis keeps some labels";
        for (std::size_t a = 0; a < labels.size(); ++a)
            for (std::size_t b = a + 1; b < labels.size(); ++b) {
                const auto& one = labels[a];
                const auto& other = labels[b];
                const bool apart = one.right <= other.left || other.right <= one.left ||
                                   one.bottom <= other.top || other.bottom <= one.top;
                EXPECT_TRUE(apart) << one.text << " and " << other.text;
            }

        // In the pixels: along the row of axis labels, a background column between neighbours.
        std::vector<MeasuringSurface::Printed> axis;
        for (const auto& label : labels)
            if (label.top == labels.front().top)
                axis.push_back(label);
        std::sort(axis.begin(), axis.end(),
                  [](const auto& a, const auto& b) { return a.left < b.left; });
        const QImage& image = box.image();
        const int top = 2 * box.pixelAt(0, axis.front().top).y();
        const int bottom = 2 * box.pixelAt(0, axis.front().bottom).y();
        for (std::size_t k = 1; k < axis.size(); ++k) {
            bool gap = false;
            // Between the end of one label's box and the start of the next one's.
            for (int x = 2 * box.pixelAt(axis[k - 1].right, 0).x() - 1;
                 x <= 2 * box.pixelAt(axis[k].left, 0).x() + 1 && !gap; ++x) {
                bool blank = true;
                for (int y = top; y < bottom && blank; ++y)
                    blank = image.pixelColor(x, y) == box.backColor();
                gap = blank;
            }
            EXPECT_TRUE(gap) << axis[k - 1].text << " runs into " << axis[k].text;
        }
    }
}
} // namespace
