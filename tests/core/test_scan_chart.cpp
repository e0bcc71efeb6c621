// The scan chart drawn on a recording surface: the amplitude line, the peak markers where the
// line peaks, the grid and labels inside the surface, and the printout with its list.
#include "charts/basScanChart.h"

#include "support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Draws cycle scans on a recording surface and checks the recorded operations, picked out by kind,
// colour and text, instead of pixels. Synthetic sine series go through scanSeries and
// scanPreparedSeries, and the resulting scan goes to DrawScanPanel or PrintScan. Each test builds
// its own scan and surface, so the tests share no state and can run in any order. The grid step
// function is tested directly, without a surface.
constexpr double TwoPi = 6.28318530717958;

// Two sines of periods 20 and 33 on 300 days, scanned directly.
CycleScan twoSineScan()
{
    // Days count from 1, so 300 days need 301 entries, and entry 0 stays an unused zero.
    std::vector<double> ma(301, 0);
    for (int i = 1; i <= 300; ++i)
        ma[static_cast<std::size_t>(i)] =
            100 + 10 * std::sin(TwoPi * i / 20) + 6 * std::sin(TwoPi * i / 33 + 1);
    return scanPreparedSeries(scanSeries(ma, 300), 100, 116);
}

// Tests the point x1, y1 only, with the borders counted as inside.
bool inside(const RecordedOp& op, double width, double height)
{
    return op.x1 >= 0 && op.x1 <= width && op.y1 >= 0 && op.y1 <= height;
}

} // namespace

TEST(ScanChart, TheLineRunsThroughEveryPeriodAndTheMarkersSitOnItsPeaks)
{
    const CycleScan scan = twoSineScan();
    ASSERT_GE(scan.Peaks.size(), 2U);
    RecordingSurface panel(9960, 4320);
    DrawScanPanel(panel, scan);

    // The curve is recognised by its colour alone, so nothing else on the panel may draw blue line
    // segments. The count below then demands one segment per spectrum point, the first point
    // included.
    std::vector<RecordedOp> curve;
    for (const RecordedOp& op : panel.lineTos())
        if (op.color == Colors::Blue)
            curve.push_back(op);
    ASSERT_EQ(curve.size(), scan.Spectrum.size());
    for (std::size_t k = 1; k < curve.size(); ++k)
        EXPECT_GT(curve[k].x2, curve[k - 1].x2); // periods run left to right
    // The top of the line (smallest y) is the strongest peak's marker.
    const auto top = std::min_element(curve.begin(), curve.end(),
                                      [](const auto& a, const auto& b) { return a.y2 < b.y2; });
    std::vector<RecordedOp> markers;
    for (const RecordedOp& op : panel.filledRectangles())
        if (op.color == Colors::Red)
            markers.push_back(op);
    // Stops the test here on a wrong count, because markers[0] is read next.
    ASSERT_EQ(markers.size(), 2U); // the two significant peaks
    // A marker is centred on its peak, so the midpoint of its sides is compared with the curve's
    // point. Taking markers[0] also demands that the strongest peak's marker is drawn first.
    EXPECT_NEAR((markers[0].x1 + markers[0].x2) / 2, top->x2, 1e-6);
    EXPECT_NEAR((markers[0].y1 + markers[0].y2) / 2, top->y2, 1e-6);

    // Colour, font and clear operations are exempt from the bounds check; whatever else is
    // recorded must start on the panel.
    for (const RecordedOp& op : panel.ops)
        EXPECT_TRUE(op.kind == OpKind::SetColor || op.kind == OpKind::SetFont ||
                    op.kind == OpKind::Clear || inside(op, panel.width(), panel.height()));
    std::vector<std::string> redLabels;
    for (const RecordedOp& op : panel.prints()) {
        EXPECT_EQ(op.fontName, "Arial");
        EXPECT_TRUE(op.bold);
        if (op.color == Colors::Red)
            redLabels.push_back(op.text);
    }
    // Compares the whole list, so a third red text or the order 33, 20 fails too. The period 20
    // comes first with its amplitude of 10 against 6.
    EXPECT_EQ(redLabels, (std::vector<std::string>{"20", "33"}));
    const std::vector<std::string> texts = panel.printedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0%"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Period, trading days"), texts.end());
}

TEST(ScanChart, AScanWithoutPeriodsDrawsOnlyTheFrame)
{
    // A scan whose points are missing, and one of a series too short to scan (longest period 0).
    for (const int longest : {8, 0}) {
        // With the shortest period at 4, a longest of 8 leaves a valid range with no points, while
        // 0 puts the range's end below its start.
        SCOPED_TRACE("longest period " + std::to_string(longest));
        CycleScan scan;
        scan.ShortestPeriod = 4;
        scan.LongestPeriod = longest;
        RecordingSurface panel(6000, 3000);
        DrawScanPanel(panel, scan);
        EXPECT_EQ(panel.count(OpKind::LineTo), 0U);
        EXPECT_EQ(panel.outlineRectangles().size(), 1U);
    }
}

TEST(ScanChart, GridStepsAreRoundNumbers)
{
    struct Case {
        double span;
        int most;
        double step;
    };
    // In the nonzero cases the step is the smallest of 1, 2, 2.5 or 5 times a power of ten that is
    // not below span / most: 162 / 10 = 16.2 gives 20, and 12 / 5 = 2.4 gives 2.5. A zero span
    // must still give a usable step, 1.
    const Case cases[] = {{1.93, 5, 0.5}, {56, 10, 10}, {162, 10, 20}, {0.07, 5, 0.02},
                          {4, 10, 0.5},   {12, 5, 2.5}, {0, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_DOUBLE_EQ(niceStep(c.span, c.most), c.step);
    }
}

TEST(ScanChart, ThePrintoutHoldsTheChartTheRegimeAndTheListWithThePicksMarked)
{
    const CycleScan scan = twoSineScan();
    RecordingSurface printer(12240, 15840);
    const std::vector<std::string> regime = {
        "Regime of 499 daily log returns, mean removed. Variance ratio (Lo-MacKinlay), robust z*:",
        "  lag  2 days: VR 1.020, z* +0.33, p 0.7446",
        "  lag 20 days: VR 0.914, z* -0.30, p 0.7636"};
    // The flags follow the order of scan.Peaks: the first peak is left unpicked and the second is
    // picked, which the "[ ]" and "[x]" lines below rely on.
    PrintScan(printer, scan, {false, true}, "GOLD.Txt", regime);
    const std::vector<std::string> texts = printer.printedTexts();
    ASSERT_GE(texts.size(), 4U);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Ondara - Cycle Scan"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "GOLD.Txt"), texts.end());
    // The four spaces are as wide as the "[ ] " before each peak, which keeps the header over its
    // columns.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "    " + scanListHeader()), texts.end());
    // The regime's lines between the summary and the list, the lags' columns kept.
    const auto at = [&](const std::string& text) {
        // Gives texts.size() for a text that was not printed, so the ASSERT_LT below doubles as
        // the check that the line is there.
        return std::find(texts.begin(), texts.end(), text) - texts.begin();
    };
    for (const std::string& line : regime) {
        SCOPED_TRACE(line);
        ASSERT_LT(at(line), static_cast<long>(texts.size()));
        EXPECT_LT(at(line), at("    " + scanListHeader()));
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[ ] " + scanListLine(scan.Peaks[0])),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[x] " + scanListLine(scan.Peaks[1])),
              texts.end());
    // The print job must be closed exactly once.
    EXPECT_EQ(printer.count(OpKind::EndDoc), 1U);
    for (const RecordedOp& op : printer.prints())
        EXPECT_LT(op.y1, printer.height());
}

TEST(ScanChart, PeriodLabelsAreThinnedUntilNoTwoOverlap)
{
    // Three strong cycles a few days apart, over a range of periods up to 166.
    std::vector<double> ma(501, 0);
    for (int i = 1; i <= 500; ++i)
        ma[static_cast<std::size_t>(i)] = 100 + 8 * std::sin(2 * M_PI * i / 20) +
                                          7 * std::sin(2 * M_PI * i / 23 + 1) +
                                          6 * std::sin(2 * M_PI * i / 26 + 2);
    const CycleScan scan = scanPreparedSeries(scanSeries(ma, 500), 100, 116);
    ASSERT_GE(scan.Peaks.size(), 3U);

    const struct {
        const char* name;
        double width;
    } cases[] = {{"the window's panel", 9960},
                 {"a page between margins", 9360},
                 {"a panel of a third of it", 3300},
                 {"a panel narrower than the labels", 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface panel(c.width, 4320);
        DrawScanPanel(panel, scan);
        struct Box {
            std::string text;
            double left, top, right, bottom;
        };
        std::vector<Box> labels;
        // Keeps texts made of digits only, which leaves out "0%" and the axis title. The empty
        // test is needed because find_first_not_of also returns npos for an empty string.
        for (const RecordedOp& op : panel.prints())
            if (!op.text.empty() && op.text.find_first_not_of("0123456789") == std::string::npos)
                labels.push_back({op.text, op.x1, op.y1, op.x1 + panel.textWidth(op.text),
                                  op.y1 + panel.textHeight(op.text)});
        // With fewer than two labels the pair loop would compare nothing and pass, so even the
        // narrowest panel must keep two.
        ASSERT_GE(labels.size(), 2U);
        // Starting b at a + 1 visits each pair once and never compares a label with itself.
        for (std::size_t a = 0; a < labels.size(); ++a)
            for (std::size_t b = a + 1; b < labels.size(); ++b) {
                const Box& one = labels[a];
                const Box& other = labels[b];
                // Two boxes are apart when one ends before the other begins, across or down.
                // Touching edges pass: a right of 300 beside a left of 300 is no overlap.
                EXPECT_TRUE(one.right <= other.left || other.right <= one.left ||
                            one.bottom <= other.top || other.bottom <= one.top)
                    << one.text << " and " << other.text;
            }
    }
    // The strongest peak always keeps its label.
    RecordingSurface narrow(3300, 4320);
    DrawScanPanel(narrow, scan);
    const std::vector<std::string> texts = narrow.printedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(scan.Peaks[0].Period)),
              texts.end());
}
