// Automatic cycle fitting: the frequency from the three-point ratios, the least-squares phase,
// the rows written into the parameter panel, and the fits that cannot be completed.
#include "analysis/basAutomate.h"

#include "platform/RuntimeError.h"
#include "support/ScriptedDialogs.h"
#include "support/TablePanel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int Weight = 1, Period = 2, Shift = 3, Decay = 4;

using Row = std::array<std::string, 4>;

std::unique_ptr<ProgramState> stateWithAverage(int n, const std::function<double(int)>& value)
{
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "TEST.Txt";
    state->NumQuotes = n;
    state->TotalQuotes = n;
    for (int i = 1; i <= n; ++i)
        state->MovingAverage[static_cast<std::size_t>(i)] = value(i);
    return state;
}

// The worked example: a single wave of period 20 around 100.
double exampleWave(int i)
{
    return 100 + 10 * std::sin(TwoPi * i / 20 + 0.3);
}

// Three waves of different periods on a rising trend.
double threeWaves(int i)
{
    return 100 + 0.05 * i + 10 * std::sin(TwoPi * i / 40) + 5 * std::sin(TwoPi * i / 15 + 1) +
           2 * std::sin(TwoPi * i / 7 + 2);
}

Row panelRow(const TablePanel& panel, int k)
{
    return {panel.cell(Weight, k), panel.cell(Period, k), panel.cell(Shift, k),
            panel.cell(Decay, k)};
}

void fillPanel(TablePanel& panel, const std::string& text)
{
    for (int row = 1; row <= 4; ++row)
        for (int k = 1; k <= MaxCycles; ++k)
            panel.setCell(row, k, text);
}

// Every parameter and day value of rows 1 to 10 is 0.
void expectCycleTableCleared(const ProgramState& state)
{
    for (std::size_t k = 1; k <= MaxCycles; ++k) {
        const CycleRecord& cycle = state.Cycles[k];
        EXPECT_EQ(cycle.Weight, 0) << "row " << k;
        EXPECT_EQ(cycle.Period, 0) << "row " << k;
        EXPECT_EQ(cycle.Shift, 0) << "row " << k;
        EXPECT_EQ(cycle.Decay, 0) << "row " << k;
        for (std::size_t d = 1; d <= MaxQuotes + ForecastDays; ++d)
            ASSERT_EQ(cycle.DayValues[d], 0) << "row " << k << " day " << d;
    }
}

// The least-squares curve of a fit taken out of a series, as the fitting does between cycles.
std::array<double, MaxQuotes + 1> withoutCurve(std::array<double, MaxQuotes + 1> series, int n,
                                               const FitResult& fit)
{
    for (int i = 1; i <= n; ++i) {
        double& x = series[static_cast<std::size_t>(i)];
        x = x - fit.CosCoef * std::cos(i * fit.Omega) - fit.SinCoef * std::sin(i * fit.Omega);
    }
    return series;
}

Row expectedRow(const char* weight, const FitResult& fit)
{
    int period = 0;
    int shift = 0;
    EXPECT_EQ(cyclePeriodAndShift(fit, period, shift), FitFailure::None);
    return {weight, std::to_string(period), std::to_string(shift), "0"};
}

} // namespace

TEST(ArcCos, GivesTheAngleFromZeroToPi)
{
    struct Case {
        const char* name;
        double r;
        double angle;
    };
    const Case cases[] = {
        {"one is a zero angle", 1, 0},
        {"minus one is pi", -1, Pi},
        {"zero is a right angle", 0, Pi / 2},
        {"one half is a third of pi", 0.5, Pi / 3},
        {"minus one half is two thirds of pi", -0.5, 2 * Pi / 3},
        {"the cosine of a twentieth of a turn gives that angle back", std::cos(TwoPi / 20),
         TwoPi / 20},
        {"a value just inside one is a small angle", std::cos(1e-3), 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ArcCos(c.r), c.angle, 1e-9);
    }
    EXPECT_EQ(ArcCos(1), 0);
    EXPECT_EQ(ArcCos(-1), Pi);
    EXPECT_TRUE(std::isnan(ArcCos(1.5)));
    EXPECT_TRUE(std::isnan(ArcCos(-1.000001)));
}

TEST(FitOneCycle, FindsTheFrequencyAndPhaseOfASingleWave)
{
    ScriptedDialogs dialogs;
    auto state = stateWithAverage(200, exampleWave);
    TablePanel panel;
    ShowFittedCycles(panel, AutomateCycles(*state, 1));

    // FitSeries holds the moving average less its mean.
    for (std::size_t i = 1; i <= 200; ++i)
        ASSERT_NEAR(state->FitSeries[i], exampleWave(static_cast<int>(i)) - 100, 1e-9) << i;

    const FitResult fit = FitOneCycle(state->FitSeries, 200);
    EXPECT_NEAR(fit.Omega, 0.3141592653589, 1e-12);
    EXPECT_NEAR(fit.CosCoef, 2.9552, 1e-4);
    EXPECT_NEAR(fit.SinCoef, 9.5534, 1e-4);
    EXPECT_NEAR(fit.Phase, 1.2708, 1e-4);
    FitResult checked;
    EXPECT_EQ(fitOneCycleChecked(state->FitSeries, 200, checked), FitFailure::None);
    EXPECT_EQ(checked.Phase, fit.Phase);
}

TEST(FitOneCycle, LeavesWhatItCannotComputeWithoutAValue)
{
    std::array<double, MaxQuotes + 1> series{};
    for (std::size_t i = 1; i <= 4; ++i)
        series[i] = static_cast<double>(i * i);
    FitResult fit;
    EXPECT_EQ(fitOneCycleChecked(series, 4, fit), FitFailure::TooShort);
    EXPECT_TRUE(std::isnan(fit.Omega));
    EXPECT_TRUE(std::isnan(fit.Phase));
    EXPECT_TRUE(std::isnan(fit.CosCoef));
    EXPECT_TRUE(std::isnan(fit.SinCoef));
    EXPECT_TRUE(std::isnan(FitOneCycle(series, 4).Omega));

    // All zeros: no ratio has a denominator.
    EXPECT_EQ(fitOneCycleChecked(std::array<double, MaxQuotes + 1>{}, 50, fit),
              FitFailure::NoTurningPoints);
    EXPECT_TRUE(std::isnan(fit.Omega));

    EXPECT_THROW(FitOneCycle(series, MaxQuotes + 1), RuntimeError);
    EXPECT_THROW(FitOneCycle(series, -1), RuntimeError);
}

TEST(CyclePeriodAndShift, RoundsTheQuotientsHalvesToEven)
{
    // A divisor for which 2pi / divisor is exactly q.
    const auto divisorGiving = [](double q) {
        double d = TwoPi / q;
        for (int step = 0; step < 64 && TwoPi / d != q; ++step)
            d = std::nextafter(d, TwoPi / d > q ? 1e9 : 0.0);
        EXPECT_EQ(TwoPi / d, q) << "no divisor gives exactly " << q;
        return d;
    };
    struct Case {
        const char* name;
        double omega;
        double phase;
        FitFailure failure;
        int period;
        int shift;
    };
    const Case cases[] = {
        {"a phase of 1.2 gives a shift of 5", TwoPi / 20, 1.2, FitFailure::None, 20, 5},
        {"a negative phase gives a negative shift", TwoPi / 20, -1.2, FitFailure::None, 20, -5},
        {"20.5 goes down to the even 20", divisorGiving(20.5), 1.2, FitFailure::None, 20, 5},
        // (No double divides 2pi into exactly 21.5; 19.5 and 22.5 show the same rule.)
        {"19.5 goes up to the even 20", divisorGiving(19.5), 1.2, FitFailure::None, 20, 5},
        {"22.5 goes down to the even 22", divisorGiving(22.5), 1.2, FitFailure::None, 22, 5},
        {"a shift of -4.5 goes to the even -4", TwoPi / 20, divisorGiving(-4.5), FitFailure::None,
         20, -4},
        {"a shift of -3.5 goes to the even -4", TwoPi / 20, divisorGiving(-3.5), FitFailure::None,
         20, -4},
        {"the longest period that still fits in 16 bits", divisorGiving(32767), 1.2,
         FitFailure::None, 32767, 5},
        {"a period rounding to 32768 is out of range", divisorGiving(32767.5), 1.2,
         FitFailure::PeriodOutOfRange, 0, 0},
        {"a phase near 0 gives a shift out of range", TwoPi / 20, 1e-5, FitFailure::ShiftOutOfRange,
         0, 0},
        {"a phase of 0 has no shift", TwoPi / 20, 0, FitFailure::NotANumber, 0, 0},
        {"a NaN frequency has no period", std::numeric_limits<double>::quiet_NaN(), 1.2,
         FitFailure::NotANumber, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int period = 0;
        int shift = 0;
        EXPECT_EQ(cyclePeriodAndShift({c.omega, c.phase, 1, 1}, period, shift), c.failure);
        EXPECT_EQ(period, c.period);
        EXPECT_EQ(shift, c.shift);
    }
}

TEST(AutomateCycles, OneCycleWritesTheFittedRowAndTheRefreshMakesItsWeight100)
{
    ScriptedDialogs dialogs;
    auto state = stateWithAverage(200, exampleWave);
    TablePanel panel;
    ShowFittedCycles(panel, AutomateCycles(*state, 1));

    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(panelRow(panel, 1), (Row{"50", "20", "5", "0"}));
    for (int k = 2; k <= MaxCycles; ++k)
        EXPECT_EQ(panelRow(panel, k), (Row{"0", "0", "0", "0"})) << "row " << k;
    // The panel is the master copy: the table waits for the refresh.
    expectCycleTableCleared(*state);

    ApplyParameterPanel(*state, panel);
    EXPECT_EQ(panelRow(panel, 1), (Row{"100", "20", "5", "0"}));
    EXPECT_EQ(state->Cycles[1].Weight, 100);
    EXPECT_EQ(state->Cycles[1].Period, 20);
    EXPECT_EQ(state->Cycles[1].Shift, 5);
    EXPECT_EQ(state->Cycles[1].Decay, 0);
    EXPECT_EQ(state->Cycles[2].Weight, 0);
}

TEST(AutomateCycles, EachFurtherCycleIsFittedAfterRemovingTheLeastSquaresCurve)
{
    // The expected rows, fitted step by step from the mean-removed series.
    auto reference = stateWithAverage(500, threeWaves);
    double sum = 0;
    for (std::size_t i = 1; i <= 500; ++i)
        sum += reference->MovingAverage[i];
    std::array<double, MaxQuotes + 1> series{};
    for (std::size_t i = 1; i <= 500; ++i)
        series[i] = reference->MovingAverage[i] - sum / 500;
    const FitResult first = FitOneCycle(series, 500);
    const auto afterFirst = withoutCurve(series, 500, first);
    const FitResult second = FitOneCycle(afterFirst, 500);
    const auto afterSecond = withoutCurve(afterFirst, 500, second);
    const FitResult third = FitOneCycle(afterSecond, 500);
    const std::vector<Row> expected = {expectedRow("50", first), expectedRow("34", second),
                                       expectedRow("16", third)};

    struct Case {
        const char* name;
        int count;
        const std::array<double, MaxQuotes + 1>* fitSeries; // FitSeries left at the end
        std::vector<std::string> weightsAfterRefresh;
    };
    const Case cases[] = {
        {"one cycle", 1, &series, {"100"}},
        {"two cycles", 2, &afterFirst, {"60", "40"}},
        {"three cycles", 3, &afterSecond, {"50", "34", "16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        auto state = stateWithAverage(500, threeWaves);
        TablePanel panel;
        ShowFittedCycles(panel, AutomateCycles(*state, c.count));
        EXPECT_TRUE(dialogs.boxes().empty());
        for (int k = 1; k <= c.count; ++k)
            EXPECT_EQ(panelRow(panel, k), expected[static_cast<std::size_t>(k - 1)]) << "row " << k;
        for (std::size_t i = 1; i <= 500; ++i)
            ASSERT_DOUBLE_EQ(state->FitSeries[i], (*c.fitSeries)[i]) << "day " << i;

        ApplyParameterPanel(*state, panel);
        for (int k = 1; k <= c.count; ++k)
            EXPECT_EQ(panel.cell(Weight, k), c.weightsAfterRefresh[static_cast<std::size_t>(k - 1)])
                << "row " << k;
    }
    // The three waves give three different cycles.
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_NE(expected[1], expected[2]);
}

TEST(AutomateCycles, ReplacesTheWholeModelWhateverThePanelAndTableHeld)
{
    for (int count = 1; count <= 3; ++count) {
        SCOPED_TRACE("count " + std::to_string(count));
        ScriptedDialogs dialogs;
        auto state = stateWithAverage(500, threeWaves);
        for (std::size_t k = 1; k <= MaxCycles; ++k) {
            state->Cycles[k] = {30, 17, 3, 2, {}};
            state->Cycles[k].DayValues.fill(7);
        }
        TablePanel panel;
        fillPanel(panel, "77");
        ShowFittedCycles(panel, AutomateCycles(*state, count));

        EXPECT_TRUE(dialogs.boxes().empty());
        for (int k = 1; k <= count; ++k)
            EXPECT_EQ(panel.cell(Decay, k), "0") << "row " << k;
        for (int k = count + 1; k <= MaxCycles; ++k)
            EXPECT_EQ(panelRow(panel, k), (Row{"0", "0", "0", "0"})) << "row " << k;
        expectCycleTableCleared(*state);
    }
}

TEST(AutomateCycles, WithoutQuotesOrWithAnImpossibleQuoteCountNothingChanges)
{
    ScriptedDialogs dialogs;
    for (const int numQuotes : {0, MaxQuotes + 1, -1}) {
        SCOPED_TRACE("NumQuotes " + std::to_string(numQuotes));
        auto state = stateWithAverage(200, exampleWave);
        state->NumQuotes = numQuotes;
        state->Cycles[1] = {30, 17, 3, 2, {}};
        TablePanel panel;
        fillPanel(panel, "77");
        if (numQuotes == 0)
            ShowFittedCycles(panel, AutomateCycles(*state, 2));
        else
            EXPECT_THROW(AutomateCycles(*state, 2), RuntimeError);
        EXPECT_EQ(panelRow(panel, 1), (Row{"77", "77", "77", "77"}));
        EXPECT_EQ(state->Cycles[1].Weight, 30);
        EXPECT_EQ(state->FitSeries[1], 0);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST(AutomateCycles, AFitThatCannotBeCompletedStopsWithOneWarningAndKeepsEarlierRows)
{
    const std::vector<double> shortSwings = {12, 2, 17, 11, 0, 13};
    struct Case {
        const char* name;
        int n;
        std::function<double(int)> value;
        int count;
        std::string message;
        std::vector<Row> kept;
    };
    const Case cases[] = {
        {"a constant moving average is flat",
         200,
         [](int) { return 100.0; },
         1,
         "Cycle 1 could not be fitted: the moving average is the same on every day.",
         {}},
        {"a constant price with a binary fraction is flat too",
         37,
         [](int) { return 123.45; },
         3,
         "Cycle 1 could not be fitted: the moving average is the same on every day.",
         {}},
        {"a straight trend has no swing",
         200,
         [](int i) { return 100.0 + i; },
         1,
         "Cycle 1 could not be fitted: the series runs in a straight line, so no period can be "
         "measured.",
         {}},
        {"four days are too short",
         4,
         [](int i) { return 100.0 + i * i; },
         2,
         "Cycle 1 could not be fitted: the working range is too short (at least 5 quotes are "
         "needed).",
         {}},
        {"a wave far longer than the range gives a period beyond 16 bits",
         200,
         [](int i) { return 100 + 1000 * std::sin(TwoPi * (i - 100.5) / 40000); },
         1,
         "Cycle 1 could not be fitted: its period is too long to be shown (more than 32767 "
         "days).",
         {}},
        {"an almost pure cosine gives a shift beyond 16 bits",
         200,
         [](int i) {
             return 100 + 10 * std::cos(TwoPi * i / 20) + 1e-4 * std::sin(TwoPi * i / 20);
         },
         1,
         "Cycle 1 could not be fitted: its phase is too close to 0 to be shown as a Shift "
         "between -32768 and 32767.",
         {}},
        {"a value that is not a number",
         200,
         [](int i) { return i == 50 ? std::numeric_limits<double>::quiet_NaN() : exampleWave(i); },
         1,
         "Cycle 1 could not be fitted: the calculation did not give a finite number.",
         {}},
        {"a single pure wave leaves nothing for cycle 2",
         200,
         exampleWave,
         3,
         "Cycle 2 could not be fitted: nothing is left of the series after removing cycle 1.",
         {{"50", "20", "5", "0"}}},
        {"a residual without usable turning points stops at cycle 2",
         6,
         [&shortSwings](int i) { return 100 + shortSwings[static_cast<std::size_t>(i - 1)]; },
         3,
         "Cycle 2 could not be fitted: the series has no usable turning points.",
         {{"50", "3", "6", "0"}}},
    };
    const std::regex wholeNumber("-?[0-9]+");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        auto state = stateWithAverage(c.n, c.value);
        TablePanel panel;
        fillPanel(panel, "77");
        ShowFittedCycles(panel, AutomateCycles(*state, c.count));

        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, c.message);
        EXPECT_EQ(dialogs.boxes()[0].title, "Ondara");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);

        for (std::size_t k = 1; k <= c.kept.size(); ++k)
            EXPECT_EQ(panelRow(panel, static_cast<int>(k)), c.kept[k - 1]) << "row " << k;
        for (int k = static_cast<int>(c.kept.size()) + 1; k <= MaxCycles; ++k)
            EXPECT_EQ(panelRow(panel, k), (Row{"0", "0", "0", "0"})) << "row " << k;
        for (int row = 1; row <= 4; ++row)
            for (int k = 1; k <= MaxCycles; ++k)
                EXPECT_TRUE(std::regex_match(panel.cell(row, k), wholeNumber))
                    << panel.cell(row, k);
        expectCycleTableCleared(*state);

        // The refresh that follows turns the kept rows into a model without a stray value.
        ApplyParameterPanel(*state, panel);
        for (std::size_t k = 1; k <= MaxCycles; ++k) {
            EXPECT_FALSE(std::isnan(state->Cycles[k].Period)) << "row " << k;
            EXPECT_FALSE(std::isnan(state->Cycles[k].Shift)) << "row " << k;
        }
        EXPECT_EQ(state->Cycles[1].Weight, c.kept.empty() ? 0 : 100);
    }
}

TEST(FitFailureMessage, NamesTheCycleThatCouldNotBeFitted)
{
    EXPECT_EQ(fitFailureMessage(3, FitFailure::Flat),
              "Cycle 3 could not be fitted: nothing is left of the series after removing cycles "
              "1 and 2.");
    EXPECT_EQ(fitFailureMessage(2, FitFailure::NoSolution),
              "Cycle 2 could not be fitted: no sine wave of the measured period can be fitted to "
              "the series.");
    EXPECT_EQ(fitFailureMessage(3, FitFailure::ZeroCosine),
              "Cycle 3 could not be fitted: its phase cannot be determined (the cosine part of the "
              "fit is 0).");
    EXPECT_EQ(fitFailureMessage(1, FitFailure::ZeroPhase),
              "Cycle 1 could not be fitted: its phase is 0, so no Shift can be given for it.");
    EXPECT_EQ(fitFailureMessage(1, FitFailure::None), "");
}
