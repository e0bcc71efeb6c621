// The forecast: the estimates of the active cycles, the weekday dating of the forecast days, the
// lines of the two lists, the five price labels and the chart's bars.
#include "analysis/basForecast.h"

#include "analysis/basAnalysis.h"
#include "charts/basForecastChart.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"
#include "support/FixedToday.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedDialogs.h"
#include "support/States.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Absolute tolerance for the computed estimates and the panel coordinates, which come out of sines
// and divisions and so can't be compared exactly.
constexpr double tolerance = 1e-9;

// What the forecast window does on activation: the analysis, its estimates kept, the chart.
void drawForecastChart(AnalysedState& state, Surface& panel)
{
    const ChartSeries series = AnalyseWorkingRange(*state, *state.last);
    // The estimates go into state.last before the chart is drawn, so a test can compare the bars
    // with the values they were drawn from.
    state.last->ForecastValues = series.ForecastValues;
    DrawForecastChart(*state, series, panel);
}

Date date(int year, unsigned month, unsigned day)
{
    return Date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
}

// One row for setCycles. Decay comes last and has a default, so a case can be written as {weight,
// period, shift}.
struct Cycle {
    double weight;
    double period;
    double shift;
    double decay = 0;
};

// `count` quotes, each opening at 99.5 and closing at `close` with a high of 101 and a low of 99,
// the last one dated `lastDate` and the others a weekday earlier each.
AnalysedState quotesState(int count, double close = 100, const std::string& lastDate = "01/04/02")
{
    AnalysedState state;
    state->QuoteFileName = "Corn.Txt";
    state->CurrencyFormat = "####0.00";
    // lastDate must be a date that parseDate accepts, because the result is dereferenced without a
    // check.
    Date day = *parseDate(lastDate);
    // Filled from the newest quote back to slot 1, because only the last date is known. Slots
    // count from 1 and slot 0 is left as it was.
    for (int i = count; i >= 1; --i) {
        QuoteRecord& quote = state->Quotes[static_cast<std::size_t>(i)];
        quote.Date = formatDate(day);
        quote.Open = 99.5;
        quote.High = 101;
        quote.Low = 99;
        quote.Close = close;
        // The step back comes after the date is stored, so a Saturday passed as lastDate stays on
        // the last quote. Each further quote moves at least one day and then past Sunday (1) and
        // Saturday (7): from Monday 01/07/02 the next one back is Friday 01/04/02.
        do
            day = addDays(day, -1);
        while (dayOfWeek(day) == 1 || dayOfWeek(day) == 7);
    }
    // Both counts are the same, so the working range is the whole table. Tests that need a
    // narrower range lower NumQuotes afterwards and leave the records in place.
    state->NumQuotes = count;
    state->TotalQuotes = count;
    return state;
}

void setCycles(ProgramState& state, const std::vector<Cycle>& cycles)
{
    for (std::size_t row = 0; row < cycles.size(); ++row) {
        // Cycle rows count from 1, so the first entry goes to row 1. Rows past the end of the list
        // keep what they held, which is why the tests start from a fresh state.
        CycleRecord& record = state.Cycles[row + 1];
        record.Weight = cycles[row].weight;
        record.Period = cycles[row].period;
        record.Shift = cycles[row].shift;
        record.Decay = cycles[row].decay;
    }
}

// Runs the action and returns the text of its RuntimeError, or an empty string if it returned
// normally. An exception of another type passes through and fails the test.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RuntimeError& failure) {
        return failure.what();
    }
    return "";
}

// The height of a value on a panel of that height when bottom..top fills it with a margin of
// 5 twips at the top and the bottom.
double fittedY(double value, double bottom, double top, double height)
{
    // y grows downwards, so the top value lands at 5 and the bottom value at height - 5. For
    // 93.92..106.08 on a height of 6480, the value 100 is in the middle: 5 + 6.08 * 6470 / 12.16 =
    // 3240.
    return 5 + (top - value) * (height - 10) / (top - bottom);
}

// Compares the corners in the order they were drawn, so a rectangle with its corners swapped
// doesn't match even though it covers the same area.
void expectRect(const RecordedOp& op, double x1, double y1, double x2, double y2)
{
    EXPECT_NEAR(op.x1, x1, tolerance);
    EXPECT_NEAR(op.y1, y1, tolerance);
    EXPECT_NEAR(op.x2, x2, tolerance);
    EXPECT_NEAR(op.y2, y2, tolerance);
}

} // namespace

// ---- The estimates ----

TEST(ComputeForecast, EachActiveCycleAddsFourTimesItsSineAtTheDaysAfterTheRange)
{
    struct Case {
        const char* name;
        std::vector<Cycle> cycles;
        int day;
        double offset; // from the last close
    };
    // The days go on counting from the start of the range, so day k of 200 quotes is at 200 + k.
    // With period 20, day 5 is at 205 / 20 = 10.25 turns, where the sine is 1 and the offset 4.
    // Day 10 is at 10.5 turns (0) and day 15 at 10.75 turns (-4).
    const Case cases[] = {
        {"with no active row every estimate is the last close", {}, 7, 0},
        {"a row with a weight but no period is not active", {{50, 0, 0}}, 5, 0},
        {"a row with a period but no weight is not active", {{0, 20, 0}}, 5, 0},
        {"period 20 and shift 0 on 200 quotes is at its top on day 5", {{50, 20, 0}}, 5, 4},
        {"period 20 and shift 0 on 200 quotes is at its bottom on day 15", {{50, 20, 0}}, 15, -4},
        {"period 20 and shift 0 on 200 quotes crosses the close on day 10", {{50, 20, 0}}, 10, 0},
        {"the weight does not scale the swing", {{1, 20, 0}}, 5, 4},
        {"a negative weight does not turn it over either", {{-30, 20, 0}}, 5, 4},
        {"the decay takes no part", {{50, 20, 0, 7}}, 5, 4},
        // 50 * 4pi / 200 is half a turn; a phase of 2pi / Shift would be a fiftieth of one.
        {"the shift turns the wave by Shift * 4pi / N", {{50, 20, 50}}, 5, -4},
        {"a shift of a quarter of N is a full turn", {{50, 20, 100}}, 5, 4},
        {"two rows add their swings", {{60, 20, 0}, {40, 20, 0}}, 5, 8},
        {"opposed rows cancel", {{60, 20, 0}, {40, 20, 50}}, 5, 0},
        {"an inactive row between active ones is skipped",
         {{60, 20, 0}, {0, 20, 0}, {40, 20, 0}},
         5,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case keeps the rows and estimates of one case out of the next.
        auto state = quotesState(200, 250.25);
        setCycles(*state, c.cycles);
        computeForecastValues(*state, state.last->ForecastValues);
        EXPECT_NEAR(state.last->ForecastValues[static_cast<std::size_t>(c.day)], 250.25 + c.offset,
                    tolerance);
    }
}

TEST(ComputeForecast, FillsAllTwentyFiveDaysAndForgetsWhatTheTableHeldBefore)
{
    auto state = quotesState(60, 100);
    // 60 quotes are not a whole number of turns of period 13 (about 4.6), so a phase that left out
    // the length of the range would give different values here.
    setCycles(*state, {{50, 13, 3}, {20, 7.5, 0}});
    // A value far from any estimate shows that each day is overwritten and that the swings are not
    // added to what was there.
    state.last->ForecastValues.fill(1e6);
    computeForecastValues(*state, state.last->ForecastValues);
    for (int k = 1; k <= ForecastDays; ++k) {
        SCOPED_TRACE(k);
        // The expected wave is written out with 4pi and 2pi as literals. The shift adds 3 * 4pi /
        // 60 to the phase, day 1 counts as the 61st day, and the weights 50 and 20 have no place
        // in the formula.
        const double expected =
            100 + 4 * std::sin(3 * 12.56637061435916 / 60 + (60 + k) * 6.28318530717958 / 13) +
            4 * std::sin((60 + k) * 6.28318530717958 / 7.5);
        EXPECT_NEAR(state.last->ForecastValues[static_cast<std::size_t>(k)], expected, tolerance);
    }
    EXPECT_EQ(state.last->ForecastValues[0], 1e6) << "slot 0 is never used";
}

TEST(ComputeForecast, WithoutQuotesFailsBeforeWritingAnything)
{
    auto state = quotesState(30);
    // The 30 records stay in the table and only the count drops to 0, so the failure has to come
    // from the empty working range.
    state->NumQuotes = 0;
    setCycles(*state, {{50, 20, 5}});
    state.last->ForecastValues.fill(7);
    EXPECT_EQ(failureOf([&] { computeForecastValues(*state, state.last->ForecastValues); }),
              "Subscript out of range");
    // The 7 is still in the slot of day 1, so the failure came before the first estimate was
    // stored.
    EXPECT_EQ(state.last->ForecastValues[1], 7);
}

// ---- The forecast days ----

TEST(ForecastDates, AreTheWeekdaysAfterTheLastQuote)
{
    struct Case {
        const char* name;
        Date last;
        // The leading dates to compare, from one to six of them. The rest of the 25 are covered by
        // the weekday and gap checks.
        std::vector<std::string> first;
    };
    const Case cases[] = {
        {"from a Friday the next Monday comes first",
         date(2002, 1, 4),
         {"01/07/02", "01/08/02", "01/09/02", "01/10/02", "01/11/02", "01/14/02"}},
        {"from a Saturday the first estimate is on Monday", date(2002, 1, 5), {"01/07/02"}},
        {"from a Sunday too", date(2002, 1, 6), {"01/07/02", "01/08/02"}},
        {"from a Thursday Friday comes, then Monday", date(2002, 1, 3), {"01/04/02", "01/07/02"}},
        {"over the year's end, holidays included",
         date(2002, 12, 27),
         {"12/30/02", "12/31/02", "01/01/03", "01/02/03", "01/03/03", "01/06/03"}},
        {"over the end of a leap February", date(2004, 2, 27), {"03/01/04", "03/02/04"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Date> dates = forecastDates(c.last);
        // An ASSERT, because the loop below indexes into the result.
        ASSERT_EQ(dates.size(), 25u);
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(formatDate(dates[i]), c.first[i]) << "day " << i + 1;
        // Starts from the last quote, so the step from it to the first forecast day is checked
        // like the others.
        Date previous = c.last;
        for (const Date& day : dates) {
            EXPECT_NE(dayOfWeek(day), 1) << formatDate(day) << " is a Sunday";
            EXPECT_NE(dayOfWeek(day), 7) << formatDate(day) << " is a Saturday";
            EXPECT_GT(daysBetween(previous, day), 0);
            // Friday to Monday is the longest step between neighbouring weekdays. A day skipped in
            // midweek would still fit this limit, but it would move the 25th date that is compared
            // after the loop.
            EXPECT_LE(daysBetween(previous, day), 3);
            previous = day;
        }
    }
    // Five weeks of weekdays from a Friday end on the Friday five weeks later.
    EXPECT_EQ(formatDate(forecastDates(date(2002, 1, 4)).back()), "02/08/02");
}

// ---- The lists ----

TEST(ForecastLists, ListLinesAreNumberedDatedAndFormattedUnderTheListPattern)
{
    struct Case {
        const char* name;
        int number;
        Date day;
        double value;
        const char* line;
    };
    const Case cases[] = {
        {"a one-digit number gets one space in front", 1, date(2002, 1, 7), 250.25,
         " 1  01/07/02 250.25"},
        {"a two-digit number none", 25, date(2002, 1, 4), 250.25, "25  01/04/02 250.25"},
        {"a value below 1 has no leading zero", 3, date(2002, 1, 9), 0.5, " 3  01/09/02 .5"},
        {"a whole value keeps its point", 10, date(2002, 1, 18), 250, "10  01/18/02 250."},
        {"four decimals at most, halves away from zero", 11, date(2002, 1, 21), 98.12345,
         "11  01/21/02 98.1235"},
        {"a large value shows all its digits", 12, date(2002, 1, 22), 12345.5,
         "12  01/22/02 12345.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line is the number padded to two characters, two spaces, the date, one space and the
        // value. The value keeps its decimal point even with no decimals after it, as in 250.
        EXPECT_EQ(forecastListLine(c.number, c.day, c.value), c.line);
    }
}

TEST(ForecastLists, PreviousClosesListTheLastTwentyFiveQuotes)
{
    auto state = quotesState(40, 250.25, "01/04/02");
    state->Quotes[16].Close = 0.5; // the first listed day
    // The same day that quotesState gave this quote, spelled without a leading zero and with a
    // four-digit year. The list shows it as 12/03/01, so dates are brought into one form and not
    // copied.
    state->Quotes[16].Date = "12/3/2001";
    state->Quotes[15].Close = 999; // before the listed days
    const std::vector<std::string> lines = previousClosesLines(*state);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines.front(), " 1  12/03/01 .5");
    EXPECT_EQ(lines[1], " 2  12/04/01 250.25");
    EXPECT_EQ(lines[8], " 9  12/13/01 250.25");
    EXPECT_EQ(lines[9], "10  12/14/01 250.25");
    EXPECT_EQ(lines.back(), "25  01/04/02 250.25");
}

TEST(ForecastLists, EstimatedValuesAreDatedFromTheLastQuote)
{
    auto state = quotesState(200, 250.25, "01/04/02");
    setCycles(*state, {{50, 20, 0}});
    computeForecastValues(*state, state.last->ForecastValues);
    const std::vector<std::string> lines = estimatedValuesLines(*state, state.last->ForecastValues);
    ASSERT_EQ(lines.size(), 25u);
    // Days 1, 6 and 25 are compared with the stored estimate put through the same pattern, since
    // days 1 and 6 give no round number. Day 5 is at the wave's top and day 15 at its bottom, so
    // 250.25 + 4 and 250.25 - 4 can be written out.
    EXPECT_EQ(lines[0], " 1  01/07/02 " + formatNumber(state.last->ForecastValues[1], "###.####"));
    EXPECT_EQ(lines[4], " 5  01/11/02 254.25");
    EXPECT_EQ(lines[5], " 6  01/14/02 " + formatNumber(state.last->ForecastValues[6], "###.####"));
    EXPECT_EQ(lines[14], "15  01/25/02 246.25");
    EXPECT_EQ(lines[24],
              "25  02/08/02 " + formatNumber(state.last->ForecastValues[25], "###.####"));
}

TEST(ForecastLists, EstimatedValuesFromALastQuoteOnASaturdayStartOnMonday)
{
    // No cycle is set, so every estimate equals the last close of 0.5 and the lines differ only in
    // number and date.
    auto state = quotesState(30, 0.5, "01/05/02");
    computeForecastValues(*state, state.last->ForecastValues);
    const std::vector<std::string> lines = estimatedValuesLines(*state, state.last->ForecastValues);
    EXPECT_EQ(lines[0], " 1  01/07/02 .5");
    EXPECT_EQ(lines[5], " 6  01/14/02 .5");
}

TEST(ForecastLists, EstimatedValuesAfterAQuoteOf2030AreDatedIn2030)
{
    // Set up before any date is read, because the dates below carry a two-digit year. Taken as
    // 1930, the last quote would be a Saturday and the first estimate would be dated 01/06/30 and
    // not 01/07/30.
    const FixedToday today(2026);
    // 4 January 2030 is a Friday (4 January 1930 was a Saturday).
    auto state = quotesState(30, 0.5, "01/04/30");
    computeForecastValues(*state, state.last->ForecastValues);
    const std::vector<std::string> lines = estimatedValuesLines(*state, state.last->ForecastValues);
    EXPECT_EQ(lines[0], " 1  01/07/30 .5");
    EXPECT_EQ(lines[1], " 2  01/08/30 .5");
}

TEST(ForecastLists, FailWithoutTheQuotesTheyList)
{
    // One quote fewer than the lists need. Both refuse, and the estimated list does so by the
    // count of quotes, as no estimates have been computed here.
    auto state = quotesState(24);
    EXPECT_EQ(failureOf([&] { previousClosesLines(*state); }), ForecastTooFewQuotesMessage);
    EXPECT_EQ(failureOf([&] { estimatedValuesLines(*state, state.last->ForecastValues); }),
              ForecastTooFewQuotesMessage);

    auto badDate = quotesState(25);
    // Quote 25 is the last one, from which the forecast days are dated. Its text is no date, so
    // the estimated list fails, while computing the estimates goes through because they depend on
    // the quote's place and not on its date.
    badDate->Quotes[25].Date = "Date";
    computeForecastValues(*badDate, badDate.last->ForecastValues);
    EXPECT_EQ(failureOf([&] { estimatedValuesLines(*badDate, badDate.last->ForecastValues); }),
              "Type mismatch");
    // The list of closes does no date arithmetic and shows a text it can't read as it stands.
    EXPECT_EQ(previousClosesLines(*badDate).back(), "25  Date 100.");
}

// ---- Whether a forecast can be made, and the caption ----

TEST(ForecastPossible, NeedsTwentyFiveQuotesInTheWorkingRange)
{
    struct Case {
        const char* name;
        int quotes;
        bool possible;
    };
    const Case cases[] = {
        {"no quotes at all", 0, false},
        {"a working range narrowed to 24 quotes", 24, false},
        {"exactly 25 quotes", 25, true},
        {"a full table", MaxQuotes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramState state;
        // Only the count is set and the records stay blank, so the answer rests on NumQuotes
        // alone.
        state.NumQuotes = c.quotes;
        // A marker text: the message is written when a forecast is refused and left alone when it
        // is possible.
        std::string message = "untouched";
        EXPECT_EQ(forecastPossible(state, message), c.possible);
        EXPECT_EQ(message, c.possible ? std::string("untouched")
                                      : std::string("At least 25 quotes are needed in the "
                                                    "working range to create a forecast"));
    }
}

TEST(ForecastCaption, NamesTheQuoteFile)
{
    ProgramState state;
    state.QuoteFileName = "Corn.Txt";
    // A path is set to show that the caption leaves it out.
    state.DataPath = "/data/";
    EXPECT_EQ(forecastCaption(state), "ONX Forecast - [Corn.Txt]");
}

// ---- The labels ----

TEST(ForecastLabels, ShowFiveValuesFromTopToBottomUnderTheLabelPattern)
{
    // The five texts are the top, the bottom and the three quarter points between them, here 12.16
    // / 4 = 3.04 apart. In the second call the step is 2.0308625, and the values are cut to three
    // decimals only when they are formatted: 8.0925875 becomes 8.093.
    EXPECT_EQ(forecastLabelTexts(106.08, 93.92),
              (std::vector<std::string>{" 106.08", " 103.04", " 100.", " 96.96", " 93.92"}));
    EXPECT_EQ(forecastLabelTexts(10.12345, 2),
              (std::vector<std::string>{" 10.123", " 8.093", " 6.062", " 4.031", " 2."}));
}

TEST(ForecastLabels, ArePrintedAtTheLeftEdgeInBoldArial)
{
    ProgramState state;
    RecordingSurface panel(6680, 6000);
    // Starting in another colour shows that the labels set black themselves.
    panel.setColor(Colors::Red);
    DrawForecastLabels(state, panel, 106.08, 93.92);
    const std::vector<RecordedOp> prints = panel.prints();
    ASSERT_EQ(prints.size(), 5u);
    // The expected heights from top to bottom on a panel 6000 high. They are not evenly spaced, so
    // they are listed one by one.
    const double heights[] = {0, 1410, 2910, 4440, 5820};
    for (std::size_t i = 0; i < prints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prints[i].x1, 0);
        EXPECT_NEAR(prints[i].y1, heights[i], tolerance);
        EXPECT_EQ(prints[i].color, Colors::Black);
        EXPECT_EQ(prints[i].fontName, "Arial");
        EXPECT_EQ(prints[i].fontSize, 8);
        EXPECT_TRUE(prints[i].bold);
    }
}

// ---- The chart ----

namespace {
// The worked range: the last 25 days reach up to 104 and down to 96 and close at 100; an older
// day outside them has the largest daily range, 7.
AnalysedState workedRange()
{
    // Of the 40 quotes the chart shows 16 to 40. Quotes 20 and 30 set its highest and lowest
    // price. Quote 3 lies before them but still counts for the largest daily range, 103.5 - 96.5 =
    // 7, against 5 for quotes 20 and 30.
    auto state = quotesState(40, 100);
    state->Quotes[20].High = 104;
    state->Quotes[30].Low = 96;
    // An open and a close of its own let the two ticks of this day be told apart from those of its
    // neighbours.
    state->Quotes[30].Open = 97.25;
    state->Quotes[30].Close = 98.5;
    state->Quotes[3].High = 103.5;
    state->Quotes[3].Low = 96.5;
    state->Quotes[2].High = 180; // before the last 25: no part of the chart's range
    state->Quotes[2].Low = 179;
    return state;
}
} // namespace

TEST(DrawForecastChart, TheWorkedRangeIsWidenedAndCentredOnTheLastClose)
{
    struct Case {
        const char* name;
        double high;
        double low;
        std::vector<std::string> labels;
    };
    // The highest high is raised by 2 percent and the lowest low cut by 2 percent: 104 * 1.02 =
    // 106.08 and 96 * 0.98 = 94.08. The larger distance from the last close of 100 is then used on
    // both sides, so 6.08 above puts the bottom at 93.92. In the second case 11.8 below puts the
    // top at 111.8.
    const Case cases[] = {
        // top 106.08 and bottom 94.08: more room above the close, so the bottom follows it.
        {"highs up to 104 and lows down to 96",
         104,
         96,
         {" 106.08", " 103.04", " 100.", " 96.96", " 93.92"}},
        // top 104.04 and bottom 88.2: more room below, so the top follows it.
        {"highs up to 102 and lows down to 90",
         102,
         90,
         {" 111.8", " 105.9", " 100.", " 94.1", " 88.2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = workedRange();
        state->Quotes[20].High = c.high;
        state->Quotes[30].Low = c.low;
        ScriptedDialogs dialogs;
        RecordingSurface panel(6680, 6480);
        drawForecastChart(state, panel);
        EXPECT_EQ(panel.printedTexts(), c.labels);
        EXPECT_EQ(dialogs.doEventsCount(), 1) << "pending events run once";
    }
}

TEST(DrawForecastChart, DrawsTheLastQuotesInBlueAndTheEstimatesInRed)
{
    auto state = workedRange();
    // On 40 quotes with period 20, day 5 is at 45 / 20 = 2.25 turns, the top of the wave, which
    // gives the 104 expected below.
    setCycles(*state, {{50, 20, 0}});
    ScriptedDialogs dialogs;
    const double width = 6680;
    const double height = 6480;
    RecordingSurface panel(width, height);
    // Neither blue nor red, so both colours must be set by the drawing.
    panel.setColor(Colors::Magenta);
    panel.forget();
    drawForecastChart(state, panel);

    const double top = 106.08;
    const double bottom = 93.92;
    const auto y = [&](double value) { return fittedY(value, bottom, top, height); };
    // The past days fill the left half and the estimates the right half, each half divided into 25
    // steps of 3340 / 25 = 133.6.
    const double half = width / 2;

    // The frame first (a cleared panel), then the labels, then the bars.
    ASSERT_FALSE(panel.ops.empty());
    EXPECT_EQ(panel.ops.front().kind, OpKind::Clear);
    std::size_t lastPrint = 0;
    // The number of operations stands for "no bar found yet", so only the first filled rectangle
    // replaces it, while lastPrint moves on with each print.
    std::size_t firstBar = panel.ops.size();
    for (std::size_t i = 0; i < panel.ops.size(); ++i) {
        if (panel.ops[i].kind == OpKind::Print)
            lastPrint = i;
        if (panel.ops[i].kind == OpKind::FilledRectangle && firstBar == panel.ops.size())
            firstBar = i;
    }
    EXPECT_LT(lastPrint, firstBar);
    const std::vector<RecordedOp> bars = panel.filledRectangles();
    // 25 past days with three rectangles each (range, open, close) make 75, and 25 estimates with
    // two each (range, close) make 50. The index arithmetic below relies on this order.
    ASSERT_EQ(bars.size(), 125u);
    for (std::size_t i = 0; i < 75; ++i)
        EXPECT_EQ(bars[i].color, Colors::Blue) << i;
    for (std::size_t i = 75; i < 125; ++i)
        EXPECT_EQ(bars[i].color, Colors::Red) << i;

    // Day 1 of the chart is quote 16, day 25 the last quote; each has its high-low bar, its open
    // tick to the left and its close tick to the right.
    {
        SCOPED_TRACE("the first past day");
        const double x = half / 25;
        expectRect(bars[0], x, y(101), x + 10, y(99));
        // A tick is 30 high, centred on its price, and is drawn from its lower edge up, so y1 is
        // the larger value. It reaches 1.5 past the left edge of the day's bar, so the two join.
        expectRect(bars[1], x - 80, y(99.5) + 15, x + 1.5, y(99.5) - 15);
        expectRect(bars[2], x, y(100) + 15, x + 81.5, y(100) - 15);
    }
    {
        SCOPED_TRACE("the day that reaches down to 96");
        // Quote 30 is day 15 of the chart, so its three rectangles start at 3 * 14 = 42 and x is
        // 15 * 133.6 = 2004.
        const double x = 15 * half / 25;
        expectRect(bars[42], x, y(101), x + 10, y(96));
        expectRect(bars[43], x - 80, y(97.25) + 15, x + 1.5, y(97.25) - 15);
        expectRect(bars[44], x, y(98.5) + 15, x + 81.5, y(98.5) - 15);
    }
    {
        SCOPED_TRACE("the last past day ends at the middle");
        expectRect(bars[72], half, y(101), half + 10, y(99));
    }

    // The estimates: bars as tall as the largest daily range (7), centred on the estimate.
    const struct {
        int day;
        double estimate;
    } estimates[] = {{1, state.last->ForecastValues[1]}, {5, 104}, {10, 100}, {15, 96}, {25, 104}};
    for (const auto& e : estimates) {
        SCOPED_TRACE(e.day);
        EXPECT_NEAR(state.last->ForecastValues[static_cast<std::size_t>(e.day)], e.estimate, 1e-9);
        const double x = e.day * half / 25 + half;
        // Two rectangles per estimate follow the 75 of the past: day 5 has 83 and 84, at x = 5 *
        // 133.6 + 3340 = 4008.
        const std::size_t first = 75 + 2 * static_cast<std::size_t>(e.day - 1);
        // The scale comes from the past days alone and is not stretched for the estimates. On day
        // 5 the bar's top value of 107.5 is above the chart's 106.08, so its y is negative, about
        // -751.
        expectRect(bars[first], x, y(e.estimate + 3.5), x + 15, y(e.estimate - 3.5));
        expectRect(bars[first + 1], x, y(e.estimate) + 15, x + 81.5, y(e.estimate) - 15);
    }
}

TEST(DrawForecastChart, WithNoActiveCycleTheEstimatesSitAtTheLastClose)
{
    auto state = workedRange();
    ScriptedDialogs dialogs;
    RecordingSurface panel(6680, 6480);
    drawForecastChart(state, panel);
    const std::vector<RecordedOp> bars = panel.filledRectangles();
    ASSERT_EQ(bars.size(), 125u);
    const double tickTop = fittedY(100, 93.92, 106.08, 6480) + 15;
    // From 76 in steps of two these are the close ticks of the estimates; the odd indexes are
    // their range bars. Each y1 is 3240 + 15 = 3255.
    for (std::size_t i = 76; i < 125; i += 2)
        EXPECT_NEAR(bars[i].y1, tickTop, tolerance) << i;
}

TEST(DrawForecastChart, FailsBeforeTouchingThePanel)
{
    struct Case {
        const char* name;
        int quotes;
        double price;
        std::string failure;
    };
    const Case cases[] = {
        {"a working range of 24 quotes", 24, 100, ForecastTooFewQuotesMessage},
        {"no quotes", 0, 100, ForecastTooFewQuotesMessage},
        {"a range without height", 30, 0, "Division by zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without quotes is built with 30 records and then narrowed to 0, so the table
        // itself is not empty.
        auto state = quotesState(c.quotes > 0 ? c.quotes : 30, c.price);
        state->NumQuotes = c.quotes;
        // quotesState gives open, high and low fixed prices, so a close of 0 alone would still
        // leave a range. With all four at 0, widening by a percentage changes nothing and top and
        // bottom meet.
        if (c.price == 0)
            for (QuoteRecord& quote : state->Quotes)
                quote.Open = quote.High = quote.Low = quote.Close = 0;
        state.last->ForecastValues.fill(3);
        ScriptedDialogs dialogs;
        RecordingSurface panel(6680, 6480);
        EXPECT_EQ(failureOf([&] { drawForecastChart(state, panel); }), c.failure);
        EXPECT_TRUE(panel.ops.empty());
        EXPECT_EQ(dialogs.doEventsCount(), 0);
        // The estimates held from before also survive the failure, not just the panel.
        EXPECT_EQ(state.last->ForecastValues[1], 3);
    }
}

// ---- The printout ----

TEST(PrintForecast, ReproducesTheWindowWithBothListsWholeOnOnePage)
{
    namespace L = ForecastWindowLayout;
    auto state = workedRange();
    setCycles(*state, {{50, 20, 0}});
    // Analysed once, outside the page loop: both pages print the same series and the same two
    // lists, so they can differ only in scale.
    const ChartSeries series = AnalyseWorkingRange(*state, *state.last);
    state.last->ForecastValues = series.ForecastValues;
    const std::vector<std::string> previous = previousClosesLines(*state);
    const std::vector<std::string> estimated =
        estimatedValuesLines(*state, state.last->ForecastValues);
    ASSERT_EQ(previous.size(), 25u);

    struct Page {
        const char* name;
        double width;
        double height;
        // Whether the window's layout has to be made smaller to fit the page.
        bool shrunk;
    };
    // The printable part of a Letter page, and a page too small for the window.
    const Page pages[] = {{"a Letter page", 11520, 14400, false},
                          {"a page of half that", 5760, 7200, true}};
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        ScriptedDialogs dialogs;
        RecordingSurface printer(page.width, page.height);
        PrintForecast(printer, *state, series, "ONX Forecast - [Corn.Txt]", previous, estimated);
        EXPECT_EQ(dialogs.doEventsCount(), 0) << "no events run while printing";
        EXPECT_EQ(printer.count(OpKind::EndDoc), 1u);
        EXPECT_EQ(printer.ops.back().kind, OpKind::EndDoc);
        EXPECT_EQ(printer.count(OpKind::NewPage), 0u);

        // Every line of both lists, in the window's list font, one below the other.
        std::vector<RecordedOp> lines;
        // The list font separates the list lines from the captions and the chart's labels. In
        // drawing order, 0 to 24 are then the previous closes and 25 to 49 the estimates.
        for (const RecordedOp& op : printer.prints())
            if (op.fontName == "Courier New")
                lines.push_back(op);
        ASSERT_EQ(lines.size(), 50u);
        for (std::size_t i = 0; i < 50; ++i) {
            SCOPED_TRACE(i);
            const std::vector<std::string>& list = i < 25 ? previous : estimated;
            EXPECT_EQ(lines[i].text, list[i % 25]);
            EXPECT_EQ(lines[i].color, Colors::Black);
            // The first line of each list has no line of its own list above it to be compared
            // with.
            if (i % 25 != 0) {
                EXPECT_GT(lines[i].y1, lines[i - 1].y1);
                EXPECT_DOUBLE_EQ(lines[i].x1, lines[i - 1].x1);
            }
            // Nothing runs off the page.
            EXPECT_LE(lines[i].y1 + printer.textHeight(lines[i].text), page.height);
            EXPECT_LE(lines[i].x1 + printer.textWidth(lines[i].text), page.width);
        }
        // The second list starts below the end of the first.
        EXPECT_GT(lines[25].y1, lines[24].y1 + printer.textHeight(lines[24].text));

        // The captions in their colours, each above its list, right of the chart.
        const std::vector<RecordedOp> prints = printer.prints();
        const auto printed = [&](const std::string& text) {
            const auto found = std::find_if(prints.begin(), prints.end(),
                                            [&](const RecordedOp& op) { return op.text == text; });
            // An ASSERT can't be used in a lambda that returns a value, so a missing text is
            // reported here and an empty record returned, which avoids reading past the end.
            EXPECT_NE(found, prints.end()) << text;
            return found == prints.end() ? RecordedOp{} : *found;
        };
        const RecordedOp previousCaption = printed("Previous Closes");
        const RecordedOp estimatedCaption = printed("Estimated Values");
        EXPECT_EQ(previousCaption.color, Colors::Blue);
        EXPECT_EQ(estimatedCaption.color, Colors::Red);
        EXPECT_TRUE(previousCaption.bold);
        EXPECT_LT(previousCaption.y1, lines[0].y1);
        EXPECT_GT(estimatedCaption.y1, lines[24].y1);
        EXPECT_LT(estimatedCaption.y1, lines[25].y1);
        EXPECT_LT(printed("ONX Forecast - [Corn.Txt]").y1, previousCaption.y1);

        // The chart: its five labels and its 125 bars, left of the lists and on the page.
        EXPECT_EQ(printed(" 106.08").fontName, "Arial");
        const std::vector<RecordedOp> bars = printer.filledRectangles();
        ASSERT_EQ(bars.size(), 125u);
        for (const RecordedOp& bar : bars) {
            // The ticks are drawn from the bottom up, so the outer edges are taken with min and
            // max and not from a fixed corner.
            EXPECT_LT(std::max(bar.x1, bar.x2), lines[0].x1);
            EXPECT_GE(std::min(bar.y1, bar.y2), previousCaption.y1);
            EXPECT_LE(std::max(bar.y1, bar.y2), page.height);
        }
        // Laid out as the window is: from the first past day's bar, the first estimate lies
        // half the chart across and the list's lines start at the list's left edge, in the same
        // proportion as in the window, made smaller only for the small page.
        const double firstDay = L::Pic1.left + L::Pic1.width / 2 / 25;
        // The first past day and the first estimate are both one step into their half, so in the
        // window they are exactly half the chart's width apart.
        const double toEstimates = bars[75].x1 - bars[0].x1;
        const double toList = lines[0].x1 - bars[0].x1;
        // A ratio of two distances on the same page doesn't depend on the scale, so one check
        // serves both pages.
        EXPECT_NEAR(toEstimates / toList, (L::Pic1.width / 2) / (L::List1.left + 45 - firstDay),
                    1e-9);
        // The printed half chart over the window's: below 1 on the small page, and 1 on the Letter
        // page, where the spare room is not used to enlarge the window.
        const double scale = toEstimates / (L::Pic1.width / 2);
        if (page.shrunk)
            EXPECT_LT(scale, 1);
        else
            EXPECT_NEAR(scale, 1, 1e-9);
        EXPECT_EQ(printer.lineTos().size() + printer.lines().size() > 0, true)
            << "the chart's grid is drawn";
    }
}

TEST(PrintForecast, ATooShortRangeFailsBeforeAnythingIsPrinted)
{
    auto state = quotesState(20);
    // The analysis itself accepts 20 quotes, and it runs outside failureOf, so the failure that is
    // checked comes from PrintForecast.
    const ChartSeries series = AnalyseWorkingRange(*state);
    RecordingSurface printer(11520, 14400);
    EXPECT_FALSE(failureOf([&] { PrintForecast(printer, *state, series, "", {}, {}); }).empty());
    // Nothing at all is recorded, not even the end of a document, so no blank page comes out.
    EXPECT_TRUE(printer.ops.empty());
}
