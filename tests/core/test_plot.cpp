/*
 * Checks what the chart routines draw, and in what place, colour and order, by letting them draw
 * on a RecordingSurface that keeps the operations as a list. A test fills a chartState with days
 * or cycle rows, brings the series in state.last up to date and passes it to a draw function, then
 * compares the recorded operations with coordinates worked out by hand. The series has to be ready
 * before the drawing, which takes the price scale, averages and cycle values from it. Messages
 * come back as return values and reach ScriptedDialogs through ShowMessages, while a failure of
 * the residual leaves as a RuntimeError. The last tests run the whole sequence for four panels
 * through RefreshMainPanels.
 */
#include "charts/basPlot.h"

#include "platform/RuntimeError.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedDialogs.h"
#include "support/States.h"
#include "support/TablePanel.h"

#include "main/basRefresh.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// Absolute slack for coordinates and series values that went through floating-point arithmetic. It
// does not grow with the value, so it suits the panel sizes of a few thousand twips used here.
constexpr double tolerance = 1e-9;

using Day = PriceDay;

// Writes only these three fields, so a Decay set earlier stays. A row is active once weight and
// period are both nonzero, which is why a period of 0 is enough to switch a row off.
void setCycle(ProgramState& state, std::size_t row, double weight, double period, double shift = 0)
{
    state.Cycles[row].Weight = weight;
    state.Cycles[row].Period = period;
    state.Cycles[row].Shift = shift;
}

// The height a value is drawn at on a panel of the given height when lo..hi fills it with a
// margin of 5 twips at top and bottom.
double fittedY(double value, double lo, double hi, double height)
{
    // For the value 92 on 82.25..112.5 and a height of 2000 this is 5 + 20.5 * 1990 / 30.25, about
    // 1353.6. Larger values get a smaller y, and hi and lo must differ.
    return 5 + (hi - value) * (height - 10) / (hi - lo);
}

// Serves rectangles and line segments alike. The order of the two corners counts: the same
// rectangle recorded from its opposite corner fails.
void expectRect(const RecordedOp& op, double x1, double y1, double x2, double y2)
{
    EXPECT_NEAR(op.x1, x1, tolerance);
    EXPECT_NEAR(op.y1, y1, tolerance);
    EXPECT_NEAR(op.x2, x2, tolerance);
    EXPECT_NEAR(op.y2, y2, tolerance);
}

// The operations of a bare frame on a panel of that size, to tell the frame from the contents.
std::size_t frameCount(ProgramState& state, double width, double height, OpKind kind)
{
    // The number of dashes follows from NumQuotes and the width, so the caller must pass the state
    // and size of the panel it compares with, after loading the days.
    RecordingSurface frame(width, height);
    ClearChartPanel(state, frame);
    return frame.count(kind);
}

// The analysis of the working range from the last one, kept as the refresh keeps it.
const ChartSeries& analysed(AnalysedState& state)
{
    *state.last = AnalyseWorkingRange(*state, *state.last);
    // The reference leads into state.last, so the next analysis changes what the caller holds. The
    // previous series goes into each analysis, and a step that is skipped or fails leaves its old
    // values there; tests rely on this when they plant a mark such as 42.
    return *state.last;
}

// The residual step alone on the last analysis, kept as the refresh keeps it.
const ChartSeries& residualAnalysed(AnalysedState& state)
{
    // Changes the series in place and leaves the price scale and the moving average as the test
    // set them, so known inputs lead to known residuals.
    analyseResidual(*state, *state.last);
    return *state.last;
}

// Keeps the drawing order. A switch of the pen is recorded in its new colour and therefore counts
// too, so callers that want shapes only must also look at the kind.
std::vector<RecordedOp> inColor(const std::vector<RecordedOp>& ops, Rgb color)
{
    std::vector<RecordedOp> result;
    for (const RecordedOp& op : ops)
        if (op.color == color)
            result.push_back(op);
    return result;
}

// ---- The frame --------------------------------------------------------------------------------

TEST(ClearChartPanel, DrawsDashedQuarterLinesAndASolidMiddleLine)
{
    struct Case {
        const char* name;
        int numQuotes;
        double width;
        std::size_t dashes;
    };
    // The dashes column counts one quarter line. A width of 3000 in 100 steps gives dashes at 0,
    // 30, ... 3000, which makes 101. With 7777 the step is 77.77, and the sum of 100 steps ends
    // just past the edge, so the dash there is dropped.
    const Case cases[] = {
        {"without quotes the frame has 100 steps and a dash at both edges", 0, 3000, 101},
        {"250 quotes give a dash every W / 250", 250, 5000, 251},
        {"steps added up past the right edge by rounding lose the dash at the edge", 0, 7777, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = chartState("TEST.Txt", "3");
        state->NumQuotes = c.numQuotes;
        const double height = 1000;
        RecordingSurface panel(c.width, height);
        // The pen is left red so that black dashes show that the frame does not take over the
        // current colour. Forgetting the recorded operations afterwards puts the clear at index 0.
        panel.setColor(Colors::Red);
        panel.forget();
        ClearChartPanel(*state, panel);

        const double step = c.width / (c.numQuotes == 0 ? 100 : c.numQuotes);
        // One clear, a point and a line for each dash of the two quarter lines, and the middle
        // line: 1 + 4 * 101 + 1 = 406 in the first case. This has to stop the test on failure,
        // because the fixed indexes below would otherwise run past the end.
        ASSERT_EQ(panel.ops.size(), 1 + 4 * c.dashes + 1);
        EXPECT_EQ(panel.ops[0].kind, OpKind::Clear);
        // Takes the index of a quarter line's first point; dash d then lies at first + 2 * d and
        // the operation after it. A failed ASSERT leaves only this lambda, so the checks after the
        // call still run.
        const auto checkDashes = [&](std::size_t first, double y) {
            double x = 0;
            // x is summed step by step instead of being computed as d * step, so it gathers the
            // same rounding as a frame that adds up its steps.
            for (std::size_t d = 0; d < c.dashes; ++d, x += step) {
                const RecordedOp& dot = panel.ops[first + 2 * d];
                const RecordedOp& dash = panel.ops[first + 2 * d + 1];
                ASSERT_EQ(dot.kind, OpKind::Point);
                ASSERT_EQ(dash.kind, OpKind::LineTo);
                EXPECT_DOUBLE_EQ(dot.x1, x);
                EXPECT_DOUBLE_EQ(dot.y1, y);
                expectRect(dash, x, y, x + step / 3, y);
                EXPECT_EQ(dash.color, Colors::Black);
            }
        };
        // With 101 dashes the upper quarter line starts at index 1, the middle line is at 203 and
        // the lower quarter line starts at 204.
        checkDashes(1, height / 4);
        const RecordedOp& middle = panel.ops[1 + 2 * c.dashes];
        ASSERT_EQ(middle.kind, OpKind::Line);
        expectRect(middle, 0, height / 2, c.width, height / 2);
        EXPECT_EQ(middle.color, Colors::Black);
        checkDashes(2 + 2 * c.dashes, 3 * height / 4);
    }
}

// With a width of 0 the step is 0 as well, and a loop that adds the step until it passes the edge
// would not end. One dash on each of the two quarter lines gives the two points.
TEST(ClearChartPanel, APanelWithoutWidthGetsOneDashALineInsteadOfHanging)
{
    auto state = chartState("TEST.Txt", "3");
    RecordingSurface panel(0, 600);
    ClearChartPanel(*state, panel);
    EXPECT_EQ(panel.count(OpKind::Point), 2u);
    EXPECT_EQ(panel.count(OpKind::Line), 1u);
}

// Ticks stand width / (n + 1) apart, while the frame's dashes stand width / n apart. For 250
// quotes on 7530 twips that is 30 a day, with the last tick at 7500, one step short of the right
// edge.
TEST(DrawDayTicks, DrawsOneTickADayLongerEveryFifthAndTenthDay)
{
    struct Case {
        const char* name;
        int numQuotes;
        std::size_t ticks;
    };
    const Case cases[] = {
        {"without quotes there are 100 ticks", 0, 100},
        {"250 quotes give 250 ticks", 250, 250},
    };
    const double width = 7530;
    const double height = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = chartState("TEST.Txt", "3");
        state->NumQuotes = c.numQuotes;
        RecordingSurface panel(width, height);
        panel.setColor(Colors::Blue);
        panel.forget();
        ShowMessages(DrawDayTicks(*state, panel));

        const std::vector<RecordedOp> ticks = panel.filledRectangles();
        ASSERT_EQ(ticks.size(), c.ticks);
        EXPECT_EQ(panel.ops.size(), c.ticks + 1); // the colour, then the ticks
        const double step = width / static_cast<double>(c.ticks + 1);
        std::size_t longTicks = 0;
        std::size_t middleTicks = 0;
        // i is the day number, starting at 1, while the recorded ticks start at index 0. A day's
        // tick thus lies at i - 1 and its x at i steps.
        for (std::size_t i = 1; i <= ticks.size(); ++i) {
            const RecordedOp& tick = ticks[i - 1];
            const double x = static_cast<double>(i) * step;
            EXPECT_EQ(tick.color, Colors::Black);
            EXPECT_NEAR(tick.x1, x, tolerance);
            EXPECT_NEAR(tick.x2, x + 5, tolerance);
            EXPECT_EQ(tick.y1, height);
            // A tick rises from the bottom edge, here y = 1000, to 890, 910 or 930, so the smaller
            // y2 is the longer tick. The comparison is exact, so the drawing has to use the same
            // factors of the height.
            if (tick.y2 == 0.89 * height)
                ++longTicks;
            else if (tick.y2 == 0.91 * height)
                ++middleTicks;
            else
                EXPECT_EQ(tick.y2, 0.93 * height) << "day " << i;
        }
        EXPECT_EQ(ticks[0].y2, 0.93 * height) << "day 1";
        EXPECT_EQ(ticks[4].y2, 0.91 * height) << "day 5";
        EXPECT_EQ(ticks[9].y2, 0.89 * height) << "day 10";
        EXPECT_EQ(ticks[14].y2, 0.91 * height) << "day 15";
        // Multiples of ten get the long tick and the remaining multiples of five the middle one,
        // so 100 days give 10 of each and 250 days 25 of each. The shared formula holds because
        // both counts are multiples of ten.
        EXPECT_EQ(longTicks, c.ticks / 10);
        EXPECT_EQ(middleTicks, c.ticks / 10);
    }
}

TEST(DrawPriceLabels, PrintsTopMiddleAndBottomThroughTheNumberPattern)
{
    auto state = chartState("TEST.Txt", "3");
    RecordingSurface panel(4000, 2000);
    panel.setColor(Colors::Magenta);
    DrawPriceLabels(*state, panel, 100, 80);

    const std::vector<RecordedOp> prints = panel.prints();
    ASSERT_EQ(prints.size(), 3u);
    const char* texts[] = {"100.00", "90.00", "80.00"};
    // On a height of 2000 the texts are placed at 0, 910.2 and 1780. The middle text is the mean
    // of the two bounds, (100 + 80) / 2 = 90.
    const double heights[] = {0, 0.4551 * 2000, 0.89 * 2000};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(prints[i].text, texts[i]);
        EXPECT_EQ(prints[i].x1, 0);
        EXPECT_DOUBLE_EQ(prints[i].y1, heights[i]);
        EXPECT_EQ(prints[i].color, Colors::Black);
        EXPECT_EQ(prints[i].fontName, "Arial");
        EXPECT_EQ(prints[i].fontSize, 8);
        EXPECT_TRUE(prints[i].bold);
    }
}

TEST(HasActiveCycle, NeedsARowWithBothWeightAndPeriod)
{
    struct Case {
        const char* name;
        double weight;
        double period;
        bool expected;
    };
    const Case cases[] = {
        {"a weight without a period is inactive", 50, 0, false},
        {"a period without a weight is inactive", 0, 20, false},
        {"a weight and a period make the row active", 50, 20, true},
        {"negative values count as set", -10, -20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = chartState("TEST.Txt", "3");
        // Row 3 has a shift and a decay but neither weight nor period, so it must not count as
        // active. It stays in place for each case, which leaves row 10 to decide the result.
        state->Cycles[3].Shift = 4;
        state->Cycles[3].Decay = 9;
        setCycle(*state, 10, c.weight, c.period, 7);
        EXPECT_EQ(HasActiveCycle(*state), c.expected);
    }
    auto empty = chartState("TEST.Txt", "3");
    EXPECT_FALSE(HasActiveCycle(*empty));
}

// ---- The price chart --------------------------------------------------------------------------

TEST(DrawPriceChart, WidensThePriceRangeAndLabelsIt)
{
    ScriptedDialogs dialogs;
    auto state = chartState("TEST.Txt", "3");
    loadChartDays(*state, {{90, 95, 85, 92}, {106, 110, 105, 108}, {89, 90, 88, 89}});
    RecordingSurface panel(4000, 2000);
    ShowMessages(DrawPriceChart(*state, analysed(state), panel));

    // Days are given as open, high, low, close, so the raw range is 85..110. The top grows by a
    // tenth of the range, 110 + 2.5 = 112.5. The bottom then drops by a tenth of the range already
    // widened, 85 - 2.75 = 82.25. The middle label is their mean 97.375, printed as 97.38.
    EXPECT_EQ(state.last->PriceScaleMax, 112.5);
    EXPECT_EQ(state.last->PriceScaleMin, 82.25);
    EXPECT_EQ(panel.printedTexts(), (std::vector<std::string>{"112.50", "97.38", "82.25"}));
    EXPECT_TRUE(dialogs.boxes().empty());

    // The closes are drawn on the fitted scale: 112.5 would sit at y = 5, 82.25 at H - 5.
    const std::vector<RecordedOp> segments = panel.lines();
    // The frame's middle line is the first Line operation and is skipped. The moving average does
    // not mix in here, because it is drawn with LineTo.
    const std::vector<RecordedOp> closes(segments.begin() + 1, segments.end()); // after the frame
    ASSERT_EQ(closes.size(), 2u);
    // Three days divide the width into four steps, so the first and last close keep one step away
    // from the edges.
    const double step = 4000.0 / 4;
    expectRect(closes[0], step, fittedY(92, 82.25, 112.5, 2000), 2 * step,
               fittedY(108, 82.25, 112.5, 2000));
    expectRect(closes[1], 2 * step, fittedY(108, 82.25, 112.5, 2000), 3 * step,
               fittedY(89, 82.25, 112.5, 2000));
}

TEST(DrawPriceChart, DrawsTheDaysInTheStyleNamedByTheExactChartType)
{
    enum class Style { Line, Bars, Candles };
    struct Case {
        const char* name;
        const char* chartType;
        Style style;
    };
    // Only the two exact texts select bars or candles. Anything else falls back to the line chart
    // without a message, even when it differs only in letter case or a trailing blank.
    const Case cases[] = {
        {"the offered line chart", "Line Chart", Style::Line},
        {"an empty chart type", "", Style::Line},
        {"any other typed text", "Point and Figure", Style::Line},
        {"a line chart in other letter case", "line chart", Style::Line},
        {"a candlestick chart in other letter case is a line", "candlestick chart", Style::Line},
        {"a bar chart with a trailing blank is a line", "Daily Bar Chart ", Style::Line},
        {"the daily bar chart", "Daily Bar Chart", Style::Bars},
        {"the candlestick chart", "Candlestick Chart", Style::Candles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = chartState("TEST.Txt", "3");
        state->ChartType = c.chartType;
        // A window length of 0 keeps the moving average off the panel; its starting point would
        // otherwise add to the points counted below.
        state->MovingAverageIndex = "0";
        loadChartDays(*state, {{10, 12, 9, 11}, {11, 12, 9, 10}, {10.5, 12, 9, 10.5}});
        RecordingSurface panel(4000, 1000);
        ShowMessages(DrawPriceChart(*state, analysed(state), panel));

        const std::size_t shapes =
            panel.count(OpKind::FilledRectangle) + panel.count(OpKind::Rectangle);
        // A line chart adds one point and one line per following day to the frame.
        const std::size_t framePoints = frameCount(*state, 4000, 1000, OpKind::Point);
        // Bars and candles both take three shapes a day, 9 for the three days. Among the candles
        // only the body of the second day, which falls from 11 to 10, is an outline, hence 8
        // filled and 1 not.
        switch (c.style) {
        case Style::Line:
            EXPECT_EQ(shapes, 0u);
            EXPECT_EQ(panel.count(OpKind::Point), framePoints + 1);
            EXPECT_EQ(panel.count(OpKind::Line), 1u + 2u);
            break;
        case Style::Bars:
            EXPECT_EQ(panel.count(OpKind::FilledRectangle), 9u);
            EXPECT_EQ(panel.count(OpKind::Rectangle), 0u);
            EXPECT_EQ(panel.count(OpKind::Point), framePoints);
            break;
        case Style::Candles:
            EXPECT_EQ(panel.count(OpKind::FilledRectangle), 8u);
            EXPECT_EQ(panel.count(OpKind::Rectangle), 1u);
            EXPECT_EQ(panel.count(OpKind::Point), framePoints);
            break;
        }
    }
}

TEST(DrawPriceChart, DrawsAHighLowBarWithTheOpenTickLeftAndTheCloseTickRight)
{
    auto state = chartState("TEST.Txt", "3");
    state->ChartType = "Daily Bar Chart";
    state->MovingAverageIndex = "0";
    loadChartDays(*state, {{100, 110, 90, 105}, {104, 106, 95, 96}});
    const double height = 1500;
    RecordingSurface panel(3000, height);
    ShowMessages(DrawPriceChart(*state, analysed(state), panel));

    // The highest high 110 grows by a tenth of the range 20; the lowest low 90 then drops by a
    // tenth of the widened range 22, giving 87.8.
    const double hi = 110 + 2;
    const double lo = 90 - 2.2;
    const auto y = [&](double v) { return fittedY(v, lo, hi, height); };
    const std::vector<RecordedOp> bars = panel.filledRectangles();
    ASSERT_EQ(bars.size(), 6u);
    const double step = 3000.0 / 3;
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("day " + std::to_string(i + 1));
        // Quotes are numbered from 1, so the first loaded day is in slot 1 and is drawn one step
        // from the left edge.
        const QuoteRecord& quote = state->Quotes[i + 1];
        const double x = static_cast<double>(i + 1) * step;
        // A day is recorded as the high-low bar, the open tick and the close tick, in this order.
        // The bar has no width of its own. Both ticks are 10 twips tall around their price and
        // start at the lower edge, y + 5; each reaches half a twip further than its 50 on one
        // side, the open tick past x and the close tick past x + 50.
        expectRect(bars[3 * i], x, y(quote.High), x, y(quote.Low));
        expectRect(bars[3 * i + 1], x - 50, y(quote.Open) + 5, x + 0.5, y(quote.Open) - 5);
        expectRect(bars[3 * i + 2], x, y(quote.Close) + 5, x + 50.5, y(quote.Close) - 5);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(bars[3 * i + k].color, Colors::Black);
    }
}

TEST(DrawPriceChart, DrawsCandlesWithShadowsToTheBodyAndHollowDownDays)
{
    auto state = chartState("TEST.Txt", "3");
    state->ChartType = "Candlestick Chart";
    state->MovingAverageIndex = "0";
    // An up day, a down day and a day that closes where it opened.
    loadChartDays(*state, {{10, 12, 9, 11}, {11, 12, 9, 10}, {10.5, 12, 9, 10.5}});
    const double height = 1000;
    RecordingSurface panel(4000, height);
    ShowMessages(DrawPriceChart(*state, analysed(state), panel));

    // The range 9..12 is widened at the top by a tenth of 3 and then at the bottom by a tenth of
    // 3.3.
    const double hi = 12.3;
    const double lo = 9 - 0.33;
    const auto y = [&](double v) { return fittedY(v, lo, hi, height); };
    const double step = 1000;
    // The candle shapes follow the frame's dashes and middle line.
    std::vector<RecordedOp> shapes;
    for (const RecordedOp& op : panel.ops)
        if (op.kind == OpKind::FilledRectangle || op.kind == OpKind::Rectangle)
            shapes.push_back(op);
    // A day takes the upper shadow, the lower shadow and the body in that order, so day n starts
    // at index 3 * (n - 1).
    ASSERT_EQ(shapes.size(), 9u);

    // Up day: shadows 12 down to the close 11 and 9 up to the open 10, a filled body.
    expectRect(shapes[0], step, y(12), step + 0.5, y(11));
    expectRect(shapes[1], step, y(9), step + 0.5, y(10));
    // The body is drawn from the open to the close. On an up day its first corner is therefore the
    // lower one, and on the down day the upper one.
    expectRect(shapes[2], step - 50, y(10), step + 50, y(11));
    EXPECT_EQ(shapes[2].kind, OpKind::FilledRectangle);
    // Down day: shadows 12 to the open 11 and 9 to the close 10, an outline body.
    expectRect(shapes[3], 2 * step, y(12), 2 * step + 0.5, y(11));
    expectRect(shapes[4], 2 * step, y(9), 2 * step + 0.5, y(10));
    expectRect(shapes[5], 2 * step - 50, y(11), 2 * step + 50, y(10));
    EXPECT_EQ(shapes[5].kind, OpKind::Rectangle);
    // Open equals close: both shadows run to that price; the body is a filled line 100 wide.
    expectRect(shapes[6], 3 * step, y(12), 3 * step + 0.5, y(10.5));
    expectRect(shapes[7], 3 * step, y(9), 3 * step + 0.5, y(10.5));
    expectRect(shapes[8], 3 * step - 50, y(10.5), 3 * step + 50, y(10.5));
    EXPECT_EQ(shapes[8].kind, OpKind::FilledRectangle);
    EXPECT_EQ(shapes[8].x2 - shapes[8].x1, 100);
    EXPECT_EQ(shapes[8].y1, shapes[8].y2);
    for (const RecordedOp& shape : shapes)
        EXPECT_EQ(shape.color, Colors::Black);
}

TEST(DrawPriceChart, DrawsTheMovingAverageInMagentaOverThePricesAndBeforeTheLabels)
{
    auto state = chartState("TEST.Txt", "3");
    state->ChartType = "Daily Bar Chart";
    state->MovingAverageIndex = "3";
    loadChartDays(*state, {{10, 11, 9, 10}, {10, 14, 10, 13}, {13, 13, 12, 12.5}, {12, 12, 8, 8}});
    const double height = 1200;
    RecordingSurface panel(5000, height);
    ShowMessages(DrawPriceChart(*state, analysed(state), panel));

    const double hi = state.last->PriceScaleMax;
    const double lo = state.last->PriceScaleMin;
    const auto y = [&](double v) { return fittedY(v, lo, hi, height); };
    const double step = 1000;
    // The window of 3 is centred on its day: day 2 averages the closes 10, 13 and 12.5, about
    // 11.83. The first and last day lack a neighbour on one side and keep their own close.
    const double average[] = {10, (10 + 13 + 12.5) / 3, (13 + 12.5 + 8) / 3, 8};

    // Starts past the end, so if no moving average is drawn, firstMagenta stays there and the
    // check that it comes before the first label fails.
    std::size_t firstMagenta = panel.ops.size();
    std::size_t lastBar = 0;
    std::size_t firstPrint = panel.ops.size();
    for (std::size_t i = 0; i < panel.ops.size(); ++i) {
        const RecordedOp& op = panel.ops[i];
        if (op.kind == OpKind::FilledRectangle)
            lastBar = i;
        // Switching the pen to magenta draws nothing, so it must not count as the start of the
        // moving average.
        if (op.color == Colors::Magenta && op.kind != OpKind::SetColor && i < firstMagenta)
            firstMagenta = i;
        if (op.kind == OpKind::Print && i < firstPrint)
            firstPrint = i;
    }
    EXPECT_LT(lastBar, firstMagenta);
    EXPECT_LT(firstMagenta, firstPrint);

    const std::vector<RecordedOp> magenta = inColor(panel.ops, Colors::Magenta);
    // The colour, the first point and one line to each following day.
    ASSERT_EQ(magenta.size(), 1u + 1u + 3u);
    EXPECT_EQ(magenta[1].kind, OpKind::Point);
    EXPECT_NEAR(magenta[1].x1, step, tolerance);
    EXPECT_NEAR(magenta[1].y1, y(average[0]), tolerance);
    for (std::size_t i = 1; i < 4; ++i) {
        // Index 0 holds the switch to magenta and index 1 the starting point, so the line ending
        // at day i + 1 is at index i + 1.
        const RecordedOp& segment = magenta[i + 1];
        EXPECT_EQ(segment.kind, OpKind::LineTo);
        expectRect(segment, static_cast<double>(i) * step, y(average[i - 1]),
                   static_cast<double>(i + 1) * step, y(average[i]));
    }
    for (const RecordedOp& label : panel.prints())
        EXPECT_EQ(label.color, Colors::Black);
}

TEST(DrawPriceChart, AWindowLengthOfZeroDrawsNoMovingAverageButOneDrawsTheCloses)
{
    struct Case {
        const char* name;
        const char* index;
        std::size_t magentaShapes;
    };
    // Three days drawn with a length of 1 give one point and two lines, which makes 3 shapes.
    const Case cases[] = {
        {"a length of 0 draws no line", "0", 0},
        {"a length of 1 draws the line through the closes", "1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = chartState("TEST.Txt", "3");
        state->MovingAverageIndex = c.index;
        loadChartDays(*state, {{10, 11, 9, 10}, {10, 14, 10, 13}, {13, 13, 12, 12.5}});
        RecordingSurface panel(4000, 1000);
        ShowMessages(DrawPriceChart(*state, analysed(state), panel));
        std::size_t shapes = 0;
        for (const RecordedOp& op : inColor(panel.ops, Colors::Magenta))
            if (op.kind == OpKind::Point || op.kind == OpKind::LineTo)
                ++shapes;
        EXPECT_EQ(shapes, c.magentaShapes);
        // Holds for both lengths: the series carries the closes even for a length of 0, and only
        // the drawing tells the two apart.
        for (std::size_t i = 1; i <= 3; ++i)
            EXPECT_EQ(state.last->MovingAverage[i], state->Quotes[i].Close);
    }
}

TEST(DrawPriceChart, AnUnreadableWindowLengthIsReportedAndTheChartStillGetsItsLabels)
{
    ScriptedDialogs dialogs;
    auto state = chartState("TEST.Txt", "3");
    state->MovingAverageIndex = "abc";
    loadChartDays(*state, {{10, 11, 9, 10}, {10, 14, 10, 13}, {13, 13, 12, 12.5}});
    // Stands for an average left by an earlier analysis. A length that is not a number must leave
    // it untouched instead of writing half a result.
    state.last->MovingAverage[2] = 42;
    RecordingSurface panel(4000, 1000);
    ShowMessages(DrawPriceChart(*state, analysed(state), panel));

    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Type mismatch"});
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
    EXPECT_EQ(state.last->MovingAverage[2], 42);
    EXPECT_TRUE(inColor(panel.ops, Colors::Magenta).empty());
    EXPECT_EQ(panel.prints().size(), 3u);
}

TEST(DrawPriceChart, WithoutAQuoteFileLeavesThePanelAndTheScaleAlone)
{
    ScriptedDialogs dialogs;
    auto state = chartState("TEST.Txt", "3");
    loadChartDays(*state, {{10, 11, 9, 10}, {10, 14, 10, 13}});
    // Emptied after the days are loaded, so the quotes are still there and only the empty name can
    // stop the analysis and the drawing.
    state->QuoteFileName.clear();
    state.last->PriceScaleMax = 7;
    state.last->PriceScaleMin = 3;
    RecordingSurface panel(4000, 1000);
    ShowMessages(DrawPriceChart(*state, analysed(state), panel));
    // Not even the clear is recorded, so a picture already on the panel would stay.
    EXPECT_TRUE(panel.ops.empty());
    EXPECT_EQ(state.last->PriceScaleMax, 7);
    EXPECT_EQ(state.last->PriceScaleMin, 3);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST(DrawPriceChart, AFlatPriceRangeReportsADivisionByZeroWithThePanelAsCleared)
{
    ScriptedDialogs dialogs;
    auto state = chartState("TEST.Txt", "3");
    loadChartDays(*state, {{100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}});
    state.last->MovingAverage[1] = 42;
    RecordingSurface panel(4000, 1000);
    RecordingSurface cleared(4000, 1000);
    // Both panels get the same frame, and the second serves as the measure. The chart fails before
    // its own clear, so the first must not gain a single operation.
    ClearChartPanel(*state, panel);
    ClearChartPanel(*state, cleared);
    ShowMessages(DrawPriceChart(*state, analysed(state), panel));

    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Division by zero"});
    // A tenth of a range of 0 widens nothing, so both bounds stay at 100 and fitting a price would
    // divide by 0.
    EXPECT_EQ(state.last->PriceScaleMax, 100);
    EXPECT_EQ(state.last->PriceScaleMin, 100);
    EXPECT_EQ(panel.ops.size(), cleared.ops.size());
    EXPECT_EQ(state.last->MovingAverage[1], 42); // the moving average did not run
}

// ---- The cycle panels -------------------------------------------------------------------------

TEST(DrawComponentCycles, DrawsEachActiveRowOnTheScaleOf105InThePanelsColour)
{
    auto state = chartState("TEST.Txt", "3");
    setCycle(*state, 2, 100, 20);
    setCycle(*state, 5, 30, 0); // inactive
    // Half the height is 1050 for 105 units, so one unit is 10 twips and a value v is drawn at
    // 1050 - 10 * v.
    const double height = 2100;
    const double width = 10100;
    RecordingSurface panel(width, height);
    panel.setColor(Colors::Grey);
    panel.forget();
    DrawComponentCycles(*state, analysed(state), panel);

    // Without quotes, 100 days at a step of W / 101 = 100.
    const std::vector<RecordedOp> points = panel.points();
    const std::vector<RecordedOp> segments = panel.lineTos();
    ASSERT_EQ(points.size(), 1u);
    // There are as many lines as days, because the first one ends at day 1, where the point
    // already is. The row with a period of 0 adds neither a point nor a line.
    ASSERT_EQ(segments.size(), 100u);
    const auto& values = state.last->DayValues[2];
    EXPECT_NEAR(points[0].x1, 100, tolerance);
    EXPECT_NEAR(points[0].y1, 1050 - values[1] * 10, tolerance);
    for (std::size_t d = 1; d <= 100; ++d) {
        EXPECT_NEAR(segments[d - 1].x2, static_cast<double>(d) * 100, tolerance);
        EXPECT_NEAR(segments[d - 1].y2, 1050 - values[d] * 10, tolerance);
        EXPECT_EQ(segments[d - 1].color, Colors::Grey);
    }
    // Day 5 is the crest: 100 of the 105 above the middle line; day 15 the trough.
    EXPECT_NEAR(segments[4].y2, 50, 1e-6);
    EXPECT_NEAR(segments[14].y2, 2050, 1e-6);
    // The drawing leaves the pen alone, so whoever calls it chooses the colour beforehand; here
    // that is grey.
    EXPECT_EQ(panel.count(OpKind::SetColor), 0u);
}

TEST(DrawCompositeCycle, DrawsTheCompositeInBlueOnTheScaleOf110)
{
    auto state = chartState("TEST.Txt", "3");
    // Only the number of days matters here: nine of them divide the width of 5000 into ten steps
    // of 500.
    loadChartDays(*state, std::vector<Day>(9, Day{10, 11, 9, 10}));
    setCycle(*state, 1, 50, 20);
    setCycle(*state, 2, 34, 20);
    setCycle(*state, 3, 16, 20);
    // Fills the Composite values that the drawing reads, so it has to run after the rows are set
    // and before the panel is drawn.
    computeComponentCycles(*state, *state.last);
    // Half the height is 1100 for 110 units, again 10 twips for each unit.
    const double height = 2200;
    RecordingSurface panel(5000, height);
    DrawCompositeCycle(*state, *state.last, panel);

    const std::vector<RecordedOp> points = panel.points();
    const std::vector<RecordedOp> segments = panel.lineTos();
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(segments.size(), 9u);
    EXPECT_EQ(points[0].color, Colors::Blue);
    EXPECT_NEAR(points[0].x1, 500, tolerance);
    for (std::size_t d = 1; d <= 9; ++d) {
        EXPECT_NEAR(segments[d - 1].x2, static_cast<double>(d) * 500, tolerance);
        EXPECT_NEAR(segments[d - 1].y2, 1100 - state.last->Composite[d] * 10, tolerance);
        EXPECT_EQ(segments[d - 1].color, Colors::Blue);
    }
    // The three weights add up to a crest of 100 at day 5: 100 of the 110 above the middle.
    EXPECT_NEAR(segments[4].y2, 100, 1e-6);
}

// The step is the width divided by quotes + 1, so without quotes day 1 lands at 5000 / 1, the
// right edge. The component cycles differ here: they fall back to 100 days.
TEST(DrawCompositeCycle, WithoutQuotesIsASinglePointAtTheRightEdge)
{
    auto state = chartState("TEST.Txt", "3");
    setCycle(*state, 1, 100, 20);
    computeComponentCycles(*state, *state.last);
    RecordingSurface panel(5000, 2200);
    DrawCompositeCycle(*state, *state.last, panel);
    const std::vector<RecordedOp> points = panel.points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x1, 5000);
    EXPECT_NEAR(points[0].y1, 1100 - state.last->Composite[1] * 10, tolerance);
    EXPECT_EQ(panel.count(OpKind::LineTo), 0u);
}

TEST(DrawCompositeCycle, DrawsNothingWithoutAnActiveRow)
{
    auto state = chartState("TEST.Txt", "3");
    // A leftover composite value must not be enough to draw something; the active rows decide.
    state.last->Composite[1] = 50;
    RecordingSurface panel(5000, 2200);
    DrawCompositeCycle(*state, *state.last, panel);
    EXPECT_TRUE(panel.ops.empty());
}

// A residual panel fixture: PriceScaleMin..Max of -100..100 bring the moving average to the
// cycles' scale unchanged, so with a composite of 0 the residuals are the moving average.
class ResidualPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = chartState("TEST.Txt", "3");
        state.last->PriceScaleMax = 100;
        state.last->PriceScaleMin = -100;
        // One active row is needed, because the residual is neither computed nor drawn without
        // one.
        setCycle(*state, 1, 100, 20);
    }
    // Puts the values into the slots from 1 on and sets NumQuotes to match. A test that wants
    // another NumQuotes has to change it after this call.
    void setResiduals(const std::vector<double>& values)
    {
        state->NumQuotes = static_cast<int>(values.size());
        for (std::size_t d = 0; d < values.size(); ++d) {
            state.last->MovingAverage[d + 1] = values[d];
            state.last->Composite[d + 1] = 0;
        }
    }
    AnalysedState state;
    RecordingSurface panel{5000, 2000};
};

TEST_F(ResidualPanel, DrawsRedBarsFromTheMiddleLineOverTheWidenedRange)
{
    setResiduals({-20, 0, 40, 10});
    DrawResidual(*state, residualAnalysed(state), panel);

    EXPECT_EQ(panel.ops[0].kind, OpKind::Clear);
    // The range -20..40 is widened to 40 + 6 = 46 at the top, and then by a tenth of 66 to -26.6
    // at the bottom.
    const double hi = 46;
    const double lo = -26.6;
    const double height = 2000;
    const std::vector<RecordedOp> bars = panel.filledRectangles();
    ASSERT_EQ(bars.size(), 4u);
    const double values[] = {-20, 0, 40, 10};
    for (std::size_t d = 1; d <= 4; ++d) {
        SCOPED_TRACE("day " + std::to_string(d));
        const double x = static_cast<double>(d) * 1000;
        // Bars start at the middle of the panel, not at the height of the value 0. On this range
        // 40 ends at about 169.5, -20 at about 1814.1 and 0 at about 1265.9, while the middle is
        // 1000.
        expectRect(bars[d - 1], x, height / 2, x + 50, fittedY(values[d - 1], lo, hi, height));
        EXPECT_EQ(bars[d - 1].color, Colors::Red);
        EXPECT_NEAR(state.last->Residual[d], values[d - 1], tolerance);
    }
    // The value 0 sits below the middle line, yet its bar starts there too.
    EXPECT_GT(bars[1].y2, height / 2);
}

// A range of 0..0 is an accepted case that ends without bars. Equal residuals other than 0 are
// treated differently and fail.
TEST_F(ResidualPanel, AllZeroResidualsLeaveOnlyTheClearedFrame)
{
    setResiduals({0, 0, 0});
    DrawResidual(*state, residualAnalysed(state), panel);
    EXPECT_EQ(panel.count(OpKind::Clear), 1u);
    EXPECT_EQ(panel.count(OpKind::FilledRectangle), 0u);
}

TEST_F(ResidualPanel, ResidualsOfOneNonzeroValueFailWithADivisionByZero)
{
    setResiduals({10, 10, 10});
    // The range 10..10 stays without extent even after widening. The failure arrives as an
    // exception and not as a returned message, and the block covers both the analysis and the
    // drawing, so it may come from either.
    try {
        DrawResidual(*state, residualAnalysed(state), panel);
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeError& failure) {
        EXPECT_STREQ(failure.what(), "Division by zero");
    }
    EXPECT_EQ(panel.count(OpKind::FilledRectangle), 0u);
}

TEST_F(ResidualPanel, IsNotDrawnWithoutAQuoteFileAnActiveRowOrQuotes)
{
    struct Case {
        const char* name;
        void (*change)(ProgramState&);
    };
    const Case cases[] = {
        {"no quote file", [](ProgramState& s) { s.QuoteFileName.clear(); }},
        {"no active row", [](ProgramState& s) { s.Cycles[1].Period = 0; }},
        {"no quotes", [](ProgramState& s) { s.NumQuotes = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils the state, so the fixture is built anew before the next one; otherwise
        // an emptied file name would also decide the cases after it.
        SetUp();
        setResiduals({-20, 40});
        state.last->Residual[1] = 7;
        // Has to follow setResiduals, which would overwrite a NumQuotes of 0.
        c.change(*state);
        RecordingSurface fresh(5000, 2000);
        DrawResidual(*state, residualAnalysed(state), fresh);
        EXPECT_TRUE(fresh.ops.empty());
        EXPECT_EQ(state.last->Residual[1], 7);
    }
}

// ---- The main window's panel steps ------------------------------------------------------------

TEST(RefreshMainPanels, ClearsDrawsAndTicksTheFourPanelsInOrder)
{
    ScriptedDialogs dialogs;
    auto state = chartState("TEST.Txt", "3");
    loadChartDays(*state, {{10, 11, 9, 10}, {10, 14, 10, 13}, {13, 13, 12, 12.5}, {12, 12, 8, 8}});
    setCycle(*state, 1, 100, 4);
    RecordingSurface pic1(5000, 1000), pic2(5000, 1000), pic3(5000, 1000), pic4(5000, 1000);
    TablePanel parameters;
    ShowMessages(RefreshMainPanels(*state, *state.last, parameters, pic1, pic2, pic3, pic4));

    EXPECT_TRUE(dialogs.boxes().empty());
    // The price chart and the residual clear their panels once more.
    EXPECT_EQ(pic1.count(OpKind::Clear), 2u);
    EXPECT_EQ(pic2.count(OpKind::Clear), 1u);
    EXPECT_EQ(pic3.count(OpKind::Clear), 1u);
    EXPECT_EQ(pic4.count(OpKind::Clear), 2u);
    EXPECT_EQ(pic1.prints().size(), 3u);
    // The frame's dashes are LineTo operations as well, so those of an equal frame are subtracted
    // to leave the four of the cycle. On the next two panels the colour does this job, because
    // frame and ticks are black.
    EXPECT_EQ(pic2.lineTos().size() - frameCount(*state, 5000, 1000, OpKind::LineTo), 4u);
    EXPECT_EQ(inColor(pic3.lineTos(), Colors::Blue).size(), 4u);
    EXPECT_EQ(inColor(pic4.filledRectangles(), Colors::Red).size(), 4u);
    // Each panel ends with its four ticks.
    for (RecordingSurface* panel : {&pic1, &pic2, &pic3, &pic4}) {
        // The count is unsigned, so with fewer than five operations n - 5 would wrap around to a
        // huge index.
        ASSERT_GE(panel->ops.size(), 5u);
        const std::size_t n = panel->ops.size();
        EXPECT_EQ(panel->ops[n - 5].kind, OpKind::SetColor);
        for (std::size_t i = n - 4; i < n; ++i)
            EXPECT_EQ(panel->ops[i].kind, OpKind::FilledRectangle);
    }
}

TEST(RefreshMainPanels, AFlatPriceRangeStopsTheRedrawAtTheResidual)
{
    ScriptedDialogs dialogs;
    auto state = chartState("TEST.Txt", "3");
    loadChartDays(*state, {{100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}});
    setCycle(*state, 1, 100, 20);
    RecordingSurface pic1(5000, 1000), pic2(5000, 1000), pic3(5000, 1000), pic4(5000, 1000);
    TablePanel parameters;
    try {
        ShowMessages(RefreshMainPanels(*state, *state.last, parameters, pic1, pic2, pic3, pic4));
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeError& failure) {
        // The exception carries the messages gathered before it was thrown, since the refresh
        // could no longer return them. They are shown here, whereas the failure itself is only
        // compared and opens no box.
        ShowMessages(ToldBefore(failure));
        EXPECT_STREQ(failure.what(), "Division by zero");
    }
    // The price chart showed its own failure; the residual's travelled out, and no panel got
    // its ticks.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Division by zero"});
    // Only the clear of the refresh itself is there; the price chart failed before it came to its
    // own.
    EXPECT_EQ(pic1.count(OpKind::Clear), 1u);
    // The composite comes before the residual, so its panel is already drawn, with one line for
    // each of the three days.
    EXPECT_EQ(inColor(pic3.lineTos(), Colors::Blue).size(), 3u);
    for (RecordingSurface* panel : {&pic1, &pic2, &pic3, &pic4})
        EXPECT_EQ(panel->count(OpKind::FilledRectangle), 0u);
}

TEST(RefreshMainPanels, AWindowsTrapShowsWhatWasToldBeforeTheFailureThatEndedIt)
{
    ScriptedDialogs dialogs;
    auto state = chartState("TEST.Txt", "3");
    loadChartDays(*state, {{100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}});
    setCycle(*state, 1, 100, 20);
    RecordingSurface pic1(5000, 1000), pic2(5000, 1000), pic3(5000, 1000), pic4(5000, 1000);
    TablePanel parameters;
    // False means that the action ended with a failure. The trap catches the exception and shows
    // the earlier messages as well as the failure, so two boxes appear where the test above shows
    // one.
    EXPECT_FALSE(RunTrapped([&] {
        ShowMessages(RefreshMainPanels(*state, *state.last, parameters, pic1, pic2, pic3, pic4));
    }));
    // The price chart's failure, told before the residual's ended the refresh, and then the
    // residual's.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Division by zero", "Division by zero"}));
}

TEST(RefreshMainPanels, AnUnreadableWindowLengthIsReportedOnceAndThePreviousAverageKept)
{
    ScriptedDialogs dialogs;
    auto state = chartState("TEST.Txt", "3");
    state->MovingAverageIndex = "abc";
    loadChartDays(*state, {{10, 11, 9, 10}, {10, 14, 10, 13}, {13, 13, 12, 12.5}, {12, 12, 8, 8}});
    // The cycle lets the residuals differ from day to day although the kept average is the same 11
    // throughout; equal residuals other than 0 would end the refresh with a division by zero.
    setCycle(*state, 1, 100, 4);
    state.last->MovingAverage.fill(11);
    RecordingSurface pic1(5000, 1000), pic2(5000, 1000), pic3(5000, 1000), pic4(5000, 1000);
    TablePanel parameters;
    ShowMessages(RefreshMainPanels(*state, *state.last, parameters, pic1, pic2, pic3, pic4));

    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Type mismatch"});
    EXPECT_EQ(state.last->MovingAverage[2], 11);
    // The price chart still got its labels, and the residual its bars from the kept average.
    EXPECT_EQ(pic1.prints().size(), 3u);
    EXPECT_TRUE(inColor(pic1.ops, Colors::Magenta).empty());
    EXPECT_EQ(inColor(pic4.filledRectangles(), Colors::Red).size(), 4u);
}

} // namespace
