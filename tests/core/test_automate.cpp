// Automatic cycle fitting: the frequency from the three-point ratios, the least-squares phase,
// the rows written into the parameter panel, and the fits that cannot be completed.
#include "analysis/basAutomate.h"

#include "analysis/basCorrel.h"
#include "analysis/basShift.h"
#include "main/basRefresh.h"
#include "model/basProfiles.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "settings/QuoteRange.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedDialogs.h"
#include "support/States.h"
#include "support/TablePanel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// Row numbers of the parameter panel. A cell is addressed as (parameter, cycle), so each cycle is
// a column.
constexpr int Weight = 1, Period = 2, Shift = 3, Decay = 4;

using Row = std::array<std::string, 4>;

// A state of n quotes and the moving average its last refresh left.
struct Averaged {
    // Both objects live on the heap behind a unique_ptr, so an Averaged can be returned and moved
    // without copying them, and references into them stay valid.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<QuoteSeries> average = std::make_unique<QuoteSeries>();
    // Lets a test write state->NumQuotes and *state as with a plain pointer. A const Averaged
    // still gives a state that can be changed.
    ProgramState* operator->() const { return state.get(); }
    ProgramState& operator*() const { return *state; }
};

// The working range is the whole file: NumQuotes and TotalQuotes are both n. Days count from 1, so
// element 0 keeps its initial value, and n has to fit the series. A test of an impossible count
// changes NumQuotes afterwards.
Averaged stateWithAverage(int n, const std::function<double(int)>& value)
{
    Averaged state;
    state->QuoteFileName = "TEST.Txt";
    state->NumQuotes = n;
    state->TotalQuotes = n;
    for (int i = 1; i <= n; ++i)
        (*state.average)[static_cast<std::size_t>(i)] = value(i);
    return state;
}

// The worked example: a single wave of period 20 around 100.
double exampleWave(int i)
{
    // 200 days are ten whole periods, over which the sine sums to 0 and the mean is 100. The tests
    // rely on this where they subtract 100 instead of a computed mean.
    return 100 + 10 * std::sin(TwoPi * i / 20 + 0.3);
}

// Three waves of different periods on a rising trend.
double threeWaves(int i)
{
    // The trend adds 25 over 500 days and is no sine itself, so it colours the fits of the waves.
    // The expected rows for this series are therefore computed step by step and not written down.
    return 100 + 0.05 * i + 10 * std::sin(TwoPi * i / 40) + 5 * std::sin(TwoPi * i / 15 + 1) +
           2 * std::sin(TwoPi * i / 7 + 2);
}

// One column of the panel from top to bottom, so that a single comparison covers a cycle's four
// texts.
Row panelRow(const TablePanel& panel, int k)
{
    return {panel.cell(Weight, k), panel.cell(Period, k), panel.cell(Shift, k),
            panel.cell(Decay, k)};
}

// Seeds four parameters of MaxCycles cycles with a recognisable text, so a test can tell a cell
// that was overwritten from one left alone.
void fillPanel(TablePanel& panel, const std::string& text)
{
    for (int row = 1; row <= 4; ++row)
        for (int k = 1; k <= MaxCycles; ++k)
            panel.setCell(row, k, text);
}

// Every parameter of rows 1 to 10 is 0.
void expectCycleTableCleared(const ProgramState& state)
{
    // Element 0 is not looked at, as rows count from 1.
    for (std::size_t k = 1; k <= MaxCycles; ++k) {
        const CycleRecord& cycle = state.Cycles[k];
        EXPECT_EQ(cycle.Weight, 0) << "row " << k;
        EXPECT_EQ(cycle.Period, 0) << "row " << k;
        EXPECT_EQ(cycle.Shift, 0) << "row " << k;
        EXPECT_EQ(cycle.Decay, 0) << "row " << k;
    }
}

// The least-squares curve of a fit taken out of a series, as the fitting does between cycles.
std::array<double, MaxQuotes + 1> withoutCurve(std::array<double, MaxQuotes + 1> series, int n,
                                               const FitResult& fit)
{
    for (int i = 1; i <= n; ++i) {
        double& x = series[static_cast<std::size_t>(i)];
        // The curve runs at the exact Omega of the fit, not at the whole-number period shown in
        // the panel. The series came in by value, so the caller still has the one from before the
        // removal.
        x = x - fit.CosCoef * std::cos(i * fit.Omega) - fit.SinCoef * std::sin(i * fit.Omega);
    }
    return series;
}

// A sine of its own in the moving average: 10 * sin(2pi i / 20.4 + 2.3) and the like.
struct Wave {
    // In days, and not necessarily whole. The phase below is in radians and holds at day 0.
    double period;
    double amplitude;
    double phase;
};

// Gives a function of the day that returns the same value however often it is called: the noise is
// drawn here, once, into a table that copies of the returned function share. The same seed gives
// the same table. The day may run from 0 to MaxQuotes.
std::function<double(int)> wavesAround100(std::vector<Wave> parts, double trend = 0,
                                          double noise = 0, unsigned seed = 1)
{
    auto noiseAt = std::make_shared<std::vector<double>>();
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0, 1);
    // The table is filled even when noise is 0. Its entries are then zero, and the value is the
    // bare sum of the waves and the trend.
    for (int i = 0; i <= MaxQuotes; ++i)
        noiseAt->push_back(noise * normal(generator));
    return [parts, trend, noiseAt](int i) {
        double value = 100 + trend * i + (*noiseAt)[static_cast<std::size_t>(i)];
        for (const Wave& wave : parts)
            value += wave.amplitude * std::sin(TwoPi * i / wave.period + wave.phase);
        return value;
    };
}

// remainder brings the difference into the range -pi to pi, so its size is the shorter way round.
// For 3.13 and -3.13 the plain difference is 6.26, and the distance comes out as about 0.023.
double circleDistance(double a, double b)
{
    return std::abs(std::remainder(a - b, TwoPi));
}

// How much of the series' square the panel's cycle of angular step w and phase psi explains when
// its weight is positive: <x, u>^2 / <u, u> for u(i) = sin(i w + psi), 0 when <x, u> is not
// above 0 (the cycle drawn upside down explains nothing). The sums are formed once, so that every
// phase costs a few multiplications.
class PanelCycleFit {
public:
    PanelCycleFit(const std::array<double, MaxQuotes + 1>& series, int n, double w)
    {
        // Days run from 1 to n with the angle i * w, the same numbering as in withoutCurve.
        // Counting from 0 would shift the phases found here by w.
        for (int i = 1; i <= n; ++i) {
            const double x = series[static_cast<std::size_t>(i)];
            const double c = std::cos(i * w);
            const double s = std::sin(i * w);
            m_xc += x * c;
            m_xs += x * s;
            m_cc += c * c;
            m_ss += s * s;
            m_cs += c * s;
        }
    }

    // sin(i w + psi) = cos(psi) sin(i w) + sin(psi) cos(i w).
    double explained(double psi) const
    {
        const double a = std::cos(psi);
        const double b = std::sin(psi);
        const double inner = a * m_xs + b * m_xc;
        // Besides dealing with the upside-down cycle this guards the division: with an inner
        // product above 0 the sine cannot be 0 on every day, so the divisor is positive.
        if (inner <= 0)
            return 0;
        return inner * inner / (a * a * m_ss + b * b * m_cc + 2 * a * b * m_cs);
    }

    // The sign tells whether the sine of phase psi moves with the series (above 0) or against it.
    double inner(double psi) const { return std::cos(psi) * m_xs + std::sin(psi) * m_xc; }

    // The phase that explains most, found by trying the whole circle in small steps.
    double bestPhase() const
    {
        // 200000 steps over a turn are about 0.00003 apart, well inside the 1e-4 that the phase
        // test allows for this search.
        constexpr int steps = 200000;
        double best = -TwoPi / 2;
        for (int k = 0; k < steps; ++k) {
            const double psi = -TwoPi / 2 + TwoPi * k / steps;
            // A strict gain is needed to replace the best, so the first of equal phases is kept. A
            // series that no phase explains leaves the start value, minus pi.
            if (explained(psi) > explained(best))
                best = psi;
        }
        return best;
    }

private:
    // The zeros matter, as the constructor just adds to these sums. In the names x is the series,
    // and c and s are the cosine and sine of the day's angle.
    double m_xc = 0, m_xs = 0, m_cc = 0, m_ss = 0, m_cs = 0;
};

// The distance to `phase` of the nearest phase any whole-number Shift gives.
double bestShiftDistance(double phase)
{
    // Shift 0 draws phase 0 and opens the search, which also keeps 0 out of the division. Any
    // other Shift s draws the phase 2pi / s, so the choices are dense near 0 and sparse near half
    // a turn: 2 gives 3.14, 3 gives 2.09 and 4 gives 1.57. The loop covers the signed 16-bit
    // range.
    double best = circleDistance(0, phase);
    for (int s = -32768; s <= 32767; ++s)
        if (s != 0)
            best = std::min(best, circleDistance(TwoPi / s, phase));
    return best;
}

// The program's defaults for the settings the analysis reads.
void defaultSettings(ProgramState& state)
{
    state.ChartType = DefaultChartType;
    state.DataSource = DefaultDataSource;
    state.MovingAverageIndex = DefaultMovingAverageIndex;
    state.CurrencyFormat = DefaultCurrencyFormat;
}

// The main window's road: the refresh after opening the file, Automate with `count` cycles and
// the refresh after it; then the correlation the Correlation command shows.
std::optional<double> correlationAfterAutomate(ProgramState& state, int count,
                                               TablePanel& parameters)
{
    RecordingSurface pic1(9000, 1500), pic2(9000, 1500), pic3(9000, 1500), pic4(9000, 1500);
    // Both refreshes and Automate work on this one series, and the correlation is taken from what
    // the second refresh left. Automate puts its rows in the panel and a refresh turns them into
    // cycles, so without the second one the correlation would not see the fit.
    auto last = std::make_unique<ChartSeries>();
    ShowMessages(RefreshMainPanels(state, *last, parameters, pic1, pic2, pic3, pic4));
    ShowMessages(AutomateMainPanels(state, *last, parameters, count, pic1));
    ShowMessages(RefreshMainPanels(state, *last, parameters, pic1, pic2, pic3, pic4));
    return correlationCoefficient(*last);
}

// The row the fit must write for a fit of `series`: its Period, and the Shift of the phase that
// explains the series best at that period.
Row expectedRow(const char* weight, const FitResult& fit,
                const std::array<double, MaxQuotes + 1>& series, int n)
{
    int period = 0;
    EXPECT_EQ(cyclePeriod(fit, period), FitFailure::None);
    // The phase is searched at the rounded period, since that is the sine the panel draws; the
    // best phase at fit.Omega can be quite different. cyclePeriod and shiftForPhase are the
    // program's own, while the search between them does not depend on the fitting code.
    const int shift = shiftForPhase(PanelCycleFit(series, n, TwoPi / period).bestPhase());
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
    // The two ends must come out exactly, not merely within the 1e-9 of the table.
    EXPECT_EQ(ArcCos(1), 0);
    EXPECT_EQ(ArcCos(-1), Pi);
    // No angle has a cosine outside -1 to 1, and even a hair beyond the end gives NaN, not the
    // angle of the nearest end.
    EXPECT_TRUE(std::isnan(ArcCos(1.5)));
    EXPECT_TRUE(std::isnan(ArcCos(-1.000001)));
}

TEST(FitOneCycle, FindsTheFrequencyAndPhaseOfASingleWave)
{
    ScriptedDialogs dialogs;
    auto state = stateWithAverage(200, exampleWave);
    TablePanel panel;
    const auto fitted = std::make_unique<FittedCycles>(AutomateCycles(*state, *state.average, 1));
    ShowMessages(ShowFittedCycles(panel, *fitted));

    // FitSeries holds the moving average less its mean.
    for (std::size_t i = 1; i <= 200; ++i)
        ASSERT_NEAR(fitted->FitSeries[i], exampleWave(static_cast<int>(i)) - 100, 1e-9) << i;

    // After a run of one cycle FitSeries is still the series that cycle was fitted to, so fitting
    // it again here repeats the run's own calculation.
    const FitResult fit = FitOneCycle(fitted->FitSeries, 200);
    EXPECT_NEAR(fit.Omega, 0.3141592653589, 1e-12);
    // 10 sin(wi + 0.3) equals 10 sin(0.3) cos(wi) + 10 cos(0.3) sin(wi), which gives the
    // coefficients 2.9552 and 9.5534.
    EXPECT_NEAR(fit.CosCoef, 2.9552, 1e-4);
    EXPECT_NEAR(fit.SinCoef, 9.5534, 1e-4);
    // Phase is the angle of the cosine form, atan(9.5534 / 2.9552) = pi/2 - 0.3 = 1.2708, and not
    // the 0.3 of the sine that the panel draws.
    EXPECT_NEAR(fit.Phase, 1.2708, 1e-4);
    FitResult checked;
    // The checked form adds a reason to the result; the phase itself has to agree exactly with
    // that of the plain form.
    EXPECT_EQ(fitOneCycleChecked(fitted->FitSeries, 200, checked), FitFailure::None);
    EXPECT_EQ(checked.Phase, fit.Phase);
}

TEST(FitOneCycle, LeavesWhatItCannotComputeWithoutAValue)
{
    // Days 1 to 4 will hold 1, 4, 9 and 16. The zeros after them lie beyond the count of 4 passed
    // below.
    std::array<double, MaxQuotes + 1> series{};
    for (std::size_t i = 1; i <= 4; ++i)
        series[i] = static_cast<double>(i * i);
    FitResult fit;
    // Four days are one short of the five a fit needs. The checked form names the reason, while
    // the plain one shows it by NaN alone.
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

    // A count beyond the array or below 0 throws, unlike a short series, which gives NaN.
    EXPECT_THROW(FitOneCycle(series, MaxQuotes + 1), RuntimeError);
    EXPECT_THROW(FitOneCycle(series, -1), RuntimeError);
}

TEST(CyclePeriod, RoundsTheQuotientHalvesToEven)
{
    // A divisor for which 2pi / divisor is exactly q.
    const auto divisorGiving = [](double q) {
        // TwoPi / q rounded to a double need not divide back to exactly q. The loop steps to
        // neighbouring doubles, up when the quotient is too large and down when it is too small,
        // for at most 64 steps. Exactness matters because a quotient a hair off 20.5 would be
        // rounded by its error and not by the rule for halves.
        double d = TwoPi / q;
        for (int step = 0; step < 64 && TwoPi / d != q; ++step)
            d = std::nextafter(d, TwoPi / d > q ? 1e9 : 0.0);
        EXPECT_EQ(TwoPi / d, q) << "no divisor gives exactly " << q;
        return d;
    };
    struct Case {
        const char* name;
        double omega;
        FitFailure failure;
        int period;
    };
    // Halves go to the even neighbour: 20.5 to 20, 19.5 to 20, 22.5 to 22. By the same rule
    // 32767.5 becomes 32768, one more than a signed 16-bit number holds. Dividing by a frequency
    // of 0 gives no finite quotient, which is reported as not a number.
    const Case cases[] = {
        {"a twentieth of a turn a day is a period of 20", TwoPi / 20, FitFailure::None, 20},
        {"20.5 goes down to the even 20", divisorGiving(20.5), FitFailure::None, 20},
        // (No double divides 2pi into exactly 21.5; 19.5 and 22.5 show the same rule.)
        {"19.5 goes up to the even 20", divisorGiving(19.5), FitFailure::None, 20},
        {"22.5 goes down to the even 22", divisorGiving(22.5), FitFailure::None, 22},
        {"the longest period that still fits in 16 bits", divisorGiving(32767), FitFailure::None,
         32767},
        {"a period rounding to 32768 is out of range", divisorGiving(32767.5),
         FitFailure::PeriodOutOfRange, 0},
        {"a frequency of 0 has no period", 0, FitFailure::NotANumber, 0},
        {"a NaN frequency has no period", std::numeric_limits<double>::quiet_NaN(),
         FitFailure::NotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 0, the value that the failing cases expect to find afterwards.
        int period = 0;
        // The frequency is what differs between the cases; the other three values are the same
        // fillers in each.
        EXPECT_EQ(cyclePeriod({c.omega, 1.2, 1, 1}, period), c.failure);
        EXPECT_EQ(period, c.period);
    }
}

TEST(AutomateCycles, OneCycleWritesTheFittedRowAndTheRefreshMakesItsWeight100)
{
    // Takes the place of the message boxes during the test, so that boxes() shows whether a
    // warning came up.
    ScriptedDialogs dialogs;
    auto state = stateWithAverage(200, exampleWave);
    TablePanel panel;
    ShowMessages(ShowFittedCycles(panel, AutomateCycles(*state, *state.average, 1)));

    EXPECT_TRUE(dialogs.boxes().empty());
    // Phase 0.3: 2pi / 21 = 0.2992 is the nearest phase the panel can draw.
    EXPECT_EQ(panelRow(panel, 1), (Row{"50", "20", "21", "0"}));
    for (int k = 2; k <= MaxCycles; ++k)
        EXPECT_EQ(panelRow(panel, k), (Row{"0", "0", "0", "0"})) << "row " << k;
    // The panel is the master copy: the table waits for the refresh.
    expectCycleTableCleared(*state);

    // The refresh scales the weights to a sum of 100, so a lone 50 becomes 100, and it writes the
    // result back to the panel as well as to the table.
    ApplyParameterPanel(*state, panel);
    EXPECT_EQ(panelRow(panel, 1), (Row{"100", "20", "21", "0"}));
    EXPECT_EQ(state->Cycles[1].Weight, 100);
    EXPECT_EQ(state->Cycles[1].Period, 20);
    EXPECT_EQ(state->Cycles[1].Shift, 21);
    EXPECT_EQ(state->Cycles[1].Decay, 0);
    EXPECT_EQ(state->Cycles[2].Weight, 0);
}

TEST(AutomateCycles, EachFurtherCycleIsFittedAfterRemovingTheLeastSquaresCurve)
{
    // The expected rows, fitted step by step from the mean-removed series.
    auto reference = stateWithAverage(500, threeWaves);
    double sum = 0;
    for (std::size_t i = 1; i <= 500; ++i)
        sum += (*reference.average)[i];
    // The mean is taken off in the same way as in the fitting, since FitSeries is compared below
    // to within a few units in the last place.
    std::array<double, MaxQuotes + 1> series{};
    for (std::size_t i = 1; i <= 500; ++i)
        series[i] = (*reference.average)[i] - sum / 500;
    const FitResult first = FitOneCycle(series, 500);
    // Each curve is taken out of the very series its fit was made from, and the next fit works on
    // what is left.
    const auto afterFirst = withoutCurve(series, 500, first);
    const FitResult second = FitOneCycle(afterFirst, 500);
    const auto afterSecond = withoutCurve(afterFirst, 500, second);
    const FitResult third = FitOneCycle(afterSecond, 500);
    // The weights go by position, 50, 34 and 16, whatever the amplitudes are. Period and Shift
    // come from the series that the row was fitted to.
    const std::vector<Row> expected = {expectedRow("50", first, series, 500),
                                       expectedRow("34", second, afterFirst, 500),
                                       expectedRow("16", third, afterSecond, 500)};

    struct Case {
        const char* name;
        int count;
        const std::array<double, MaxQuotes + 1>* fitSeries; // FitSeries left at the end
        std::vector<std::string> weightsAfterRefresh;
    };
    // After k cycles k - 1 curves have been removed, because the last one is not taken out. The
    // refresh turns 50 and 34 into 50 / 84 = 59.52 and 34 / 84 = 40.48 percent, shown as 60 and
    // 40, while 50, 34 and 16 already add up to 100.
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
        const auto fitted =
            std::make_unique<FittedCycles>(AutomateCycles(*state, *state.average, c.count));
        ShowMessages(ShowFittedCycles(panel, *fitted));
        EXPECT_TRUE(dialogs.boxes().empty());
        for (int k = 1; k <= c.count; ++k)
            EXPECT_EQ(panelRow(panel, k), expected[static_cast<std::size_t>(k - 1)]) << "row " << k;
        // ASSERT ends the test at the first differing day, where EXPECT could repeat the failure
        // up to 500 times.
        for (std::size_t i = 1; i <= 500; ++i)
            ASSERT_DOUBLE_EQ(fitted->FitSeries[i], (*c.fitSeries)[i]) << "day " << i;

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
        // An old model in the table and 77 throughout the panel: neither may show through, above
        // all not in the rows that the new fit leaves unused.
        for (std::size_t k = 1; k <= MaxCycles; ++k) {
            state->Cycles[k] = {30, 17, 3, 2};
        }
        TablePanel panel;
        fillPanel(panel, "77");
        ShowMessages(ShowFittedCycles(panel, AutomateCycles(*state, *state.average, count)));

        EXPECT_TRUE(dialogs.boxes().empty());
        for (int k = 1; k <= count; ++k)
            EXPECT_EQ(panel.cell(Decay, k), "0") << "row " << k;
        for (int k = count + 1; k <= MaxCycles; ++k)
            EXPECT_EQ(panelRow(panel, k), (Row{"0", "0", "0", "0"})) << "row " << k;
        // The table is emptied although the panel now holds fitted rows; those reach it at the
        // next refresh.
        expectCycleTableCleared(*state);
    }
}

TEST(AutomateCycles, WithoutQuotesOrWithAnImpossibleQuoteCountNothingChanges)
{
    ScriptedDialogs dialogs;
    // An empty working range is an ordinary state and passes quietly, whereas a count above
    // MaxQuotes or below 0 cannot be valid and throws.
    for (const int numQuotes : {0, MaxQuotes + 1, -1}) {
        SCOPED_TRACE("NumQuotes " + std::to_string(numQuotes));
        auto state = stateWithAverage(200, exampleWave);
        // Set after the average is filled, so that the filling itself runs over 200 days in each
        // case.
        state->NumQuotes = numQuotes;
        state->Cycles[1] = {30, 17, 3, 2};
        TablePanel panel;
        fillPanel(panel, "77");
        // A default result has a FitSeries of zeros, and the check below expects it so on both
        // paths: the throwing call assigns nothing, and without quotes nothing is fitted.
        auto fitted = std::make_unique<FittedCycles>();
        if (numQuotes == 0) {
            *fitted = AutomateCycles(*state, *state.average, 2);
            ShowMessages(ShowFittedCycles(panel, *fitted));
        } else {
            EXPECT_THROW(AutomateCycles(*state, *state.average, 2), RuntimeError);
        }
        // The old panel and table survive here, unlike after a failed fit, which sets the unused
        // rows to 0.
        EXPECT_EQ(panelRow(panel, 1), (Row{"77", "77", "77", "77"}));
        EXPECT_EQ(state->Cycles[1].Weight, 30);
        EXPECT_EQ(fitted->FitSeries[1], 0);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST(AutomateCycles, AFitThatCannotBeCompletedStopsWithOneWarningAndKeepsEarlierRows)
{
    // Six days with the mean 55 / 6. A first cycle of period 3 can be fitted to them, but what
    // remains has no usable turning points, so this failure is met at cycle 2. The lambda below
    // holds a reference, so the vector has to outlive the cases.
    const std::vector<double> shortSwings = {12, 2, 17, 11, 0, 13};
    struct Case {
        const char* name;
        int n;
        std::function<double(int)> value;
        int count;
        std::string message;
        std::vector<Row> kept;
    };
    // The mean of 37 values of 123.45 can be off in the last bits, so the test for flatness has to
    // allow for rounding and cannot ask for exact zeros. The same goes for the pure wave, whose
    // remainder after cycle 1 is rounding noise. The long wave has a period of 40000 days, above
    // the limit of 32767, and 200 days show just 1/200 of its turn.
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
         {{"50", "20", "21", "0"}}},
        {"a residual without usable turning points stops at cycle 2",
         6,
         [&shortSwings](int i) { return 100 + shortSwings[static_cast<std::size_t>(i - 1)]; },
         3,
         "Cycle 2 could not be fitted: the series has no usable turning points.",
         {{"50", "3", "8", "0"}}},
    };
    // Catches a nan, an inf or a fraction that has reached a cell as text.
    const std::regex wholeNumber("-?[0-9]+");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        auto state = stateWithAverage(c.n, c.value);
        TablePanel panel;
        fillPanel(panel, "77");
        ShowMessages(ShowFittedCycles(panel, AutomateCycles(*state, *state.average, c.count)));

        // One box even where three cycles were asked for: the first failure ends the fitting, so
        // the later cycles add no warnings of their own.
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, c.message);
        EXPECT_EQ(dialogs.boxes()[0].title, "Ondara");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);

        for (std::size_t k = 1; k <= c.kept.size(); ++k)
            EXPECT_EQ(panelRow(panel, static_cast<int>(k)), c.kept[k - 1]) << "row " << k;
        // The rows from the failed cycle on are set to 0, and no 77 of the old panel remains.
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
        // A single kept row of weight 50 is scaled to 100. With no kept row the weights sum to 0,
        // and the refresh has to leave 0 there, as that sum cannot serve as a divisor.
        EXPECT_EQ(state->Cycles[1].Weight, c.kept.empty() ? 0 : 100);
    }
}

TEST(FitFailureMessage, NamesTheCycleThatCouldNotBeFitted)
{
    // Flat is worded by position: for cycle 1 the moving average is the same on every day, for a
    // later one nothing is left after the cycles before it. The three failures that follow do not
    // arise in the series of the test above, so their texts are checked directly.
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

TEST(AutomateCycles, ThePanelDrawsEachCycleAsCloseToItsFittedSineAsAWholeShiftAllows)
{
    // Each row is fitted to the moving average less its mean and less the least-squares curves
    // of the rows before it. The panel draws it as sin(d * 2pi / Period + 2pi / Shift) with its
    // whole-number Period; of all the phases that sine could have, one explains the series best
    // (found here by trying the whole circle), and no whole-number Shift may come nearer to it
    // than the one written, give or take the tolerance with which a small Shift is preferred.
    struct Case {
        const char* name;
        int n;
        std::function<double(int)> average;
        int count;
        std::vector<Row> rows; // what the panel must show; empty: only the phase is checked
    };
    // The period drawn is whole, so its sine drifts against a 20.4-day wave, and the best phase is
    // the one that agrees mid-range. At day 250 the drift is 2pi * (250 / 20.4 - 250 / 20) =
    // -1.54, so phase 2.3 becomes 0.76, nearest to 2pi / 8 = 0.79, and -0.7 becomes -2.24, nearest
    // to 2pi / -3 = -2.09. For the waves a hair from phase 0 the tolerance prefers Shift 0 to one
    // in the thousands.
    const Case cases[] = {
        {"the wave of phase 0.3 is drawn with Shift 21, whose phase 0.299 is the nearest",
         200,
         exampleWave,
         1,
         {{"50", "20", "21", "0"}}},
        {"a 20.4-day wave of phase 2.3 over 500 days, drawn with the period 20",
         500,
         wavesAround100({{20.4, 10, 2.3}}),
         1,
         {{"50", "20", "8", "0"}}},
        {"a 20.4-day wave of phase -0.7 over 500 days, drawn with the period 20",
         500,
         wavesAround100({{20.4, 10, -0.7}}),
         1,
         {{"50", "20", "-3", "0"}}},
        {"a wave rising through 0 at day 0", 500, wavesAround100({{20.4, 10, 0}}), 1, {}},
        {"a wave a hair past phase 0",
         310,
         wavesAround100({{31, 10, 0.002}}),
         1,
         {{"50", "31", "0", "0"}}},
        {"a wave a hair before phase 0",
         310,
         wavesAround100({{31, 10, -0.003}}),
         1,
         {{"50", "31", "0", "0"}}},
        {"an almost pure cosine is a quarter turn ahead",
         200,
         [](int i) {
             // A cosine is a sine a quarter turn ahead, and 2pi / 4 is just that phase, hence
             // Shift 4. The small sine part moves it by about 0.00001.
             return 100 + 10 * std::cos(TwoPi * i / 20) + 1e-4 * std::sin(TwoPi * i / 20);
         },
         1,
         {{"50", "20", "4", "0"}}},
        {"a wave in the first quadrant", 450, wavesAround100({{33.3, 8, 0.8}}), 1, {}},
        {"a wave in the second quadrant", 450, wavesAround100({{47.6, 8, 2.0}}), 1, {}},
        {"a wave in the third quadrant", 450, wavesAround100({{26.7, 8, -2.5}}), 1, {}},
        {"a wave in the fourth quadrant", 450, wavesAround100({{18.2, 8, -1.1}}), 1, {}},
        {"a wave upside down", 250, wavesAround100({{25, 8, Pi}}), 1, {{"50", "25", "2", "0"}}},
        {"a wave just short of half a turn", 400, wavesAround100({{23.5, 8, 3.13}}), 1, {}},
        {"a wave just past minus half a turn", 400, wavesAround100({{23.5, 8, -3.13}}), 1, {}},
        {"a long wave over a short range", 150, wavesAround100({{120.7, 10, 1.9}}), 1, {}},
        {"prices that alternate day by day rise on the even days",
         60,
         [](int i) { return 100 + 5 * std::cos(Pi * i); },
         1,
         {{"50", "2", "4", "0"}}},
        {"two waves of uneven periods",
         500,
         wavesAround100({{40.3, 10, 1.0}, {15.6, 5, -2.0}}),
         2,
         {}},
        {"three waves of uneven periods on a rising trend",
         500,
         wavesAround100({{40.3, 10, 2.6}, {15.6, 5, -0.4}, {7.2, 2, 1.7}}, 0.05),
         3,
         {}},
        {"three waves in noise",
         480,
         wavesAround100({{27.5, 6, -1.6}, {61.2, 9, 2.9}, {11.4, 3, 0.4}}, 0, 1.5, 7),
         3,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        auto state = stateWithAverage(c.n, c.average);
        TablePanel panel;
        ShowMessages(ShowFittedCycles(panel, AutomateCycles(*state, *state.average, c.count)));
        EXPECT_TRUE(dialogs.boxes().empty());
        for (std::size_t k = 1; k <= c.rows.size(); ++k)
            EXPECT_EQ(panelRow(panel, static_cast<int>(k)), c.rows[k - 1]) << "row " << k;

        // The series each row was fitted to, as the fitting forms it.
        std::array<double, MaxQuotes + 1> series{};
        // The average is called again for the same days below, which gives the same values because
        // wavesAround100 keeps its noise in a table.
        double sum = 0;
        for (int i = 1; i <= c.n; ++i)
            sum += c.average(i);
        for (int i = 1; i <= c.n; ++i)
            series[static_cast<std::size_t>(i)] = c.average(i) - sum / c.n;
        // Row k is checked against the series as it stood before the row's own curve was removed;
        // the end of the loop then prepares the series for the next row.
        for (int k = 1; k <= c.count; ++k) {
            SCOPED_TRACE("row " + std::to_string(k));
            const int period = std::stoi(panel.cell(Period, k));
            const int shift = std::stoi(panel.cell(Shift, k));
            // Guards the division by the period that follows.
            ASSERT_NE(period, 0);
            const PanelCycleFit fit(series, c.n, TwoPi / period);
            // The sine drawn is never upside down against its series.
            EXPECT_GT(fit.inner(shiftPhase(shift)), 0);
            // At a period of two days every phase draws the same alternation, only its size
            // differs; the full size is a quarter turn (checked in the row above).
            if (period != 2) {
                const double best = fit.bestPhase();
                // The written Shift may lie no further from the best phase than the nearest whole
                // Shift does, plus ShiftTolerance, plus 1e-4 for the steps of the search.
                EXPECT_LE(circleDistance(shiftPhase(shift), best),
                          bestShiftDistance(best) + ShiftTolerance + 1e-4)
                    << "Shift " << shift << " for the best phase " << best;
            }
            // Removes the curve at the fitted Omega and not the rounded cycle of the panel. With
            // the latter, the rows after this one would be checked against series they were not
            // fitted to.
            series = withoutCurve(series, c.n, FitOneCycle(series, c.n));
        }
    }
}

TEST(AutomateCycles, OneFittedCycleNeverCorrelatesNegativelyWithItsMovingAverage)
{
    // Through the main window's road (refresh, Automate One Cycle, refresh, Correlation) on every
    // sample quote file, on one of them from a later start, and on many made-up markets.
    struct Sample {
        std::string file;
        std::string from; // the start of the working range; empty: the whole file
    };
    std::vector<Sample> samples;
    for (const char* file : {"CornDec02.Txt", "CrudeOil.Txt", "Gold.Txt", "SP500.Txt"})
        samples.push_back({file, ""});
    samples.push_back({"Gold.Txt", "04/01/02"});
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file + " from " + sample.from);
        ScriptedDialogs dialogs;
        auto state = std::make_unique<ProgramState>();
        defaultSettings(*state);
        state->DataPath = std::string(ONDARA_SHIPPED_DATA) + "/";
        state->QuoteFileName = sample.file;
        // A return of 0 ends the test here, since without quotes there would be nothing to fit.
        ASSERT_NE(Shown(ReadQuoteFile(*state)), 0);
        if (!sample.from.empty()) {
            // The fields are filled from the present range and just the start is replaced, so the
            // end stays where it was.
            QuoteRangeFields fields = workingRangeFields(*state);
            fields.StartText = sample.from;
            AdjustQuoteDateRange(*state, fields);
            // Makes sure that the start took effect: had the range stayed whole, this sample would
            // merely repeat the one without a start.
            ASSERT_LT(state->NumQuotes, state->TotalQuotes);
        }
        TablePanel panel;
        const std::optional<double> r = correlationAfterAutomate(*state, 1, panel);
        ASSERT_TRUE(r.has_value());
        EXPECT_GT(*r, 0) << "Period " << panel.cell(Period, 1) << ", Shift "
                         << panel.cell(Shift, 1);
    }

    // Markets of one to three waves of random periods and phases in random noise.
    std::mt19937 generator(20240518);
    std::uniform_real_distribution<double> unit(0, 1);
    int tried = 0;
    for (int market = 0; market < 150; ++market) {
        // From 60 days to just under 500.
        const int n = 60 + static_cast<int>(unit(generator) * 440);
        const int waveCount = 1 + market % 3;
        std::vector<Wave> parts;
        // Periods run from 5 days to a third of the range, so three full waves fit in it: with 60
        // days the longest is 20. Amplitudes lie between 2 and 12, phases within half a turn of 0.
        // Draws inside braces are made from left to right, so their order is fixed and a run can
        // be repeated.
        for (int w = 0; w < waveCount; ++w)
            parts.push_back({5 + unit(generator) * (n / 3.0 - 5), 2 + 10 * unit(generator),
                             TwoPi * (unit(generator) - 0.5)});
        const double noise = 3 * unit(generator);
        const double trend = 0.1 * (unit(generator) - 0.5);
        // The market's number seeds its noise, so a market's noise takes no draws from the shared
        // generator.
        const auto close = wavesAround100(parts, trend, noise, static_cast<unsigned>(market));
        std::vector<PriceDay> days;
        for (int i = 1; i <= n; ++i) {
            // The noisy price is read once and serves for the four values of the day, the second
            // one above it and the third one below.
            const double price = close(i);
            days.push_back({price, price + 1, price - 1, price});
        }
        SCOPED_TRACE("market " + std::to_string(market) + " of " + std::to_string(n) + " days");
        ScriptedDialogs dialogs;
        auto state = std::make_unique<ProgramState>();
        defaultSettings(*state);
        state->QuoteFileName = "TEST.Txt";
        // The same date text goes to each day, which does no harm here because the fitting works
        // on day numbers.
        loadPriceDays(*state, days, [](std::size_t) { return std::string("01/02/02"); });
        TablePanel panel;
        const std::optional<double> r = correlationAfterAutomate(*state, 1, panel);
        if (!dialogs.boxes().empty())
            continue; // no cycle could be fitted: there is nothing to correlate
        ++tried;
        ASSERT_TRUE(r.has_value());
        EXPECT_GT(*r, 0) << "Period " << panel.cell(Period, 1) << ", Shift "
                         << panel.cell(Shift, 1);
    }
    // A skipped market is no failure, so this bound keeps the skips rare: at least 141 of the 150
    // have to be correlated, or the loop would prove little.
    EXPECT_GT(tried, 140);
}

// The quick arithmetic is the rule to within rounding: on every prefix of a real market, of
// noise and of clean waves, and on the series where a fit cannot be completed, it fits the rows
// the exact arithmetic fits, stops where that stops and for the same reason, and leaves the same
// series to within 1e-11 of its size.
TEST(FitCycles, TheQuickArithmeticFitsTheRowsOfTheExactOne)
{
    // Day 1 goes to index 0: the function counts from 1, the vector from 0.
    const auto wave = [](int n, const std::function<double(int)>& value) {
        std::vector<double> closes;
        for (int i = 1; i <= n; ++i)
            closes.push_back(value(i));
        return closes;
    };
    // The first close already holds one step away from 500. With a fixed seed the same library
    // gives the same walk on each run.
    const auto walk = [](int n, unsigned seed) {
        std::mt19937_64 generator(seed);
        std::normal_distribution<double> step(0, 1);
        std::vector<double> closes;
        double close = 500;
        for (int i = 0; i < n; ++i)
            closes.push_back(close += step(generator));
        return closes;
    };
    std::vector<double> sample;
    // The loop can run over the Quotes of a returned temporary because plain member access keeps
    // the whole object alive. Putting a function call into that chain could end its life before
    // the first pass.
    for (const QuoteRecord& quote :
         ReadQuoteHistory(std::string(ONDARA_SHIPPED_DATA) + "/SP500.Txt", "").Value.Quotes)
        sample.push_back(quote.Close);
    // A file that could not be read would leave the sample empty and its comparisons undone
    // without a failure.
    ASSERT_GE(sample.size(), 500u);

    struct Case {
        const char* name;
        std::vector<double> closes;
        int length; // of the moving average
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The 60-day series at the end bring in fits that cannot be completed, so the stopping points
    // and reasons are compared as well. Steady growth reaches 1.5^60, about 4e10, and shows why
    // the tolerance has to grow with the series. Prefixes of the last one are a plain line up to
    // day 29 and contain the NaN from day 30 on.
    const std::vector<Case> cases = {
        {"the shipped sample", sample, 3},
        {"the shipped sample, averaged over 9 days", sample, 9},
        {"a random walk", walk(900, 1), 5},
        {"another random walk", walk(700, 2), 1},
        {"three waves and a trend", wave(600, threeWaves), 5},
        {"a 20-day cycle in noise", wave(600, [](int i) {
             return 100 + 5 * std::sin(TwoPi * i / 20) + std::sin(i * 12.9898) * 2;
         }), 3},
        {"a straight line", wave(60, [](int i) { return 10 + 0.5 * i; }), 1},
        {"a flat market", wave(60, [](int) { return 42.0; }), 1},
        {"an alternation", wave(60, [](int i) { return i % 2 == 0 ? 11.0 : 9.0; }), 1},
        {"steady growth", wave(60, [](int i) { return std::pow(1.5, i); }), 1},
        {"a value that is not a number", wave(60, [&](int i) { return i == 30 ? nan : 1.0 * i; }),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> average = centredMovingAverage(c.closes, c.length);
        int compared = 0;
        // Starts with a single day, so that ranges below the minimum of five are compared too.
        for (std::size_t t = 1; t <= average.size(); ++t) {
            // A view of the first t days; the average itself is not copied and has to stay
            // unchanged while the view is in use.
            const std::span<const double> prefix(average.data(), t);
            double size = 0;
            // max keeps size when the value is NaN, because a comparison with NaN is false, so the
            // tolerance below remains a number.
            for (const double value : prefix)
                size = std::max(size, std::abs(value));
            for (int count = 1; count <= 3; ++count) {
                const CycleFit exact = fitCycles(prefix, count, Arithmetic::Exact);
                const CycleFit quick = fitCycles(prefix, count, Arithmetic::Quick);
                // The number of fitted rows has to agree first, as exact.Count bounds the loop
                // over both sets of rows.
                ASSERT_EQ(quick.Count, exact.Count) << t << " days, " << count << " cycles";
                ASSERT_EQ(quick.Failure, exact.Failure) << t << " days, " << count << " cycles";
                ASSERT_EQ(quick.FailedCycle, exact.FailedCycle) << t << " days";
                for (int k = 1; k <= exact.Count; ++k) {
                    const FittedRow& e = exact.Rows[static_cast<std::size_t>(k)];
                    const FittedRow& q = quick.Rows[static_cast<std::size_t>(k)];
                    // The row has to be equal and not merely close: a quick value that falls on
                    // the other side of a rounding limit shows up here.
                    ASSERT_EQ((std::array{q.Weight, q.Period, q.Shift}),
                              (std::array{e.Weight, e.Period, e.Shift}))
                        << t << " days, row " << k << " of " << count;
                }
                ASSERT_EQ(quick.FitSeries.size(), exact.FitSeries.size());
                for (std::size_t i = 1; i < exact.FitSeries.size(); ++i) {
                    // A NaN fails any comparison, even with another NaN, so such days are passed
                    // over.
                    if (!std::isfinite(exact.FitSeries[i]))
                        continue;
                    // The bound goes by the largest value of the prefix: for prices near 500 it is
                    // 500 * 1e-11 = 5e-9.
                    ASSERT_NEAR(quick.FitSeries[i], exact.FitSeries[i], 1e-11 * size)
                        << t << " days, day " << i;
                }
                ++compared;
            }
        }
        // Each prefix is compared for one, two and three cycles, hence three times the number of
        // days in the average.
        EXPECT_EQ(compared, 3 * static_cast<int>(average.size()));
    }
}
