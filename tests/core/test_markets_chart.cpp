// The chart of the dominant periods across markets and the scanner's printout, drawn on a
// recording surface: each period's bar is as high as the markets that hold it, the bars that
// enough markets share are red and the shared periods written above them; the printout holds the
// chart, the summary and every field of the table, across as many pages as it takes.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "markets/basMarkets.h"
#include "markets/basMarketsChart.h"
#include "support/RecordingSurface.h"

namespace {

MarketRow rowWith(const std::string& file, std::vector<int> periods)
{
    MarketRow row;
    row.File = file;
    row.Path = "/m/" + file;
    row.FirstDate = "01/02/20";
    row.LastDate = "12/01/21";
    row.Quotes = 500;
    double amplitude = 3;
    for (const int period : periods)
        row.Cycles.push_back({period, amplitude -= 0.5, 0.001});
    return row;
}

MarketScan scanOf(std::vector<MarketRow> rows)
{
    MarketScan scan;
    scan.Rows = std::move(rows);
    scan.Files = static_cast<int>(scan.Rows.size());
    scan.Complete = true;
    scan.MarketsByPeriod = marketsByPeriod(scan.Rows);
    scan.SharedPeriods = sharedPeriods(scan.Rows, scan.MarketsByPeriod);
    return scan;
}

std::vector<RecordedOp> filled(const RecordingSurface& surface)
{
    std::vector<RecordedOp> bars;
    for (const RecordedOp& op : surface.ops)
        if (op.kind == OpKind::FilledRectangle)
            bars.push_back(op);
    return bars;
}

std::vector<std::string> printed(const RecordingSurface& surface, Rgb color)
{
    std::vector<std::string> texts;
    for (const RecordedOp& op : surface.ops)
        if (op.kind == OpKind::Print && op.color == color)
            texts.push_back(op.text);
    return texts;
}

} // namespace

TEST(MarketsChart, BarsCountTheMarketsAndTheSharedOnesStandOutInRed)
{
    // Four markets near 20 days, three near 60, one alone at 120.
    const MarketScan scan = scanOf({rowWith("A.Txt", {20, 60}), rowWith("B.Txt", {20, 60}),
                                    rowWith("C.Txt", {21, 59}), rowWith("D.Txt", {20, 120})});
    ASSERT_EQ(scan.SharedPeriods.size(), 2u);
    RecordingSurface surface(8400, 3960);
    DrawMarketsPanel(surface, scan);

    const std::vector<RecordedOp> bars = filled(surface);
    int periodsWithMarkets = 0;
    for (const int count : scan.MarketsByPeriod)
        periodsWithMarkets += count > 0;
    ASSERT_EQ(bars.size(), static_cast<std::size_t>(periodsWithMarkets)) << "one bar a period";
    // Every bar stands on the axis; its height is proportional to its count.
    std::map<int, double> heightByCount;
    std::size_t red = 0;
    std::size_t k = 0;
    for (int period = MarketsChartShortest; period <= MarketsChartLongest; ++period) {
        const int count = scan.MarketsByPeriod[static_cast<std::size_t>(period - 4)];
        if (count == 0)
            continue;
        const RecordedOp& bar = bars[k++];
        const double height = bar.y2 - bar.y1;
        EXPECT_GT(height, 0);
        if (heightByCount.count(count) == 0)
            heightByCount[count] = height;
        EXPECT_NEAR(height, heightByCount[count], 1e-6) << period;
        EXPECT_NEAR(height / count, heightByCount.begin()->second / heightByCount.begin()->first,
                    1e-6);
        const bool isRed = bar.color == Colors::Red;
        EXPECT_EQ(isRed, count >= MarketSharedMarkets) << period;
        red += isRed;
    }
    EXPECT_GT(red, 0u);
    // The shared periods are written in red above their bars, and nothing else is.
    std::vector<std::string> labels = printed(surface, Colors::Red);
    std::vector<std::string> expected;
    for (const int period : scan.SharedPeriods)
        expected.push_back(std::to_string(period));
    std::sort(labels.begin(), labels.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(labels, expected);
}

TEST(MarketsChart, AScanWithoutCyclesDrawsTheFrameAndNoBar)
{
    for (const MarketScan& scan : {MarketScan{}, scanOf({rowWith("Walk.Txt", {})})}) {
        RecordingSurface surface(8400, 3960);
        DrawMarketsPanel(surface, scan);
        EXPECT_TRUE(filled(surface).empty());
        EXPECT_TRUE(printed(surface, Colors::Red).empty());
        EXPECT_TRUE(std::any_of(surface.ops.begin(), surface.ops.end(),
                                [](const RecordedOp& op) { return op.kind == OpKind::Rectangle; }));
    }
}

TEST(MarketsChart, ThePrintoutHoldsTheChartTheSummaryAndEveryFieldOfTheTable)
{
    for (const int files : {4, 150}) {
        SCOPED_TRACE(files);
        std::vector<MarketRow> rows;
        for (int k = 0; k < files; ++k)
            rows.push_back(rowWith("File" + std::to_string(k) + ".Txt", {20 + k % 3, 45}));
        MarketRow bad;
        bad.File = "Bad.Txt";
        bad.Problem = "A minimum of 25 daily quotes is required to perform cyclical analysis";
        rows.push_back(bad);
        const MarketScan scan = scanOf(rows);
        // A page of 8.5 by 11 inches.
        RecordingSurface printer(12240, 15840);
        PrintMarkets(printer, scan, "/quotes");

        std::multiset<std::string> texts;
        int pages = 1;
        for (const RecordedOp& op : printer.ops) {
            if (op.kind == OpKind::Print)
                texts.insert(op.text);
            if (op.kind == OpKind::NewPage)
                ++pages;
            if (op.kind == OpKind::Print && !op.text.empty()) {
                EXPECT_LE(op.x1 + printer.textWidth(op.text), printer.width()) << op.text;
                EXPECT_LE(op.y1 + printer.textHeight(op.text), printer.height()) << op.text;
            }
        }
        ASSERT_EQ(printer.ops.back().kind, OpKind::EndDoc);
        EXPECT_EQ(texts.count("Ondara - Scan Markets"), 1u);
        EXPECT_EQ(texts.count("/quotes"), 1u);
        for (const std::string& line : marketSummaryLines(scan))
            EXPECT_EQ(texts.count(line), 1u) << line;
        EXPECT_FALSE(filled(printer).empty()) << "the chart";
        // Every field of every row, the reason of a file not scanned among them.
        for (const MarketRow& row : scan.Rows) {
            EXPECT_GE(texts.count(row.File), 1u) << row.File;
            for (const std::string& field : marketFields(row)) {
                if (!field.empty()) {
                    EXPECT_GE(texts.count(field), 1u) << field;
                }
            }
        }
        // A long table runs on over further pages, its headings atop each.
        if (files > 100) {
            EXPECT_GT(pages, 2);
            EXPECT_GE(texts.count("File"), static_cast<std::size_t>(pages));
        }
    }
}
