// The stability map's chart drawn on a recording surface: the colour map runs dark to light,
// the cells are drawn at the chart's grain and carry the colour of their windows' amplitude, the
// ridge follows the ridge periods, a click finds its column, and the printout holds the summary.
#include "stability/basStabilityChart.h"

#include "stability/basViridis.h"
#include "support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A map of `columns` end days from 100 on, periods 4..40, whose amplitude is high at one period
// that moves from 10 up to 30 across the columns; the ridge sits on it and is significant.
StabilityMap movingPeakMap(std::size_t columns)
{
    StabilityMap map;
    map.Window = 100;
    map.Days = 99 + static_cast<int>(columns);
    map.ShortestPeriod = 4;
    map.LongestPeriod = 40;
    for (std::size_t k = 0; k < columns; ++k) {
        StabilityColumn column;
        column.EndDay = 100 + static_cast<int>(k);
        const int peak = 10 + static_cast<int>(20 * k / std::max<std::size_t>(1, columns - 1));
        for (int p = 4; p <= 40; ++p)
            column.Amplitude.push_back(p == peak ? 4.0 : 0.5);
        ScanPeak top;
        top.Period = peak;
        top.Amplitude = 4;
        top.Significant = true;
        column.Peaks.push_back(top);
        column.RidgePeriod = peak;
        column.RidgeAmplitude = 4;
        column.RidgeSignificant = true;
        map.Columns.push_back(column);
    }
    return map;
}

// Relative luminance of an sRGB colour, enough to order viridis from dark to light.
double luminance(Rgb c)
{
    const auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

} // namespace

TEST(StabilityChartColours, RunFromDarkToLightAcrossTheScale)
{
    // Eight bits a channel leave neighbours equal at places; eight entries apart it always rises.
    for (std::size_t k = 8; k < Viridis.size(); ++k)
        EXPECT_GT(luminance(Viridis[k]), luminance(Viridis[k - 8])) << k;
    const struct {
        double amplitude;
        std::size_t entry;
    } cases[] = {{0, 0}, {-1, 0}, {2, 128}, {3.99, 255}, {4, 255}, {9, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(stabilityColour(c.amplitude, 4), Viridis[c.entry]) << c.amplitude;
}

// Few columns on a wide chart: one band per end day, each period's cell in the colour of that
// day's amplitude, runs of one colour merged. Many columns: no band narrower than the grain, and
// the cells of every band still tile the whole plot.
TEST(StabilityChartCells, AreDrawnAtTheChartsGrainAndTileThePlot)
{
    for (const std::size_t columns : {std::size_t{41}, std::size_t{2501}}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        const StabilityMap map = movingPeakMap(columns);
        RecordingSurface surface(9960, 4320);
        DrawStabilityPanel(surface, map, {});
        const StabilityPlot plot =
            stabilityPlotArea(surface, map, ChartArea{0, 0, surface.width(), surface.height()});
        ASSERT_FALSE(plot.empty());

        std::vector<RecordedOp> cells;
        for (const RecordedOp& op : surface.filledRectangles())
            if (op.x1 >= plot.left - 1e-6 && op.x2 <= plot.right + 1e-6 &&
                !(op.color == Colors::White)) // not a significant peak's mark
                cells.push_back(op);
        double area = 0;
        double narrowest = 1e300;
        for (const RecordedOp& op : cells) {
            area += (op.x2 - op.x1) * std::abs(op.y2 - op.y1);
            narrowest = std::min(narrowest, op.x2 - op.x1);
        }
        EXPECT_NEAR(area, (plot.right - plot.left) * (plot.bottom - plot.top), 1.0);
        const double bands = std::min<double>(static_cast<double>(columns),
                                              std::floor((plot.right - plot.left) / 15));
        EXPECT_GE(narrowest,
                  std::min(15.0, (plot.right - plot.left) / static_cast<double>(columns)) - 1e-6);
        // Per band the peak's cell and the runs below and above it, each one cell (a band over
        // the days where the peak steps holds two peak cells and the run between them).
        EXPECT_LE(cells.size(), static_cast<std::size_t>(bands * 5));

        if (columns == 41) {
            // The cell of column 20 at its peak period is the top colour.
            const double x = plot.left + (20.5) * (plot.right - plot.left) / 41;
            const double rowHeight = (plot.bottom - plot.top) / 37;
            const double y = plot.bottom - (20 - 4 + 0.5) * rowHeight;
            const auto cell = std::find_if(cells.begin(), cells.end(), [&](const RecordedOp& op) {
                return op.x1 <= x && x <= op.x2 && std::min(op.y1, op.y2) <= y &&
                       y <= std::max(op.y1, op.y2);
            });
            ASSERT_NE(cell, cells.end());
            EXPECT_EQ(cell->color, Viridis.back());
        }
    }
}

TEST(StabilityChartRidge, FollowsTheRidgePeriodsAndAClickFindsItsColumn)
{
    const StabilityMap map = movingPeakMap(41);
    RecordingSurface surface(9960, 4320);
    DrawStabilityPanel(surface, map, {}, 120);
    const StabilityPlot plot =
        stabilityPlotArea(surface, map, ChartArea{0, 0, surface.width(), surface.height()});
    const double rowHeight = (plot.bottom - plot.top) / 37;
    // Two strokes half a pixel either side of the ridge period's row.
    const std::vector<RecordedOp> ridge = surface.lineTos();
    ASSERT_EQ(ridge.size(), 80u);
    for (std::size_t k = 0; k < ridge.size(); ++k) {
        const int period = map.Columns[k % 40 + 1].RidgePeriod;
        const double offset = k < 40 ? -7.5 : 7.5;
        EXPECT_NEAR(ridge[k].y2, plot.bottom - (period - 4 + 0.5) * rowHeight + offset, 1e-6) << k;
        EXPECT_EQ(ridge[k].color, (Rgb{230, 20, 20}));
    }

    const double width = plot.right - plot.left;
    const struct {
        double x;
        int endDay;
    } clicks[] = {{plot.left, 100},
                  {plot.left + width * 20.5 / 41, 120},
                  {plot.right, 140},
                  {plot.left - 1, 0},
                  {plot.right + 1, 0}};
    for (const auto& c : clicks)
        EXPECT_EQ(stabilityEndDayAt(plot, map, c.x), c.endDay) << c.x;
    // The chosen column is marked by a black line down the plot.
    const std::vector<RecordedOp> lines = surface.lines();
    const bool marked = std::any_of(lines.begin(), lines.end(), [&](const RecordedOp& op) {
        return op.x1 == op.x2 && std::abs(op.x1 - (plot.left + width * 20.5 / 41)) < 1e-6 &&
               op.y1 == plot.top && op.y2 == plot.bottom;
    });
    EXPECT_TRUE(marked);
}

TEST(StabilityChartPrint, HoldsTitleChartAndSummary)
{
    StabilityMap map = movingPeakMap(41);
    summariseStability(map);
    RecordingSurface printer(12240, 15840);
    PrintStability(printer, map, {}, "SP500.TXT");
    const std::vector<std::string> texts = printer.printedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Ondara - Cycle Stability"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SP500.TXT"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Significant only some of the time:"),
              texts.end());
    EXPECT_EQ(printer.count(OpKind::EndDoc), 1u);
}
