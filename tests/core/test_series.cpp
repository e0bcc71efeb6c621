/*
 * Checks the numbers behind the charts: the centred moving average, the sine cycles with their
 * composite, and the residual that sets one against the other. The tests build a small state, run
 * a computation on it and compare the day slots with worked values. Slots are filled beforehand
 * with a marker value, so one that still holds it shows where a computation ended or that it
 * refused to start. Two tests carry the moving average on into drawing, where a failure arrives as
 * a message box and not as an exception.
 */
#include "analysis/basAnalysis.h"

#include "charts/basPlot.h"
#include "platform/RuntimeError.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// No result expected in these tests equals this value, so a slot that holds it has not been
// written.
constexpr double stale = -12345.0;

// A state and the series its last analysis left, every series value stale.
struct Closes {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<ChartSeries> series = std::make_unique<ChartSeries>();
    // The operators reach the ProgramState and the series is a plain member, so state->X is an
    // input or setting while state.series->X is a result or a price scale.
    ProgramState* operator->() const { return state.get(); }
    ProgramState& operator*() const { return *state; }
};

// Nine closes whose means over different windows all differ.
Closes stateWithCloses(int count)
{
    Closes state;
    state->CurrencyFormat = "####0.00";
    state->QuoteFileName = "TEST.Txt";
    // Day i closes at 2^(i-1): 1, 2, 4 and so on up to 256 on day 9. Sums of these are exact in a
    // double for the 9 and 30 days used here, so the means can be compared with EXPECT_EQ.
    for (int i = 1; i <= count; ++i)
        state->Quotes[static_cast<std::size_t>(i)].Close = std::pow(2.0, i - 1);
    state->NumQuotes = count;
    state->TotalQuotes = count;
    // MovingAverage is the one array filled here. Tests that watch DayValues, Composite or
    // Residual put the marker there themselves.
    state.series->MovingAverage.fill(stale);
    return state;
}

// The mean of the closes of days from to to, summed in day order.
// The moving-average step alone on the last analysis, as the Automate commands run it before
// they draw the moving average.
const ChartSeries& movingAverageAnalysed(Closes& state)
{
    // The reference returned points into the series that state owns, so state has to outlive its
    // use. As an argument of DrawMovingAverage this call is finished before the drawing starts.
    analyseMovingAverage(*state, *state.series);
    return *state.series;
}

// Both ends are included, so from 1 to 3 gives (1 + 2 + 4) / 3, and equal ends give the close of
// that day itself. `from` must not be greater than `to`.
double meanOfCloses(const ProgramState& state, int from, int to)
{
    double sum = 0;
    for (int i = from; i <= to; ++i)
        sum += state.Quotes[static_cast<std::size_t>(i)].Close;
    return sum / (to - from + 1);
}

TEST(ComputeMovingAverage, CentresAWindowThatShrinksSymmetricallyAtBothEnds)
{
    struct Case {
        const char* name;
        const char* index;
        int expectedLength;
        // The half width w stands for the window day - w to day + w. It is the smallest of half
        // the length rounded down, the days before and the days after: with length 5 on day 2 that
        // is min(2, 1, 7) = 1, a mean of three closes. Length 4 also halves to 2, which is why it
        // takes five closes.
        std::vector<int> halfWidths; // for each of the nine days
    };
    const Case cases[] = {
        {"a length of 0 copies the closes", "0", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a length of 1 copies the closes", "1", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a negative length copies the closes", "-1", -1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a length of 3 averages three closes inside the ends",
         "3",
         3,
         {0, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"a length of 5 shrinks to three and one closes at the ends",
         "5",
         5,
         {0, 1, 2, 2, 2, 2, 2, 1, 0}},
        {"a length of 9 uses windows of 1, 3, 5 and 7 towards the ends",
         "9",
         9,
         {0, 1, 2, 3, 4, 3, 2, 1, 0}},
        {"an even length of 4 takes five closes", "4", 4, {0, 1, 2, 2, 2, 2, 2, 1, 0}},
        {"a length of 2 takes three closes", "2", 2, {0, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"a length longer than the series takes the largest window that fits",
         "25",
         25,
         {0, 1, 2, 3, 4, 3, 2, 1, 0}},
        {"blanks around the length are ignored", " 5 ", 5, {0, 1, 2, 2, 2, 2, 2, 1, 0}},
        {"a fractional length rounds half to even", "6.5", 6, {0, 1, 2, 3, 3, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = stateWithCloses(9);
        state->MovingAverageIndex = c.index;
        // The length comes back as it was read, not as it was applied: 25 stays 25 although the
        // widest window is nine closes, and -1 stays -1.
        EXPECT_EQ(computeMovingAverage(*state, *state.series), c.expectedLength);
        for (int day = 1; day <= 9; ++day) {
            const int w = c.halfWidths[static_cast<std::size_t>(day - 1)];
            EXPECT_EQ(state.series->MovingAverage[static_cast<std::size_t>(day)],
                      meanOfCloses(*state, day - w, day + w))
                << "day " << day;
        }
        // Slots 0 and 10 lie just outside the nine days and must keep their marker.
        EXPECT_EQ(state.series->MovingAverage[0], stale);
        EXPECT_EQ(state.series->MovingAverage[10], stale);
    }
}

TEST(ComputeMovingAverage, ThirtyDaysOfThreeDayMeans)
{
    auto state = stateWithCloses(30);
    state->MovingAverageIndex = "3";
    computeMovingAverage(*state, *state.series);
    EXPECT_EQ(state.series->MovingAverage[1], state->Quotes[1].Close);
    EXPECT_EQ(state.series->MovingAverage[30], state->Quotes[30].Close);
    for (int day = 2; day <= 29; ++day)
        EXPECT_EQ(state.series->MovingAverage[static_cast<std::size_t>(day)],
                  meanOfCloses(*state, day - 1, day + 1))
            << "day " << day;
}

TEST(ComputeMovingAverage, AnUnreadableLengthFailsBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        const char* index;
        const char* description;
    };
    // The length is read as a signed 16-bit number, whose largest value is 32767, so 40000 is a
    // number but overflows.
    const Case cases[] = {
        {"a text that is not a number", "abc", "Type mismatch"},
        {"an empty setting", "", "Type mismatch"},
        {"a number followed by a unit", "3 days", "Type mismatch"},
        {"a length beyond 16 bits", "40000", "Overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = stateWithCloses(9);
        state->MovingAverageIndex = c.index;
        try {
            computeMovingAverage(*state, *state.series);
            ADD_FAILURE() << "no failure";
        } catch (const RuntimeError& failure) {
            EXPECT_STREQ(failure.what(), c.description);
        }
        // Day 1 and a day in the middle stand for the series: a failure after the first write
        // would show in slot 1.
        EXPECT_EQ(state.series->MovingAverage[1], stale);
        EXPECT_EQ(state.series->MovingAverage[5], stale);
    }
}

TEST(DrawMovingAverage, ReportsAnUnreadableLengthAndKeepsThePreviousSeries)
{
    ScriptedDialogs dialogs;
    auto state = stateWithCloses(9);
    // The scale has a proper height here, which leaves the length as the one cause of failure.
    state.series->PriceScaleMax = 300;
    state.series->PriceScaleMin = 0;
    state->MovingAverageIndex = "abc";
    RecordingSurface panel(5000, 1000);
    // The test catches nothing: the failed length has to come out of DrawMovingAverage as a
    // message, which ShowMessages turns into the box recorded by `dialogs`.
    ShowMessages(DrawMovingAverage(*state, movingAverageAnalysed(state), panel));

    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Type mismatch");
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);
    EXPECT_TRUE(panel.ops.empty());
    for (std::size_t day = 1; day <= 9; ++day)
        EXPECT_EQ(state.series->MovingAverage[day], stale);
}

TEST(DrawMovingAverage, APriceScaleWithoutHeightIsReportedAfterTheSeriesIsComputed)
{
    ScriptedDialogs dialogs;
    auto state = stateWithCloses(9);
    // Equal ends leave nothing to divide by when a price is placed on the panel. The averages do
    // not need the scale, so day 2 still gets (1 + 2 + 4) / 3.
    state.series->PriceScaleMax = 100;
    state.series->PriceScaleMin = 100;
    state->MovingAverageIndex = "3";
    RecordingSurface panel(5000, 1000);
    ShowMessages(DrawMovingAverage(*state, movingAverageAnalysed(state), panel));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Division by zero"});
    EXPECT_TRUE(panel.ops.empty());
    EXPECT_EQ(state.series->MovingAverage[2], meanOfCloses(*state, 1, 3));
}

// ---- Component and composite cycles -----------------------------------------------------------

TEST(ComputeComponentCycles, TurnsWeightPeriodAndShiftIntoASineWave)
{
    struct Case {
        const char* name;
        double period;
        double shift;
        int day;
        double expected;
    };
    // The expected values follow Weight * sin(full turn * (day / Period + 1 / Shift)), where a
    // Shift of 0 adds nothing. With period 20 and shift 4, day 5 gives 0.25 + 0.25 = half a turn,
    // so 0, and day 20 gives 1 + 0.25 turns, so the crest. Shift is thus a divisor of the turn and
    // not a number of days.
    const Case cases[] = {
        {"day 5 of a 20-day wave is its crest", 20, 0, 5, 50},
        {"day 10 of a 20-day wave is back at zero", 20, 0, 10, 0},
        {"day 15 of a 20-day wave is its trough", 20, 0, 15, -50},
        {"a shift of 4 turns a quarter: day 5 is at zero", 20, 4, 5, 0},
        {"a shift of 4 turns a quarter: day 20 is the crest", 20, 4, 20, 50},
        {"a shift of 2 turns the wave upside down", 20, 2, 5, -50},
        {"a shift of 1 is a full turn that changes nothing", 20, 1, 5, 50},
        {"a negative period runs the wave backwards", -20, 0, 5, -50},
        {"a negative period with a quarter shift", -20, 4, 20, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = stateWithCloses(30);
        state->Cycles[1].Weight = 50;
        state->Cycles[1].Period = c.period;
        state->Cycles[1].Shift = c.shift;
        state->Cycles[1].Decay = 77; // takes no part
        computeComponentCycles(*state, *state.series);
        const auto day = static_cast<std::size_t>(c.day);
        EXPECT_NEAR(state.series->DayValues[1][day], c.expected, 1e-9);
        // With a single active row the composite is that row's wave.
        EXPECT_NEAR(state.series->Composite[day], c.expected, 1e-9);
    }
}

TEST(ComputeComponentCycles, AddsTheActiveRowsInRowOrder)
{
    auto twoRows = stateWithCloses(30);
    // Weight comes first and the period second. Rows 2 and 7 share period and shift, so 60 and 40
    // must add up to the single wave of weight 100 built below.
    twoRows->Cycles[2] = {60, 20, 4, 0};
    twoRows->Cycles[7] = {40, 20, 4, 0};
    // Inactive rows add nothing, whatever their day values hold.
    twoRows->Cycles[4].Weight = 25;
    twoRows.series->DayValues[4].fill(stale);
    // A row needs both a weight and a period to be active: row 4 was given just a weight, and this
    // one gets just a period.
    twoRows->Cycles[9].Period = 12;
    twoRows.series->DayValues[9].fill(stale);
    computeComponentCycles(*twoRows, *twoRows.series);

    auto oneRow = stateWithCloses(30);
    oneRow->Cycles[1] = {100, 20, 4, 0};
    computeComponentCycles(*oneRow, *oneRow.series);

    // 30 quotes and the 25 days past them make 55.
    for (std::size_t day = 1; day <= 55; ++day) {
        EXPECT_NEAR(twoRows.series->Composite[day], oneRow.series->Composite[day], 1e-9)
            << "day " << day;
        EXPECT_EQ(twoRows.series->Composite[day],
                  twoRows.series->DayValues[2][day] + twoRows.series->DayValues[7][day]);
    }
    // Inactive rows are not even recomputed, so their old day values stay.
    EXPECT_EQ(twoRows.series->DayValues[4][1], stale);
    EXPECT_EQ(twoRows.series->DayValues[9][1], stale);
}

TEST(ComputeComponentCycles, ComputesTwentyFiveDaysPastTheQuotesOr125WithoutAny)
{
    struct Case {
        const char* name;
        int numQuotes;
        std::size_t lastDay;
    };
    const Case cases[] = {
        {"30 quotes give 55 days", 30, 55},
        {"without quotes the cycles run 125 days", 0, 125},
        {"500 quotes fill the table to its last slot", 500, 525},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = stateWithCloses(0);
        // The count is set without filling in closes, because the cycles depend on the number of
        // quotes and not on their prices.
        state->NumQuotes = c.numQuotes;
        state->Cycles[1] = {100, 20, 0, 0};
        state.series->DayValues[1].fill(stale);
        state.series->Composite.fill(stale);
        computeComponentCycles(*state, *state.series);
        // The last days fall on a crest or a trough: 55 / 20 is 2.75 turns, so -100, while 125 and
        // 525 end a quarter past a full turn, so +100. A slot left at zero could not pass.
        EXPECT_NEAR(state.series->Composite[c.lastDay],
                    100 * std::sin(static_cast<double>(c.lastDay) * 6.28318530717958 / 20), 1e-9);
        EXPECT_NE(state.series->DayValues[1][c.lastDay], stale);
        EXPECT_EQ(state.series->DayValues[1][0], stale);
        // In the 500-quote case the last day is the last slot, so there is no following slot to
        // read.
        if (c.lastDay < 525) {
            EXPECT_EQ(state.series->Composite[c.lastDay + 1], stale);
            EXPECT_EQ(state.series->DayValues[1][c.lastDay + 1], stale);
        }
    }
}

TEST(ComputeComponentCycles, WithoutAnActiveRowChangesNothing)
{
    auto state = stateWithCloses(30);
    // A weight without a period leaves the row inactive. With no active row the composite is not
    // reset to zero either; it keeps what it held.
    state->Cycles[1] = {50, 0, 0, 0};
    state.series->DayValues[1].fill(stale);
    state.series->Composite.fill(stale);
    computeComponentCycles(*state, *state.series);
    EXPECT_EQ(state.series->Composite[1], stale);
    EXPECT_EQ(state.series->DayValues[1][1], stale);
}

// ---- Residual ---------------------------------------------------------------------------------

TEST(ComputeResidual, BringsTheMovingAverageToTheCyclesScaleLessTheComposite)
{
    struct Case {
        const char* name;
        double movingAverage;
        double composite;
        double expected;
    };
    // The price range is 30.25 high and is mapped onto -100 to +100 before the composite is
    // subtracted. 97.375 lies 15.125 above the bottom, which is half way, so 0; 82.25 gives -100,
    // and taking away -25 makes -75.
    const Case cases[] = {
        {"the top of the price range is +100", 112.5, 0, 100},
        {"the bottom of the price range is -100", 82.25, 0, -100},
        {"the middle of the price range is 0", 97.375, 0, 0},
        {"the composite is taken away", 112.5, 30, 70},
        {"a negative composite is added", 82.25, -25, -75},
    };
    auto state = stateWithCloses(5);
    state.series->PriceScaleMax = 112.5;
    state.series->PriceScaleMin = 82.25;
    for (std::size_t i = 0; i < 5; ++i) {
        // One state serves the five cases, with case i on day i + 1, so a single call computes
        // them together.
        state.series->MovingAverage[i + 1] = cases[i].movingAverage;
        state.series->Composite[i + 1] = cases[i].composite;
    }
    // Day 6 is the first past the five quotes and must not be computed.
    state.series->Residual[6] = stale;
    computeResidual(*state, *state.series);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(state.series->Residual[i + 1], cases[i].expected, 1e-9);
    }
    EXPECT_EQ(state.series->Residual[6], stale);
}

TEST(ComputeResidual, APriceScaleWithoutHeightIsADivisionByZero)
{
    auto state = stateWithCloses(5);
    state.series->PriceScaleMax = 100;
    state.series->PriceScaleMin = 100;
    state.series->Residual[1] = stale;
    try {
        computeResidual(*state, *state.series);
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeError& failure) {
        EXPECT_STREQ(failure.what(), "Division by zero");
    }
    // The failure has to come before day 1 is stored, so the earlier residual survives.
    EXPECT_EQ(state.series->Residual[1], stale);
}

} // namespace
