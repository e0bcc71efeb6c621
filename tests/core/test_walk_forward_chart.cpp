// The walk-forward chart drawn on a recording surface from hand-made results: every projection
// runs from the close at its origin over its h days inside the upper plot (cut at its frame when
// it runs off), the chance band and the hit rates stay in the lower plot at their heights, the
// forecast's lines only when asked for, and the printout's report wraps and runs onto further
// pages.
#include "walkforward/basWalkForwardChart.h"

#include "support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double TwoPi = 6.28318530717958;

// The closes follow a sine around 100 with a swing of 10 and a period of 20 days: day 5 closes at
// 110, day 15 at 90. Days count from 1, so day i sits at index i - 1, and the tests keep to that
// offset when they look up a close.
std::vector<QuoteRecord> sineQuotes(int days)
{
    std::vector<QuoteRecord> quotes(static_cast<std::size_t>(days));
    for (int i = 1; i <= days; ++i) {
        QuoteRecord& quote = quotes[static_cast<std::size_t>(i - 1)];
        char date[16];
        // Each month gets 28 days, so the date exists in any month: i = 27 gives 01/28/01 and i =
        // 28 gives 02/01/01. The dates repeat after 336 days, so in a longer series they do not
        // identify a quote.
        std::snprintf(date, sizeof date, "%02d/%02d/01", 1 + (i / 28) % 12, 1 + i % 28);
        quote.Date = date;
        quote.Close = 100 + 10 * std::sin(TwoPi * i / 20);
        quote.Open = quote.High = quote.Low = quote.Close;
    }
    return quotes;
}

// Origins from day 100 to N - h, the composite continuing the close at t by `slope` a day and
// the forecast the other way; hit rates and a band of the right lengths.
WalkForwardResult handMade(const std::vector<QuoteRecord>& quotes, int horizon, double slope)
{
    WalkForwardResult result;
    result.Settings.Horizon = horizon;
    result.Days = static_cast<int>(quotes.size());
    // The last origin still has its whole horizon inside the quotes: 200 days with a horizon of 10
    // give origins 100 to 190, 91 in all. With fewer than 100 + horizon days there are no origins.
    for (int t = 100; t <= result.Days - horizon; ++t) {
        WalkOrigin origin;
        origin.Day = t;
        origin.Fitted = true;
        const double close = quotes[static_cast<std::size_t>(t - 1)].Close;
        for (int k = 1; k <= horizon; ++k) {
            // Element k - 1 belongs to day t + k; the close at the origin itself is not stored.
            // With slope 0.2 and horizon 10 the composite ends 2 above that close and the forecast
            // 2 below, so the two can be told apart.
            origin.Composite.push_back(close + slope * k);
            origin.Forecast.push_back(close - slope * k);
        }
        result.Origins.push_back(origin);
    }
    for (int k = 1; k <= horizon; ++k) {
        // Index 0 is the composite's hit rate and index 1 the forecast's. They part from each
        // other as k grows, to 0.9 and 0.1 on the last day, while the band widens to 0.3 to 0.7.
        // Each day thus has its own height, and a mix-up of days or of the two projections shows.
        result.HitRateByDay[0].push_back(0.5 + 0.4 * k / horizon);
        result.HitRateByDay[1].push_back(0.5 - 0.4 * k / horizon);
        result.ChanceLow.push_back(0.4 - 0.1 * k / horizon);
        result.ChanceHigh.push_back(0.6 + 0.1 * k / horizon);
    }
    result.Complete = true;
    return result;
}

bool within(const ChartArea& area, double x, double y)
{
    // The edges count as inside; the slack takes up rounding in the computed coordinates.
    constexpr double Slack = 1e-6;
    return x >= area.left - Slack && x <= area.left + area.width + Slack && y >= area.top - Slack &&
           y <= area.top + area.height + Slack;
}

std::vector<RecordedOp> linesOf(const RecordingSurface& surface, Rgb colour)
{
    // Both ways of drawing a segment are collected, in drawing order. Callers rely on that order
    // when they pick out a projection by its index.
    std::vector<RecordedOp> lines;
    for (const RecordedOp& op : surface.ops)
        if ((op.kind == OpKind::LineTo || op.kind == OpKind::Line) && op.color == colour)
            lines.push_back(op);
    return lines;
}

} // namespace

TEST(WalkForwardChart, EveryProjectionRunsFromItsOriginOverItsDaysInsideTheUpperPlot)
{
    const std::vector<QuoteRecord> quotes = sineQuotes(200);
    const int horizon = 10;
    const WalkForwardResult result = handMade(quotes, horizon, 0.2);
    RecordingSurface panel(9960, 4800);
    const WalkChartPlots plots = drawWalkForwardPanel(panel, result, quotes);
    ASSERT_GT(plots.Upper.width, 0);
    EXPECT_LT(plots.Upper.top + plots.Upper.height, plots.Lower.top);

    // 200 closes have 199 gaps between them: day 1 lies on the left edge of the plot and the last
    // day on the right edge.
    const double dayWidth = plots.Upper.width / static_cast<double>(quotes.size() - 1);
    for (const Rgb colour :
         {WalkChartColors::CompositeProjection, WalkChartColors::ForecastProjection}) {
        const std::vector<RecordedOp> lines = linesOf(panel, colour);
        // Each projection is horizon segments, the first one starting at the origin's close, so
        // projection n takes up the entries from n * horizon to n * horizon + horizon - 1. Here
        // that is 91 * 10 = 910 segments in each colour, with no origin skipped.
        ASSERT_EQ(lines.size(), result.Origins.size() * horizon);
        for (std::size_t n = 0; n < result.Origins.size(); ++n) {
            const RecordedOp& first = lines[n * horizon];
            const RecordedOp& last = lines[n * horizon + horizon - 1];
            const int day = result.Origins[n].Day;
            // Day d lies d - 1 day widths from the left. The projection from day 100 therefore
            // starts at 99 widths and, with a horizon of 10, ends at 109.
            EXPECT_NEAR(first.x1, plots.Upper.left + (day - 1) * dayWidth, 1e-6);
            EXPECT_NEAR(last.x2, plots.Upper.left + (day + horizon - 1) * dayWidth, 1e-6);
        }
        for (const RecordedOp& op : lines) {
            EXPECT_TRUE(within(plots.Upper, op.x1, op.y1));
            EXPECT_TRUE(within(plots.Upper, op.x2, op.y2));
        }
    }
    // The closes: one line a day, drawn after the projections so that they stay on top.
    std::size_t lastProjection = 0;
    // Starting past the last index lets std::min find the first close. If none were drawn, the
    // count of closes below would fail.
    std::size_t firstClose = panel.ops.size();
    std::size_t closes = 0;
    for (std::size_t i = 0; i < panel.ops.size(); ++i) {
        const RecordedOp& op = panel.ops[i];
        if (op.kind != OpKind::LineTo && op.kind != OpKind::Line)
            continue;
        if (op.color == WalkChartColors::CompositeProjection)
            lastProjection = i;
        // Segments in this colour that end outside the upper plot are not counted, so the count
        // holds for the price curve alone.
        if (op.color == WalkChartColors::Closes && within(plots.Upper, op.x2, op.y2)) {
            firstClose = std::min(firstClose, i);
            ++closes;
        }
    }
    EXPECT_EQ(closes, quotes.size() - 1);
    EXPECT_LT(lastProjection, firstClose);
}

TEST(WalkForwardChart, OfALongHistoryEveryKthProjectionIsDrawnAtLeastAPixelApart)
{
    const std::vector<QuoteRecord> quotes = sineQuotes(5000);
    const int horizon = 5;
    const WalkForwardResult result = handMade(quotes, horizon, 0.2);
    RecordingSurface panel(9960, 4800);
    const WalkChartPlots plots = drawWalkForwardPanel(panel, result, quotes, false);
    const std::vector<RecordedOp> lines = linesOf(panel, WalkChartColors::CompositeProjection);
    // A projection is drawn whole or left out; a remainder would mean that one had lost segments,
    // and the indexing by horizon below would no longer fit.
    ASSERT_EQ(lines.size() % horizon, 0U);
    const std::size_t drawn = lines.size() / horizon;
    EXPECT_LE(drawn, static_cast<std::size_t>(plots.Upper.width / WalkChartOriginSpacing) + 1);
    // The step between drawn origins is a whole number of days. When a day is narrower than the
    // spacing, rounding the step up widens the gap to less than twice the spacing, so thinning
    // should still leave more than half of what would fit.
    EXPECT_GT(drawn, static_cast<std::size_t>(plots.Upper.width / WalkChartOriginSpacing / 2));
    // Evenly spread from the first origin on, at least the spacing apart.
    EXPECT_NEAR(lines.front().x1, plots.Upper.left + 99 * plots.Upper.width / 4999, 1e-6);
    // Entry n * horizon is the first segment of the nth drawn projection, and its x1 is the place
    // of that origin.
    for (std::size_t n = 1; n < drawn; ++n)
        EXPECT_GE(lines[n * horizon].x1 - lines[(n - 1) * horizon].x1,
                  WalkChartOriginSpacing - 1e-6);
    // The last origin drawn is within one step of the last origin.
    EXPECT_GT(lines[(drawn - 1) * horizon].x1,
              plots.Upper.left + plots.Upper.width - horizon * plots.Upper.width / 4999 -
                  2 * WalkChartOriginSpacing);
}

TEST(WalkForwardChart, AProjectionRunningOffTheScaleIsCutAtTheFrame)
{
    const std::vector<QuoteRecord> quotes = sineQuotes(150);
    WalkForwardResult result = handMade(quotes, 5, 0.1);
    // Five values for the horizon of 5, all far off the scale. The step from 1e6 to 2e6 lies
    // wholly above the plot, while those to and from -1e6 cross it from edge to edge, so both
    // kinds of cut are exercised.
    result.Origins[3].Composite = {1e6, 2e6, -1e6, 3e6, 1e7};
    RecordingSurface panel(9960, 4800);
    const WalkChartPlots plots = drawWalkForwardPanel(panel, result, quotes);
    const std::vector<RecordedOp> lines = linesOf(panel, WalkChartColors::CompositeProjection);
    ASSERT_FALSE(lines.empty());
    // The number of segments is not checked here, because cutting may remove some of them
    // altogether.
    for (const RecordedOp& op : lines) {
        EXPECT_TRUE(within(plots.Upper, op.x1, op.y1));
        EXPECT_TRUE(within(plots.Upper, op.x2, op.y2));
    }
    // The wild values do not squash the scale: the closes still fill half the plot's height.
    double top = 1e300;
    double bottom = -1e300;
    for (const RecordedOp& op : linesOf(panel, WalkChartColors::Closes))
        if (within(plots.Upper, op.x2, op.y2)) {
            top = std::min(top, op.y2);
            bottom = std::max(bottom, op.y2);
        }
    // y grows downwards, so bottom - top is the height the closes take up. A scale stretched to
    // reach 1e7 would press their range of 90 to 110 into almost nothing.
    EXPECT_GE(bottom - top, plots.Upper.height / 2 - 1e-6);
}

TEST(WalkForwardChart, TheBandAndTheHitRatesSitInTheLowerPlotAtTheirHeights)
{
    const std::vector<QuoteRecord> quotes = sineQuotes(200);
    for (const int horizon : WalkHorizons) {
        SCOPED_TRACE(horizon);
        const WalkForwardResult result = handMade(quotes, horizon, 0.2);
        RecordingSurface panel(9960, 4800);
        const WalkChartPlots plots = drawWalkForwardPanel(panel, result, quotes);
        const ChartArea& lower = plots.Lower;
        // A rate of 1 lies on the plot's top edge and 0 on its bottom edge; 0.9 is a tenth of the
        // height down.
        const auto rateY = [&](double rate) { return lower.top + lower.height * (1 - rate); };

        std::vector<RecordedOp> band;
        for (const RecordedOp& op : panel.filledRectangles())
            if (op.color == WalkChartColors::ChanceBand)
                band.push_back(op);
        // One rectangle a day, in day order, so that entry k - 1 can be compared with day k's
        // limits.
        ASSERT_EQ(band.size(), static_cast<std::size_t>(horizon));
        for (int k = 1; k <= horizon; ++k) {
            const RecordedOp& day = band[static_cast<std::size_t>(k - 1)];
            EXPECT_TRUE(within(lower, day.x1, day.y1));
            EXPECT_TRUE(within(lower, day.x2, day.y2));
            // Day k fills the kth of horizon equal columns. The rectangle's upper edge, y1, is the
            // high limit, since a higher rate has the smaller y.
            EXPECT_NEAR(day.x1, lower.left + (k - 1) * lower.width / horizon, 1e-6);
            EXPECT_NEAR(day.y1, rateY(result.ChanceHigh[static_cast<std::size_t>(k - 1)]), 1e-6);
            EXPECT_NEAR(day.y2, rateY(result.ChanceLow[static_cast<std::size_t>(k - 1)]), 1e-6);
        }
        // The 50 % line across the lower plot.
        bool even = false;
        // One matching line is enough: it has to be level, at the height of 0.5, and run from the
        // left edge to the right.
        for (const RecordedOp& op : panel.ofKind(OpKind::Line))
            even |= std::abs(op.y1 - rateY(0.5)) < 1e-6 && std::abs(op.y2 - op.y1) < 1e-6 &&
                    std::abs(op.x1 - lower.left) < 1e-6 &&
                    std::abs(op.x2 - (lower.left + lower.width)) < 1e-6;
        EXPECT_TRUE(even);
        // Each projection's hit rate passes through its day's middle at its height.
        for (int projection = 0; projection < 2; ++projection) {
            const Rgb colour =
                projection == 0 ? WalkChartColors::CompositeHits : WalkChartColors::ForecastHits;
            std::vector<RecordedOp> points;
            for (const RecordedOp& op : panel.lineTos())
                if (op.color == colour)
                    points.push_back(op);
            // There are as many LineTo calls as days, not one fewer, so even the first day's
            // middle is the end of a segment and x2 and y2 can be read for each day.
            ASSERT_EQ(points.size(), static_cast<std::size_t>(horizon));
            for (int k = 1; k <= horizon; ++k) {
                const RecordedOp& op = points[static_cast<std::size_t>(k - 1)];
                // The rates sit in the middle of the band's columns: with a horizon of 10, day 1
                // is at 0.05 of the width and day 10 at 0.95.
                EXPECT_NEAR(op.x2, lower.left + (k - 0.5) * lower.width / horizon, 1e-6);
                EXPECT_NEAR(
                    op.y2,
                    rateY(result.HitRateByDay[static_cast<std::size_t>(projection)]
                                             [static_cast<std::size_t>(k - 1)]),
                    1e-6);
            }
        }
    }
}

TEST(WalkForwardChart, WhatIsDrawnFollowsTheResultAndTheForecastChoice)
{
    const std::vector<QuoteRecord> quotes = sineQuotes(160);
    struct Case {
        const char* name;
        bool empty;
        bool withForecast;
        bool forecastShown;
        bool compositeShown;
        bool bandShown;
    };
    const Case cases[] = {
        {"a result with origins and the forecast", false, true, true, true, true},
        {"the forecast left out", false, false, false, true, true},
        {"no run yet: the closes and the frames only", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty result has no origins, rates or band, while the quotes are still passed in;
        // what remains to be drawn comes from them.
        WalkForwardResult result = c.empty ? WalkForwardResult{} : handMade(quotes, 10, 0.2);
        RecordingSurface panel(9960, 4800);
        drawWalkForwardPanel(panel, result, quotes, c.withForecast);
        // Choosing a colour or printing a label in it does not count as showing it; some line or
        // shape must have been drawn.
        const auto shows = [&](Rgb colour) {
            for (const RecordedOp& op : panel.ops)
                if (op.kind != OpKind::SetColor && op.kind != OpKind::Print &&
                    op.color == colour)
                    return true;
            return false;
        };
        EXPECT_EQ(shows(WalkChartColors::ForecastProjection), c.forecastShown);
        EXPECT_EQ(shows(WalkChartColors::ForecastHits), c.forecastShown);
        EXPECT_EQ(shows(WalkChartColors::CompositeProjection), c.compositeShown);
        EXPECT_EQ(shows(WalkChartColors::ChanceBand), c.bandShown);
        EXPECT_GE(linesOf(panel, WalkChartColors::Closes).size(), quotes.size() - 1);
        // Every label stays on the surface.
        for (const RecordedOp& op : panel.prints()) {
            EXPECT_GE(op.x1, 0) << op.text;
            // x1 is the label's left edge, so adding the text's width gives its right end.
            EXPECT_LE(op.x1 + panel.textWidth(op.text), panel.width() + 1e-6) << op.text;
        }
    }
}

TEST(WalkForwardChart, TheDateLabelsAreTheQuotesDatesAndKeepClearOfEachOther)
{
    const std::vector<QuoteRecord> quotes = sineQuotes(500);
    RecordingSurface panel(9960, 4800);
    const WalkChartPlots plots = drawWalkForwardPanel(panel, handMade(quotes, 25, 0.1), quotes);
    std::vector<RecordedOp> dates;
    for (const RecordedOp& op : panel.prints())
        if (std::abs(op.y1 - (plots.Upper.top + plots.Upper.height + 30)) < 1e-6)
            dates.push_back(op);
    // The date labels are picked out by their shared height, 30 below the upper plot. With at
    // least three of them the check for overlap below has pairs to compare.
    ASSERT_GE(dates.size(), 3U);
    EXPECT_EQ(dates.front().text, quotes.front().Date);
    for (std::size_t k = 1; k < dates.size(); ++k)
        EXPECT_GT(dates[k].x1, dates[k - 1].x1 + panel.textWidth(dates[k - 1].text));
}

TEST(WalkForwardChart, AnAreaTooSmallDrawsNothing)
{
    const std::vector<QuoteRecord> quotes = sineQuotes(150);
    RecordingSurface panel(600, 400);
    const WalkChartPlots plots = drawWalkForwardPanel(panel, handMade(quotes, 5, 0.1), quotes);
    // A width of zero in the returned plots tells the caller that there was no room for the chart.
    EXPECT_EQ(plots.Upper.width, 0);
    EXPECT_TRUE(panel.lineTos().empty());
    EXPECT_TRUE(panel.filledRectangles().empty());
}

TEST(WalkForwardChart, ThePrintoutHoldsTheChartTheReportAndTheRegimeOverAsManyPagesAsNeeded)
{
    const std::vector<QuoteRecord> quotes = sineQuotes(200);
    const WalkForwardResult result = handMade(quotes, 10, 0.2);
    // Five lines fit on one page together with the chart; 200 need further pages.
    for (const int lines : {5, 200}) {
        SCOPED_TRACE(lines);
        std::vector<std::string> report;
        for (int k = 1; k <= lines; ++k)
            report.push_back("report line " + std::to_string(k));
        // A line wider than the page, as the report's longest are in a narrow font.
        std::string wide = "  wide";
        for (int k = 0; k < 60; ++k)
            wide += " word" + std::to_string(k);
        report.insert(report.begin() + 1, wide);
        // A page of 8.5 by 11 inches, at 1440 twips to the inch.
        RecordingSurface printer(12240, 15840);
        printWalkForward(printer, result, quotes, report, {"Regime: random walk"}, "SP500.Txt");
        const std::vector<RecordedOp> prints = printer.prints();
        // The whole text has to match, so a line found this way was printed in one piece and not
        // wrapped.
        const auto printed = [&](const std::string& text) {
            return std::any_of(prints.begin(), prints.end(),
                               [&](const RecordedOp& op) { return op.text == text; });
        };
        EXPECT_TRUE(printed("Ondara - Walk-Forward Test"));
        EXPECT_TRUE(printed("SP500.Txt"));
        EXPECT_TRUE(printed("report line 1"));
        EXPECT_TRUE(printed("report line " + std::to_string(lines)));
        EXPECT_TRUE(printed("Regime: random walk"));
        // The wide line goes on in lines indented two more, every word printed once, in order.
        std::string words;
        for (const RecordedOp& op : prints)
            if (op.text.find("word") != std::string::npos) {
                // rfind with position 0 tests for a prefix: the first piece keeps the line's own
                // indent of two spaces, and the later ones start with four.
                EXPECT_EQ(op.text.rfind(words.empty() ? "  wide" : "    word", 0), 0U) << op.text;
                // The indent is stripped and the pieces are joined by one space, which rebuilds
                // the line. A word lost, doubled or out of order makes the comparison below fail.
                words += (words.empty() ? "" : " ") + op.text.substr(op.text.find_first_not_of(' '));
            }
        EXPECT_EQ("  " + words, wide);
        // y1 is the top of the text, so its height is added before comparing with the bottom
        // margin of one inch. This covers the prints of all pages.
        for (const RecordedOp& op : prints)
            EXPECT_LE(op.y1 + printer.textHeight("0"), printer.height() - TwipsPerInch + 1e-6)
                << op.text;
        // The 50 merely separates the two cases: no page break with 5 lines, at least one with
        // 200.
        EXPECT_EQ(printer.ofKind(OpKind::NewPage).empty(), lines < 50);
        for (const RecordedOp& op : prints)
            EXPECT_LE(op.x1 + printer.textWidth(op.text), printer.width() - TwipsPerInch + 1e-6)
                << op.text;
        // The document is ended once, however many pages it has.
        EXPECT_EQ(printer.ofKind(OpKind::EndDoc).size(), 1U);
        EXPECT_FALSE(linesOf(printer, WalkChartColors::CompositeProjection).empty());
    }
}
