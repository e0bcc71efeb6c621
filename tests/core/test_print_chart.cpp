// The printed price chart: the heading, the panel's geometry on letter paper, the labelled
// reference lines, the day ticks, the three chart styles and the end of the document; and the
// printed table of the cycle parameters.
#include "charts/basPrint.h"

#include "platform/RuntimeError.h"
#include "support/RecordingSurface.h"
#include "support/States.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double tolerance = 1e-9;
// Letter paper is 8.5 by 11 inches, at 1440 twips to the inch. With an inch of margin on each side
// the panel runs from x = 1440 to x = 10800.
constexpr double LetterWidth = 12240;
constexpr double LetterHeight = 15840;
// The recording surface's fixed metrics: 60 twips a character at 8 points, scaled by size.
constexpr double LabelRoom = 9 * 75; // "123456789" at 10 points
// Three empty lines and the file name at 12 points, the date line and an empty one at 10.
constexpr double PanelTop = 4 * 292.5 + 2 * 243.75;

using Day = PriceDay;

// `count` days between 95 and 105 that alternate up and down, except that day 1 reaches the
// high of 110 and day 2 the low of 90.
std::vector<Day> rangeOf110To90(std::size_t count)
{
    // The loop counts days from 1, like Quotes, while the vector starts at 0. Odd days rise from
    // 98 to 102 and even days fall from 102 to 98.
    std::vector<Day> days;
    for (std::size_t i = 1; i <= count; ++i)
        days.push_back(i % 2 == 0 ? Day{102, 105, 95, 98} : Day{98, 105, 95, 102});
    // These two writes need a count of at least 2. They fix the extremes at 110 and 90, the values
    // priceY is built on, whatever the count.
    days[0].high = 110;
    days[1].low = 90;
    return days;
}

// The panel's price-to-height mapping for highest 110 and lowest 90: the prices fill the
// middle nine tenths of the 5760-twip panel.
double priceY(double price)
{
    // The range of 20 is widened to 20 / 0.9 = 22.22 around its middle of 100, which gives about
    // 111.11 at the top and 88.89 at the bottom. Price 110 then lands 288 twips below PanelTop and
    // price 90 lands 5472 below it, a twentieth of the panel from either end.
    const double top = (110 + 90 + 20 / 0.9) / 2;
    const double bottom = (110 + 90 - 20 / 0.9) / 2;
    return PanelTop + (top - price) * 5760 / (top - bottom);
}

// The distance between neighbouring days. The panel width of 9360 less the label room of 675
// leaves 8685, shared by days + 1 steps so that the last day stays one step short of the labels:
// about 85.99 for 100 days and 280.16 for 30. Day d stands at 1440 + d * step.
double dayStep(int days)
{
    return (LetterWidth - 2880 - LabelRoom) / (days + 1);
}

// Compares the corners as recorded, without sorting them. A bar drawn upwards has y1 greater than
// y2, so callers must give the corners in drawing order.
void expectRect(const RecordedOp& op, double x1, double y1, double x2, double y2)
{
    EXPECT_NEAR(op.x1, x1, tolerance);
    EXPECT_NEAR(op.y1, y1, tolerance);
    EXPECT_NEAR(op.x2, x2, tolerance);
    EXPECT_NEAR(op.y2, y2, tolerance);
}

// Every rectangle, filled or outline, in the order drawn.
std::vector<RecordedOp> rectangles(const RecordingSurface& printer)
{
    std::vector<RecordedOp> result;
    std::copy_if(printer.ops.begin(), printer.ops.end(), std::back_inserter(result),
                 [](const RecordedOp& op) {
                     return op.kind == OpKind::Rectangle || op.kind == OpKind::FilledRectangle;
                 });
    return result;
}

// The rectangles drawn for the prices: those after the frame, the middle bar and the ticks.
std::vector<RecordedOp> priceShapes(const RecordingSurface& printer, int days)
{
    const std::vector<RecordedOp> all = rectangles(printer);
    // Four frame bars, one middle bar and one tick a day: 35 shapes to skip for 30 days. The
    // std::min below keeps the start inside the vector when fewer were drawn, and the result is
    // then empty.
    const auto before = static_cast<std::ptrdiff_t>(4 + 1 + days);
    return {all.begin() + std::min(before, static_cast<std::ptrdiff_t>(all.size())), all.end()};
}

// GoogleTest builds a new fixture for each test, so days, chart type and recorded operations do
// not carry over from one test to the next.
class PrintChartTest : public ::testing::Test {
protected:
    AnalysedState state = chartState("GOLD.Txt");
    RecordingSurface printer{LetterWidth, LetterHeight};
};

TEST_F(PrintChartTest, PrintsTheFileNameAndTheDateSpanCentredInBoldArial)
{
    loadChartDays(*state, rangeOf110To90(100));
    // This date is in another form than the printed one, so its reformatting shows. The last day's
    // date is already in that form and must come through unchanged.
    state->Quotes[1].Date = "3/1/2002";
    state->Quotes[100].Date = "07/19/02";
    PrintChart(*state, AnalyseWorkingRange(*state), printer);

    const std::vector<RecordedOp> prints = printer.prints();
    ASSERT_GE(prints.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(prints[i].text, "") << "three empty lines first";
    EXPECT_EQ(prints[3].text, "GOLD.Txt");
    // Character width goes with the font size: 60 twips at 8 points makes 90 at 12. The eight
    // characters take 720, so the text starts at (12240 - 720) / 2 = 5760.
    EXPECT_NEAR(prints[3].x1, (LetterWidth - 8 * 90) / 2, tolerance);
    EXPECT_NEAR(prints[3].y1, 3 * 292.5, tolerance);
    EXPECT_EQ(prints[3].fontName, "Arial");
    EXPECT_EQ(prints[3].fontSize, 12);
    EXPECT_TRUE(prints[3].bold);
    EXPECT_EQ(prints[4].text, "03/01/02 to 07/19/02") << "dates formatted mm/dd/yy";
    EXPECT_NEAR(prints[4].x1, (LetterWidth - 20 * 75) / 2, tolerance);
    EXPECT_EQ(prints[4].fontSize, 10);
    EXPECT_TRUE(prints[4].bold);
    EXPECT_EQ(prints[5].text, "");
}

TEST_F(PrintChartTest, OnLetterPaperAHundredDaysFillThePanelUpToTheLabelEdge)
{
    loadChartDays(*state, rangeOf110To90(100));
    PrintChart(*state, AnalyseWorkingRange(*state), printer);

    const double xR = 10800;
    const double yB = PanelTop + 5760;
    const std::vector<RecordedOp> all = rectangles(printer);
    ASSERT_GE(all.size(), 4u);
    SCOPED_TRACE("the frame: four bars 25 twips thick");
    // The bars grow to the right and downwards from their nominal edge. The horizontal ones
    // therefore run to xR + 25 and the upright ones to yB + 25, which closes the lower right
    // corner.
    expectRect(all[0], 1440, PanelTop, xR + 25, PanelTop + 25);
    expectRect(all[1], 1440, yB, xR + 25, yB + 25);
    expectRect(all[2], 1440, PanelTop, 1465, yB + 25);
    expectRect(all[3], xR, PanelTop, xR + 25, yB + 25);

    // The day step leaves room for one more day before the label edge.
    const double step = dayStep(100);
    EXPECT_NEAR(step, (9360 - LabelRoom) / 101, tolerance);
    const std::vector<RecordedOp> lines = printer.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(1440 + 101 * step, lines[0].x2, 1e-6) << "day N + 1 falls on the label edge";
}

TEST_F(PrintChartTest, LabelsTheNineReferenceLinesFrom108_89Down)
{
    loadChartDays(*state, rangeOf110To90(100));
    PrintChart(*state, AnalyseWorkingRange(*state), printer);

    const double xL = 10800 - LabelRoom;
    const std::vector<RecordedOp> lines = printer.lines();
    ASSERT_GE(lines.size(), 8u);
    const std::vector<RecordedOp> prints = printer.prints();
    ASSERT_EQ(prints.size(), 6u + 9u);
    // The widened range of 22.22 is cut into ten parts of about 2.22. The first label stands one
    // part below 111.11, at 108.89, and the last one nine parts below it, at 91.11.
    const char* const labels[9] = {"108.89", "106.67", "104.44", "102.22", "100.00",
                                   "97.78",  "95.56",  "93.33",  "91.11"};
    // Counts the plain lines only. The middle reference is a filled bar and not a line, so from k
    // = 6 on the index falls one further behind: k = 4 is lines[3] and k = 6 is lines[4].
    std::size_t line = 0;
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE("reference line " + std::to_string(k));
        const double y = PanelTop + 5760.0 * k / 10;
        const RecordedOp& label = prints[5 + static_cast<std::size_t>(k)];
        EXPECT_EQ(label.text, std::string("   ") + labels[k - 1]);
        EXPECT_EQ(label.fontSize, 8);
        EXPECT_TRUE(label.bold);
        EXPECT_NEAR(label.x1, xL, tolerance);
        if (k == 5) {
            // The middle line is a bar 12 twips thick; its label stands above the bar's top.
            const std::vector<RecordedOp> filled = printer.filledRectangles();
            ASSERT_GE(filled.size(), 5u);
            expectRect(filled[4], 1440, y + 6, xL, y - 6);
            EXPECT_NEAR(label.y1, y - 6 - 120, tolerance);
        } else {
            expectRect(lines[line++], 1440, y, xL, y);
            EXPECT_NEAR(label.y1, y - 120, tolerance);
        }
    }
}

TEST_F(PrintChartTest, LabelsFollowTheNumberFormat)
{
    loadChartDays(*state, rangeOf110To90(30));
    state->CurrencyFormat = "####0.0000";
    PrintChart(*state, AnalyseWorkingRange(*state), printer);
    const std::vector<std::string> texts = printer.printedTexts();
    ASSERT_EQ(texts.size(), 15u);
    EXPECT_EQ(texts[6], "   108.8889");
    EXPECT_EQ(texts[14], "   91.1111");
}

TEST_F(PrintChartTest, EveryTenthDayHasTheTallestTickAndEveryFifthTheMiddleOne)
{
    loadChartDays(*state, rangeOf110To90(100));
    PrintChart(*state, AnalyseWorkingRange(*state), printer);

    const double step = dayStep(100);
    const double yB = PanelTop + 5760;
    const std::vector<RecordedOp> all = rectangles(printer);
    ASSERT_GE(all.size(), 5u + 100u);
    // Days 10 and 100 are multiples of 5 as well, so these cases also show that the rule for ten
    // wins over the rule for five.
    const struct {
        const char* sentence;
        int day;
        double height;
    } cases[] = {
        {"day 10 has the tallest tick", 10, 150}, {"day 100 has the tallest tick", 100, 150},
        {"day 5 has a middle tick", 5, 100},      {"day 15 has a middle tick", 15, 100},
        {"day 1 has a short tick", 1, 50},        {"day 99 has a short tick", 99, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Indexes 0 to 3 are the frame and 4 is the middle bar, so the tick of day 1 is all[5] and
        // that of day 100 is all[104].
        const RecordedOp& tick = all[4 + static_cast<std::size_t>(c.day)];
        EXPECT_EQ(tick.kind, OpKind::FilledRectangle);
        const double x = 1440 + c.day * step;
        expectRect(tick, x - 0.1 * step, yB, x + 0.1 * step, yB - c.height);
    }
}

TEST_F(PrintChartTest, CandlesticksHaveHollowBodiesOnDownDays)
{
    // Day 1 is up, day 2 down, day 3 closes where it opened.
    std::vector<Day> days = rangeOf110To90(30);
    days[0] = {10 + 90, 12 + 90, 9 + 90, 11 + 90};
    days[1] = {11 + 90, 12 + 90, 9 + 90, 10 + 90};
    days[2] = {10 + 90, 12 + 90, 9 + 90, 10 + 90};
    // Days 1 and 2 were overwritten above and lost the extremes, so days 4 and 5 take them over.
    // Without 110 and 90 in the data, priceY would no longer match the printed scale.
    days[3].high = 110;
    days[4].low = 90;
    loadChartDays(*state, days);
    state->ChartType = "Candlestick Chart";
    PrintChart(*state, AnalyseWorkingRange(*state), printer);

    const double step = dayStep(30);
    const std::vector<RecordedOp> shapes = priceShapes(printer, 30);
    ASSERT_EQ(shapes.size(), 3u * 30u);
    const struct {
        const char* sentence;
        std::size_t day;
        double bodyTop;
        double bodyBottom;
        OpKind body;
    } cases[] = {
        {"an up day has a filled body", 1, 101, 100, OpKind::FilledRectangle},
        {"a down day has a hollow body", 2, 101, 100, OpKind::Rectangle},
        {"a day that closes at its open has a filled body of no height", 3, 100, 100,
         OpKind::FilledRectangle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QuoteRecord& quote = state->Quotes[c.day];
        const double x = 1440 + static_cast<double>(c.day) * step;
        // Each day has three shapes, in the order upper wick, lower wick, body, so day 2 starts at
        // index 3.
        const std::size_t first = 3 * (c.day - 1);
        EXPECT_EQ(shapes[first].kind, OpKind::FilledRectangle);
        expectRect(shapes[first], x, priceY(102), x + 0.5, priceY(c.bodyTop));
        EXPECT_EQ(shapes[first + 1].kind, OpKind::FilledRectangle);
        expectRect(shapes[first + 1], x, priceY(99), x + 0.5, priceY(c.bodyBottom));
        EXPECT_EQ(shapes[first + 2].kind, c.body);
        // The body is drawn from open to close without sorting, so on an up day y1 is its lower
        // edge on the paper. On day 3 both prices are 100 and the height is zero.
        expectRect(shapes[first + 2], x - 0.38 * step, priceY(quote.Open), x + 0.38 * step,
                   priceY(quote.Close));
    }
}

TEST_F(PrintChartTest, DailyBarsHaveAHighLowBarAndOpenAndCloseTicks)
{
    std::vector<Day> days = rangeOf110To90(30);
    // Four different prices, so that mixing up two of them would move a bar. Day 3 is used because
    // days 1 and 2 carry the extremes.
    days[2] = {100, 104, 96, 103};
    loadChartDays(*state, days);
    state->ChartType = "Daily Bar Chart";
    PrintChart(*state, AnalyseWorkingRange(*state), printer);

    const double step = dayStep(30);
    const std::vector<RecordedOp> shapes = priceShapes(printer, 30);
    ASSERT_EQ(shapes.size(), 3u * 30u);
    const double x = 1440 + 3 * step;
    for (std::size_t i = 6; i < 9; ++i)
        EXPECT_EQ(shapes[i].kind, OpKind::FilledRectangle);
    expectRect(shapes[6], x - 0.1 * step, priceY(104), x + 0.1 * step, priceY(96));
    // The open tick reaches 0.38 of a step to the left and the close tick as far to the right.
    // Each ends at the far edge of the high-low bar, 0.1 of a step past the centre, and is 0.24 of
    // a step thick around its price.
    expectRect(shapes[7], x - 0.38 * step, priceY(100) + 0.12 * step, x + 0.1 * step,
               priceY(100) - 0.12 * step);
    expectRect(shapes[8], x - 0.1 * step, priceY(103) + 0.12 * step, x + 0.38 * step,
               priceY(103) - 0.12 * step);
}

TEST_F(PrintChartTest, TheChartTypeIsComparedExactly)
{
    enum class Style { Candles, Bars, CloseLine };
    const struct {
        const char* sentence;
        const char* chartType;
        Style style;
    } cases[] = {
        {"the candlestick chart by its exact name", "Candlestick Chart", Style::Candles},
        {"the bar chart by its exact name", "Daily Bar Chart", Style::Bars},
        {"a candlestick name in other letter case prints the close line", "candlestick chart",
         Style::CloseLine},
        {"a bar chart name in other letter case prints the close line", "daily bar chart",
         Style::CloseLine},
        {"the line chart prints the close line", "Line Chart", Style::CloseLine},
        {"an empty chart type prints the close line", "", Style::CloseLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Each case needs a surface of its own, since the fixture's printer would keep the shapes
        // of earlier cases and spoil the counts.
        RecordingSurface paper(LetterWidth, LetterHeight);
        loadChartDays(*state, rangeOf110To90(30));
        state->ChartType = c.chartType;
        PrintChart(*state, AnalyseWorkingRange(*state), paper);

        const std::vector<RecordedOp> shapes = priceShapes(paper, 30);
        const std::vector<RecordedOp> lines = paper.lines();
        switch (c.style) {
        case Style::Candles:
            EXPECT_EQ(shapes.size(), 90u);
            EXPECT_EQ(paper.outlineRectangles().size(), 15u) << "the fifteen down days";
            EXPECT_EQ(lines.size(), 8u);
            break;
        case Style::Bars:
            EXPECT_EQ(shapes.size(), 90u);
            EXPECT_EQ(paper.outlineRectangles().size(), 0u);
            EXPECT_EQ(lines.size(), 8u);
            break;
        case Style::CloseLine: {
            EXPECT_TRUE(shapes.empty());
            // The 30 closes are joined by 29 segments, recorded after the 8 plain reference lines,
            // so the first segment is lines[8]. It falls from 102 to 98, and so does the last one,
            // because day 29 is odd and day 30 even.
            ASSERT_EQ(lines.size(), 8u + 29u);
            const double step = dayStep(30);
            const RecordedOp& first = lines[8];
            expectRect(first, 1440 + step, priceY(102), 1440 + 2 * step, priceY(98));
            const RecordedOp& last = lines.back();
            expectRect(last, 1440 + 29 * step, priceY(102), 1440 + 30 * step, priceY(98));
            break;
        }
        }
    }
}

TEST_F(PrintChartTest, EndsTheDocumentOnceOnOnePageAndChangesNoState)
{
    loadChartDays(*state, rangeOf110To90(60));
    // These values lie outside the 90 to 110 of the data, so an overwrite with this chart's own
    // scale would show.
    ChartSeries previous;
    previous.PriceScaleMax = 7;
    previous.PriceScaleMin = 3;
    PrintChart(*state, AnalyseWorkingRange(*state, previous), printer);
    EXPECT_EQ(printer.count(OpKind::EndDoc), 1u);
    EXPECT_EQ(printer.ops.back().kind, OpKind::EndDoc);
    EXPECT_EQ(printer.count(OpKind::NewPage), 0u);
    EXPECT_EQ(previous.PriceScaleMax, 7);
    EXPECT_EQ(previous.PriceScaleMin, 3);
    for (const RecordedOp& op : printer.ops)
        EXPECT_EQ(op.color, Colors::Black);
}

TEST_F(PrintChartTest, ARangeWithoutHeightFailsAfterTheHeading)
{
    // With every price at 100 the highest and the lowest are equal, so the scale has a height of
    // zero to divide by.
    loadChartDays(*state, std::vector<Day>(30, Day{100, 100, 100, 100}));
    try {
        PrintChart(*state, AnalyseWorkingRange(*state), printer);
        FAIL() << "no failure";
    } catch (const RuntimeError& failure) {
        EXPECT_STREQ(failure.what(), "Division by zero");
    }
    EXPECT_EQ(printer.count(OpKind::Print), 6u) << "the heading was printed";
    EXPECT_EQ(rectangles(printer).size(), 0u);
    EXPECT_EQ(printer.count(OpKind::EndDoc), 0u) << "the caller's job finishes the document";
}

TEST(PrintParameterTable, PrintsTheTenCyclesRightAlignedUnderTheHeading)
{
    CycleParameters rows{};
    rows[1] = {60, 20, 5, 0};
    rows[2] = {40, 9.5, -3, 1};
    rows[10] = {0, 1234, 0, 0};
    RecordingSurface printer(LetterWidth, LetterHeight);
    PrintParameterTable(printer, rows, "/home/user/ondara/Gold3.dat");

    const std::vector<RecordedOp> prints = printer.prints();
    // Six prints come before the table, then five headings and two line ends, then ten rows of
    // five cells with a line end each: 73 in all.
    ASSERT_EQ(prints.size(), 3u + 2u + 1u + 5u + 2u + 10u * 5u + 10u);
    EXPECT_EQ(prints[3].text, "Ondara - Cycle Parameters");
    EXPECT_NEAR(prints[3].x1, (LetterWidth - 25 * 105) / 2, tolerance);
    EXPECT_EQ(prints[3].fontName, "Times New Roman");
    EXPECT_TRUE(prints[3].bold);
    EXPECT_EQ(prints[4].text, "/home/user/ondara/Gold3.dat");

    // The headings and every value end at their column's stop.
    std::vector<std::vector<std::string>> table;
    std::vector<double> stops;
    std::vector<std::string> line;
    for (std::size_t i = 6; i < prints.size(); ++i) {
        const RecordedOp& op = prints[i];
        // A print with newLine set closes a table row and is not taken as a cell. One that has no
        // cells before it adds no row.
        if (op.newLine) {
            if (!line.empty())
                table.push_back(line);
            line.clear();
            continue;
        }
        line.push_back(op.text);
        // The right edge of the cell: its start plus 75 twips a character, the width at 10 points.
        // "60" has to start 300 twips further right than "Weight" to end at the same stop.
        const double stop = op.x1 + 75.0 * static_cast<double>(op.text.size());
        const std::size_t column = line.size() - 1;
        // The heading row comes first and sets the stop of each column, and the later rows are
        // measured against it.
        if (stops.size() <= column)
            stops.push_back(stop);
        EXPECT_NEAR(stop, stops[column], tolerance) << op.text << " ends at its stop";
    }
    ASSERT_EQ(table.size(), 11u);
    EXPECT_EQ(table[0], (std::vector<std::string>{"Cycle", "Weight", "Period", "Shift", "Decay"}));
    EXPECT_EQ(table[1], (std::vector<std::string>{"1", "60", "20", "5", "0"}));
    EXPECT_EQ(table[2], (std::vector<std::string>{"2", "40", "9.5", "-3", "1"}));
    EXPECT_EQ(table[10], (std::vector<std::string>{"10", "0", "1234", "0", "0"}));
    EXPECT_EQ(printer.ops.back().kind, OpKind::EndDoc);
    EXPECT_EQ(printer.count(OpKind::NewPage), 0u);
}

TEST(PrintParameterTable, NamesAnUnsavedSetAsSuch)
{
    RecordingSurface printer(LetterWidth, LetterHeight);
    PrintParameterTable(printer, CycleParameters{}, "");
    const std::vector<std::string> texts = printer.printedTexts();
    ASSERT_GE(texts.size(), 5u);
    // Index 4 is the line that carries the file path in the test above.
    EXPECT_EQ(texts[4], "(not saved)");
}

} // namespace
