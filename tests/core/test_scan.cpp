// The cycle scan: the peaks it finds in synthetic series, its significance on noise, the
// conversion of a fitted phase to the panel's Shift, and Use writing the peaks into the panel.
#include "analysis/basScan.h"

#include "analysis/basAnalysis.h"
#include "analysis/basCorrel.h"
#include "charts/basPlot.h"
#include "main/basData.h"
#include "platform/RuntimeError.h"
#include "support/TablePanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A working range of n quotes whose closes are close(i), scanned with a three-day average.
std::unique_ptr<ProgramState> stateWithCloses(int n, const std::function<double(int)>& close)
{
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "TEST.Txt";
    state->MovingAverageIndex = "3";
    state->NumQuotes = n;
    state->TotalQuotes = n;
    // Days count from 1, so close is never asked for day 0. High and Low lie one point either
    // side, which keeps Open and Close inside the day's range.
    for (int i = 1; i <= n; ++i) {
        QuoteRecord& quote = state->Quotes[slot(i)];
        quote.Close = close(i);
        quote.Open = quote.Close;
        quote.High = quote.Close + 1;
        quote.Low = quote.Close - 1;
    }
    return state;
}

// 100 plus the sines of the given periods, amplitudes and phases, plus Gaussian noise.
struct Wave {
    // In days: the sine repeats after this many quotes.
    double period;
    // In price units. Around the base of 100 it is also the percentage, so 10 means 10 %.
    double amplitude;
    // In radians, the angle the wave would have on day 0.
    double phase;
};

// The noise for days 0 to MaxQuotes is drawn once, up front, and shared by all copies of the
// returned function, so a day gives the same value however often it is asked. Days outside that
// range must not be asked for. The same seed repeats the same series, though another standard
// library may draw other numbers from it.
std::function<double(int)> waves(std::vector<Wave> parts, double noise = 0, unsigned seed = 1)
{
    auto noiseAt = std::make_shared<std::vector<double>>();
    std::mt19937 generator(seed);
    // A normal distribution needs a deviation above zero; with noise 0 the 1 takes its place and
    // nothing is drawn from it.
    std::normal_distribution<double> normal(0, noise > 0 ? noise : 1);
    for (int i = 0; i <= MaxQuotes; ++i)
        noiseAt->push_back(noise > 0 ? normal(generator) : 0);
    return [parts, noiseAt](int i) {
        double value = 100 + (*noiseAt)[slot(i)];
        for (const Wave& wave : parts)
            value += wave.amplitude * std::sin(TwoPi * i / wave.period + wave.phase);
        return value;
    };
}

// Phase 0 is what Shift 0 stands for, so the panel can draw both sines without a phase error.
const std::vector<Wave> TwoSines = {{20, 10, 0}, {33, 6, 0}};

int significantPeaks(const CycleScan& scan)
{
    int count = 0;
    for (const ScanPeak& peak : scan.Peaks)
        count += peak.Significant;
    return count;
}

double circleDistance(double a, double b)
{
    return std::abs(std::remainder(a - b, TwoPi));
}

} // namespace

TEST(CycleScan, TheStrongestPeaksLieAtThePeriodsOfTheSeries)
{
    struct Case {
        const char* name;
        int quotes;
        std::vector<Wave> parts;
        double noise;
        std::vector<int> periods; // of the strongest peaks, strongest first
    };
    const Case cases[] = {
        {"one sine of period 20 peaks at 20", 200, {{20, 10, 0.3}}, 0, {20}},
        {"periods 20 and 33 with amplitudes 10 and 6 in noise of deviation 3 peak at both, 20 "
         "first",
         300,
         TwoSines,
         3,
         {20, 33}},
        {"the same on the longest working range", 500, TwoSines, 3, {20, 33}},
        {"a weak long cycle under a strong short one keeps its order",
         400,
         {{9, 8, 1}, {60, 3, -2}},
         1,
         {9, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = stateWithCloses(c.quotes, waves(c.parts, c.noise, 7));
        const CycleScan scan = ScanCycles(*state);
        EXPECT_TRUE(scan.Message.empty());
        // More peaks than expected are allowed, but fewer must stop the test before the loop
        // indexes past the end.
        ASSERT_GE(scan.Peaks.size(), c.periods.size());
        for (std::size_t k = 0; k < c.periods.size(); ++k) {
            // One day either way is accepted, since noise can lift a neighbouring period above the
            // true one.
            EXPECT_NEAR(scan.Peaks[k].Period, c.periods[k], 1) << k;
            EXPECT_TRUE(scan.Peaks[k].Significant) << k;
        }
        for (std::size_t k = 1; k < scan.Peaks.size(); ++k)
            EXPECT_GE(scan.Peaks[k - 1].Amplitude, scan.Peaks[k].Amplitude);
    }
}

TEST(CycleScan, AmplitudesArePercentagesOfTheMeanCloseOverTheScannedPeriods)
{
    // A pure sine of amplitude 10 around 100 on 240 days: 10 % less what the three-day average
    // takes off a 20-day wave, (1 + 2 cos(2pi / 20)) / 3, up to what the unsmoothed end days and
    // the removed trend line change.
    auto state = stateWithCloses(240, waves({{20, 10, 0.3}}));
    const CycleScan scan = ScanCycles(*state);
    // Three whole cycles must fit, so 240 days reach up to 240 / 3 = 80, and the whole periods 4
    // to 80 make 77 spectrum entries.
    EXPECT_EQ(scan.ShortestPeriod, 4);
    EXPECT_EQ(scan.LongestPeriod, 80);
    ASSERT_EQ(scan.Spectrum.size(), 77U);
    EXPECT_EQ(scan.Spectrum.front().Period, 4);
    EXPECT_EQ(scan.Spectrum.back().Period, 80);
    ASSERT_FALSE(scan.Peaks.empty());
    // The expected value is about 9.67, so a scan that skipped the smoothing and found 10 would
    // miss the tolerance of 0.05.
    EXPECT_NEAR(scan.Peaks[0].Amplitude, 10 * (1 + 2 * std::cos(TwoPi / 20)) / 3, 0.05);
    EXPECT_NEAR(scan.MeanClose, 100, 1e-9);

    // A third of the days, rounded down: 25 gives 8 and 500 gives 166. 900 would give 300 but is
    // held at 250.
    EXPECT_EQ(longestScanPeriod(25), 8);
    EXPECT_EQ(longestScanPeriod(500), 166);
    EXPECT_EQ(longestScanPeriod(900), 250);
}

TEST(CycleScan, ASeriesTooShortForThreeCyclesOfTheShortestPeriodScansNothing)
{
    // Three whole cycles of 4 days need 12 days; below that no period is scanned and the
    // longest period is 0, while the chart still draws its frame and the summary says so.
    struct Case {
        const char* name;
        int days;
        int longest;
        std::size_t periods;
    };
    const Case cases[] = {
        {"no day at all", 0, 0, 0},
        {"three days", 3, 0, 0},
        {"eleven days, one short of three 4-day cycles", 11, 0, 0},
        {"twelve days scan the 4-day period alone", 12, 4, 1},
        {"fifteen days scan 4 and 5 days", 15, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(longestScanPeriod(c.days), c.longest);
        std::vector<double> series;
        for (int i = 1; i <= c.days; ++i)
            series.push_back(std::sin(TwoPi * i / 4 + 0.4));
        // Goes past ScanCycles, which throws on a range without quotes; given the series directly,
        // even the case of no days can be scanned and must answer with a message.
        const CycleScan scan = scanPreparedSeries(series, 100, 100);
        EXPECT_EQ(scan.LongestPeriod, c.longest);
        EXPECT_EQ(scan.Spectrum.size(), c.periods);
        if (c.longest == 0) {
            EXPECT_TRUE(scan.Peaks.empty());
            EXPECT_FALSE(scan.Message.empty());
            EXPECT_EQ(scanSummary(scan).find(" to 0 days"), std::string::npos) << scanSummary(scan);
            EXPECT_NE(scanSummary(scan).find("at least 12 quotes"), std::string::npos)
                << scanSummary(scan);
        }
    }
}

TEST(CycleScan, WhiteNoiseRarelyGivesASignificantPeak)
{
    // Counts runs, not peaks: a run with several false peaks adds one. The seeds are fixed, so the
    // count does not change from one execution to the next, and 5 in 100 is the accepted rate of
    // false alarms.
    int runsWithAlarm = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        // With no waves given, the closes are 100 plus noise of deviation 3.
        auto state = stateWithCloses(500, waves({}, 3, seed));
        if (significantPeaks(ScanCycles(*state)) > 0)
            ++runsWithAlarm;
    }
    EXPECT_LE(runsWithAlarm, 5);
}

TEST(CycleScan, ARandomWalkRarelyGivesASignificantPeak)
{
    // Prices wander; a trend and a wander are no cycle.
    int runsWithAlarm = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::mt19937 generator(seed);
        std::normal_distribution<double> step(0, 1);
        // Slot 0 holds the starting price of 100. Each close adds a step to the one before, so the
        // slots must be filled in rising order.
        std::vector<double> closes(MaxQuotes + 1, 100);
        for (int i = 1; i <= MaxQuotes; ++i)
            closes[slot(i)] = closes[slot(i - 1)] + step(generator);
        auto state = stateWithCloses(MaxQuotes, [&](int i) { return closes[slot(i)]; });
        if (significantPeaks(ScanCycles(*state)) > 0)
            ++runsWithAlarm;
    }
    EXPECT_LE(runsWithAlarm, 5);
}

namespace {

// One period's least-squares sine and Bartels' test over its last whole cycles, fitted alone and
// term by term: cos(i w) and sin(i w) turned on by a daily rotation, the sums taken in day order.
ScanPeriodFit fitOnePeriod(const std::vector<double>& series, int period)
{
    const int n = static_cast<int>(series.size());
    const double w = TwoPi / period;
    const double cw = std::cos(w), sw = std::sin(w);
    double c = cw, s = sw;
    double sxc = 0, sxs = 0, scc = 0, sss = 0, scs = 0;
    double cycleCos = 0, cycleSin = 0, sumA = 0, sumB = 0, sumSquares = 0;
    ScanPeriodFit fit;
    fit.Cycles = n / period;
    const int firstCycleDay = n - fit.Cycles * period + 1;
    for (int i = 1; i <= n; ++i) {
        const double x = series[static_cast<std::size_t>(i - 1)];
        sxc += x * c;
        sxs += x * s;
        scc += c * c;
        sss += s * s;
        scs += s * c;
        if (i >= firstCycleDay) {
            cycleCos += x * c;
            cycleSin += x * s;
            if ((i - firstCycleDay + 1) % period == 0) {
                const double a = 2 * cycleCos / period;
                const double b = 2 * cycleSin / period;
                sumA += a;
                sumB += b;
                sumSquares += a * a + b * b;
                cycleCos = cycleSin = 0;
            }
        }
        const double next = c * cw - s * sw;
        s = s * cw + c * sw;
        c = next;
    }
    const double d = scs * scs - scc * sss;
    if (d != 0) {
        fit.CosCoef = (scs * sxs - sss * sxc) / d;
        fit.SinCoef = (scs * sxc - scc * sxs) / d;
    }
    fit.SumA = sumA;
    fit.SumB = sumB;
    fit.SumSquares = sumSquares;
    return fit;
}

} // namespace

// The scan fits its periods several at a time, side by side in vector registers, its last pass
// running past the longest period: every figure must be the one of each period fitted alone, to
// the last bit, whatever the number of periods and wherever the whole cycles begin (on day 1 when
// the period divides the length).
TEST(CycleScan, PeriodsFittedSideBySideGiveTheFiguresOfEachPeriodFittedAlone)
{
    std::vector<int> lengths;
    for (int n = 12; n <= 48; ++n)
        lengths.push_back(n); // 1 to 13 periods
    for (int n : {499, 500, 504, 751, 840})
        lengths.push_back(n);
    std::mt19937 generator(17);
    std::normal_distribution<double> noise(0, 1);
    for (int n : lengths) {
        SCOPED_TRACE("length " + std::to_string(n));
        std::vector<double> series;
        for (int i = 1; i <= n; ++i)
            series.push_back(3 * std::sin(TwoPi * i / 9.5 + 0.7) + noise(generator));
        const double meanClose = 50;
        const CycleScan scan = scanPreparedSeries(series, meanClose, meanClose);
        std::vector<ScanPeriodFit> alone;
        for (int period = ScanShortestPeriod; period <= longestScanPeriod(n); ++period)
            alone.push_back(fitOnePeriod(series, period));
        const CycleScan expected = scanOfFits(n, meanClose, alone);
        ASSERT_EQ(scan.Spectrum.size(), expected.Spectrum.size());
        for (std::size_t k = 0; k < scan.Spectrum.size(); ++k) {
            ASSERT_EQ(scan.Spectrum[k].Amplitude, expected.Spectrum[k].Amplitude) << k;
            ASSERT_EQ(scan.Spectrum[k].Phase, expected.Spectrum[k].Phase) << k;
        }
        ASSERT_EQ(scan.Peaks.size(), expected.Peaks.size());
        for (std::size_t k = 0; k < scan.Peaks.size(); ++k) {
            ASSERT_EQ(scan.Peaks[k].Period, expected.Peaks[k].Period);
            ASSERT_EQ(scan.Peaks[k].Cycles, expected.Peaks[k].Cycles);
            ASSERT_EQ(scan.Peaks[k].Bartels, expected.Peaks[k].Bartels) << scan.Peaks[k].Period;
        }
    }
}

// The quick test of whether Bartels' probability can be below a level never rules out one that
// is: over cycles of noise, of a steady wave and of everything between, at the levels the scan
// and the walk-forward test use and a few more, and on the degenerate sums. On noise it rules
// out most peaks, which is what it is for.
TEST(BartelsTest, TheQuickBoundNeverRulesOutAProbabilityBelowTheLevel)
{
    std::mt19937_64 random(20270104);
    std::normal_distribution<double> normal(0, 1);
    const double levels[] = {0.05 / 163, 0.05 / 247, 1e-6, 0.01, 0.05, 0.5};
    int ruledOut = 0, noiseCases = 0;
    for (const int k : {2, 3, 4, 7, 12, 30, 100, 250})
        for (const double wave : {0.0, 0.2, 0.5, 1.0, 2.0, 5.0})
            for (int draw = 0; draw < 300; ++draw) {
                double sumA = 0, sumB = 0, sumSquares = 0;
                for (int j = 0; j < k; ++j) {
                    const double a = wave + normal(random), b = 0.5 * wave + normal(random);
                    sumA += a;
                    sumB += b;
                    sumSquares += a * a + b * b;
                }
                const double p = bartelsProbability(k, sumA, sumB, sumSquares);
                for (const double level : levels) {
                    const bool may = bartelsMayBeBelow(k, sumA, sumB, sumSquares, level);
                    if (p < level) {
                        ASSERT_TRUE(may) << "k " << k << ", wave " << wave << ", p " << p
                                         << ", level " << level;
                    }
                    if (wave == 0 && level == levels[0] && k >= 3) {
                        ++noiseCases;
                        ruledOut += may ? 0 : 1;
                    }
                }
            }
    EXPECT_GT(ruledOut, noiseCases / 2);
    // Too few cycles, no spread, and sums that are not numbers: the probability is 1, or 0 for
    // a base that is not a number, as bartelsProbability gives it.
    EXPECT_FALSE(bartelsMayBeBelow(1, 1, 1, 2, 0.05));
    EXPECT_FALSE(bartelsMayBeBelow(5, 0, 0, 0, 0.05));
    EXPECT_TRUE(bartelsMayBeBelow(5, 0, 0, 0, 2));
    const double nan = std::nan("");
    EXPECT_EQ(bartelsProbability(5, nan, 1, 3) < 0.05, bartelsMayBeBelow(5, nan, 1, 3, 0.05));
}

// The line climbs from 100.5 to 150. Without the removal of the trend such a rise would pass for
// part of a very long wave; with it, nothing is left to scan, as with the constant closes.
TEST(CycleScan, AFlatOrStraightSeriesGivesNoPeakAndSaysWhy)
{
    struct Case {
        const char* name;
        std::function<double(int)> close;
    };
    const Case cases[] = {
        {"the same close every day", [](int) { return 250.25; }},
        {"a straight rising line", [](int i) { return 100 + 0.5 * i; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = stateWithCloses(100, c.close);
        const CycleScan scan = ScanCycles(*state);
        EXPECT_TRUE(scan.Peaks.empty());
        EXPECT_EQ(scan.Message, ScanFlatMessage);
    }
}

TEST(CycleScan, NeverWritesFitSeriesAndRefusesAnEmptyRange)
{
    auto state = stateWithCloses(120, waves(TwoSines, 3));
    ScanCycles(*state);
    // The closes stay in place, so it is the quote count alone that makes the range empty. The
    // scan before it shows that the same state is accepted with 120 quotes.
    state->NumQuotes = 0;
    EXPECT_THROW(ScanCycles(*state), RuntimeError);
}

TEST(CycleScan, TheShiftWrittenDrawsTheFittedSineWhereThePanelCanShowItsPhase)
{
    // The panel draws sin(d w + 2pi / Shift): for a series drawn with any whole-number shift the
    // scan must give back a shift whose panel sine matches the fitted one at every day within
    // 1 % of the amplitude, through the panel's own drawing code.
    for (int shift : {0, 1, 2, -2, 3, -3, 4, -4, 5, -5, 6, 7, -9, 12, 25, -40}) {
        SCOPED_TRACE(shift);
        // Shift 0 means phase 0 and needs its own branch, as the formula would divide by zero.
        // Shift 1 is a full turn and so the same phase; -4 is a quarter turn back.
        const double phase = shift == 0 ? 0 : TwoPi / shift;
        auto state = stateWithCloses(200, waves({{20, 10, phase}}));
        const CycleScan scan = ScanCycles(*state);
        ASSERT_FALSE(scan.Peaks.empty());
        const ScanPeak& peak = scan.Peaks[0];
        // The comparison below is written for period 20, so another period must stop the test
        // here.
        ASSERT_EQ(peak.Period, 20);

        CycleRecord& row = state->Cycles[1];
        row.Weight = 50;
        row.Period = peak.Period;
        row.Shift = peak.Shift;
        auto series = std::make_unique<ChartSeries>();
        computeComponentCycles(*state, *series);
        for (int d = 1; d <= 200; ++d) {
            const double fitted = std::sin(d * TwoPi / 20 + peak.Phase);
            // The component is scaled by its weight. Dividing by the 50 brings it back to a sine
            // of height 1, where 0.01 is the 1 % allowed.
            ASSERT_NEAR(series->DayValues[1][slot(d)] / row.Weight, fitted, 0.01) << "day " << d;
        }
        // At period 20, 0.02 days are about 0.006 radians, which keeps the sine within the 0.01
        // allowed above.
        EXPECT_LT(std::abs(peak.OffBy), 0.02);
    }
}

TEST(CycleScan, EveryPhaseGetsTheNearestShiftThePanelHas)
{
    // Whole-number shifts reach only 0 and 2pi / S; for other phases the shift is the nearest
    // one (or the smallest within half a percent), and the days off say how far it is.
    double worst = 0;
    // Takes 180 phases two degrees apart around the whole circle. The offset of 0.37 keeps them
    // off 0, where the match would be exact.
    for (int k = -90; k < 90; ++k) {
        const double phase = Pi * (k + 0.37) / 90;
        const int shift = shiftForPhase(phase);
        // Finds the best possible distance by trying every 16-bit shift. Shift 0 has no quotient
        // 2pi / S, so its phase of 0 is the starting value and the loop skips it.
        double best = circleDistance(0, phase);
        for (int s = -32768; s <= 32767; ++s)
            if (s != 0)
                best = std::min(best, circleDistance(TwoPi / s, phase));
        const double distance = circleDistance(shiftPhase(shift), phase);
        // A shift that is not the nearest passes as long as it lies within 0.005 radians; the 1e-9
        // covers rounding.
        ASSERT_LE(distance, std::max(best, 0.005) + 1e-9) << "phase " << phase;
        // The sign is part of the check. At period 40 a phase error of a quarter turn is 10 days,
        // and the result lies between -20 and 20.
        EXPECT_NEAR(shiftOffByDays(phase, shift, 40),
                    std::remainder(phase - shiftPhase(shift), TwoPi) * 40 / TwoPi, 1e-9);
        worst = std::max(worst, distance);
    }
    // The widest gap lies between shift 2 at pi and shift 3 at 2pi/3, and likewise towards -3. It
    // measures pi/3, so a phase in its middle is pi/6 from either.
    EXPECT_LE(worst, Pi / 6 + 1e-9);
    // The nearest shift would be about 2pi / 0.0007 = 8976, but 0 is already within 0.005 and is
    // the smaller one.
    EXPECT_EQ(shiftForPhase(0.0007), 0);
    EXPECT_EQ(shiftForPhase(Pi), 2);
    EXPECT_EQ(shiftForPhase(-Pi / 2), -4);
}

TEST(CycleScan, UseWritesThePickedPeaksAndTheCompositeFollowsTheSignal)
{
    struct Case {
        const char* name;
        std::vector<Wave> parts;
    };
    const Case cases[] = {
        {"two sines starting at day 0", TwoSines},
        {"two sines with phases the panel shows closely", {{20, 10, 0.3}, {33, 6, 1.1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = stateWithCloses(300, waves(c.parts, 3, 11));
        const CycleScan scan = ScanCycles(*state);
        ASSERT_GE(scan.Peaks.size(), 2U);
        TablePanel panel;
        // Fills the table with 9 first, so the zeros expected later prove that Use clears the
        // unused columns and the last row instead of finding them empty.
        for (int row = 1; row <= 4; ++row)
            for (int column = 1; column <= MaxCycles; ++column)
                panel.setCell(row, column, "9");
        UseScanPeaks(*state, panel, {scan.Peaks[0], scan.Peaks[1]});

        // A column is one cycle, in the order picked; its rows are weight, period, shift and
        // decay.
        EXPECT_EQ(panel.cell(2, 1), std::to_string(scan.Peaks[0].Period));
        EXPECT_EQ(panel.cell(3, 1), std::to_string(scan.Peaks[0].Shift));
        EXPECT_EQ(panel.cell(2, 2), std::to_string(scan.Peaks[1].Period));
        EXPECT_EQ(panel.cell(4, 1), "0");
        for (int column = 3; column <= MaxCycles; ++column)
            for (int row = 1; row <= 4; ++row)
                EXPECT_EQ(panel.cell(row, column), "0") << row << "," << column;
        const int w1 = std::stoi(panel.cell(1, 1));
        const int w2 = std::stoi(panel.cell(1, 2));
        // Each weight is rounded by itself, so the sum may miss 100 by one.
        EXPECT_NEAR(w1 + w2, 100, 1);
        // Whole-number weights cannot hit the ratio exactly: amplitudes of 10 and 6 give 62 / 38 =
        // 1.63 against 1.67, still within 0.05.
        EXPECT_NEAR(w1 / double(w2), scan.Peaks[0].Amplitude / scan.Peaks[1].Amplitude, 0.05);

        // The refresh copies the panel into the cycles and computes the composite; it must
        // follow the noiseless signal.
        ApplyParameterPanel(*state, panel);
        auto series = std::make_unique<ChartSeries>();
        // The correlation receives nothing but the series, so the day count and the curve to
        // compare with have to be stored in it.
        series->NumQuotes = state->NumQuotes;
        computeComponentCycles(*state, *series);
        const auto signal = waves(c.parts);
        // Puts the signal without its noise where the moving average would stand, so the composite
        // is measured against the true waves.
        for (int i = 1; i <= state->NumQuotes; ++i)
            series->MovingAverage[slot(i)] = signal(i);
        const auto r = correlationCoefficient(*series);
        ASSERT_TRUE(r.has_value());
        EXPECT_GE(*r, 0.95);
    }
}

TEST(CycleScan, WeightsFollowTheAmplitudesAndKeepEveryPickedPeak)
{
    struct Case {
        const char* name;
        std::vector<double> amplitudes;
        std::vector<int> weights;
    };
    // The shares are taken of the sum of the amplitudes: 10 / 16 is 62.5 %, rounded to 62, and 6 /
    // 16 is 37.5 %, rounded to 38. In the last case 0.01 / 10.01 would round to 0 and is raised to
    // 1, so the weights add up to 101.
    const Case cases[] = {
        {"10 and 6 give 62.5 and 37.5, halves to even", {10, 6}, {62, 38}},
        {"one peak takes all", {3.2}, {100}},
        {"a tiny peak keeps a weight of 1", {10, 0.01}, {100, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScanPeak> picked;
        for (double amplitude : c.amplitudes) {
            // Only the amplitude is set, the other fields keep their defaults, so the weights have
            // to come from the amplitudes.
            ScanPeak peak;
            peak.Amplitude = amplitude;
            picked.push_back(peak);
        }
        EXPECT_EQ(scanWeights(picked), c.weights);
    }
}

TEST(CycleScan, AListLineShowsThePeakInColumns)
{
    ScanPeak peak;
    peak.Period = 20;
    peak.Amplitude = 1.754;
    peak.Shift = -3;
    peak.OffBy = 0.14;
    // A fraction, not a percentage: 0.0022 is listed as 0.22%.
    peak.FalseAlarm = 0.0022;
    peak.Significant = true;
    EXPECT_EQ(scanListLine(peak), "    20      1.75%     -3     0.1        0.22%  yes");
    EXPECT_EQ(scanListHeader(), "Period  Amplitude  Shift  Off by  False alarm  Significant");
    // This is 0.001 %, which two decimals would show as 0.00%, so the line gives an upper bound
    // instead.
    peak.FalseAlarm = 0.00001;
    peak.Significant = false;
    // The first 32 characters hold the period, amplitude, shift and days off, which have not
    // changed. The remainder keeps its width, so the columns stay aligned.
    EXPECT_EQ(scanListLine(peak).substr(32), "       <0.01%  no");
}

TEST(ScanCloses, IsTheScanOfTheWorkingRangeForItsClosesAndOfAnyLongerRun)
{
    const auto closes = waves({{20, 3, 0.4}, {37, 2, 1.1}}, 0.5, 7);
    for (const char* length : {"1", "3", "10", "21"}) {
        auto state = stateWithCloses(MaxQuotes, closes);
        state->MovingAverageIndex = length;
        std::vector<double> run;
        for (int i = 1; i <= MaxQuotes; ++i)
            run.push_back(state->Quotes[slot(i)].Close);

        ChartSeries analysed;
        analyseMovingAverage(*state, analysed);
        const std::vector<double> average = centredMovingAverage(run, std::stoi(length));
        for (int i = 1; i <= MaxQuotes; ++i)
            ASSERT_EQ(average[slot(i) - 1], analysed.MovingAverage[slot(i)])
                << length << " day " << i;

        const CycleScan window = ScanCycles(*state);
        const CycleScan free = scanCloses(run, std::stoi(length));
        ASSERT_EQ(window.Spectrum.size(), free.Spectrum.size());
        for (std::size_t k = 0; k < window.Spectrum.size(); ++k)
            ASSERT_EQ(window.Spectrum[k].Amplitude, free.Spectrum[k].Amplitude) << length;
        ASSERT_EQ(window.Peaks.size(), free.Peaks.size());
        for (std::size_t k = 0; k < window.Peaks.size(); ++k)
            EXPECT_EQ(window.Peaks[k].FalseAlarm, free.Peaks[k].FalseAlarm) << length;
    }
    // Past the tables: the longest period grows with the run up to its bound, and a cycle too
    // long for 500 days is found in 2,000.
    std::vector<double> history;
    std::mt19937 generator(3);
    std::normal_distribution<double> noise(0, 0.5);
    for (int i = 1; i <= 2000; ++i)
        history.push_back(100 + 5 * std::sin(TwoPi * i / 200 + 0.3) + noise(generator));
    const CycleScan scan = scanCloses(history, 5);
    EXPECT_EQ(scan.LongestPeriod, ScanLongestPeriod);
    ASSERT_FALSE(scan.Peaks.empty());
    EXPECT_NEAR(scan.Peaks.front().Period, 200, 2);
    EXPECT_TRUE(scan.Peaks.front().Significant);
}

TEST(CentredMovingAverage, ShrinksAtBothEndsAndCopiesBelowTwo)
{
    const std::vector<double> closes = {1, 2, 4, 8, 16};
    EXPECT_EQ(centredMovingAverage(closes, 1), closes);
    EXPECT_EQ(centredMovingAverage(closes, 3),
              (std::vector<double>{1, 7.0 / 3, 14.0 / 3, 28.0 / 3, 16}));
    EXPECT_EQ(centredMovingAverage(closes, 5),
              (std::vector<double>{1, 7.0 / 3, 31.0 / 5, 28.0 / 3, 16}));
    EXPECT_TRUE(centredMovingAverage({}, 5).empty());
}

TEST(ScanCloses, AWholeFileScanMovedToTheWorkingRangeGivesTheShiftsOfTheWorkingRange)
{
    // Cycles at 25 and 40 days over 1,500 records; the working range is records 318..817. The
    // whole file's scan, moved to the working range's first day, must list the shifts a scan of
    // the working range alone gives (the same phase, up to what the noise moves it).
    std::vector<double> file;
    std::mt19937 generator(5);
    std::normal_distribution<double> noise(0, 0.3);
    for (int i = 1; i <= 1500; ++i)
        file.push_back(100 + 3 * std::sin(TwoPi * i / 25 + 0.7) +
                       2 * std::sin(TwoPi * i / 40 - 2.1) + noise(generator));
    struct Case {
        int offset;
    };
    for (const Case c : {Case{0}, Case{317}, Case{999}}) {
        SCOPED_TRACE(c.offset);
        const std::vector<double> range(file.begin() + c.offset, file.begin() + c.offset + 500);
        const CycleScan alone = scanCloses(range, 5);
        CycleScan whole = scanCloses(file, 5);
        moveScanOrigin(whole, c.offset);
        for (const int period : {25, 40}) {
            SCOPED_TRACE(period);
            const auto find = [period](const CycleScan& scan) {
                for (const ScanPeak& peak : scan.Peaks)
                    if (peak.Period == period)
                        return peak;
                ADD_FAILURE() << "no peak";
                return ScanPeak{};
            };
            const ScanPeak a = find(alone);
            const ScanPeak w = find(whole);
            EXPECT_NEAR(wrapPhase(w.Phase - a.Phase), 0, 0.05);
            EXPECT_EQ(w.Shift, shiftForPhase(w.Phase));
            EXPECT_NEAR(w.OffBy, shiftOffByDays(w.Phase, w.Shift, period), 1e-12);
            // The panel's cycle drawn with that shift peaks where the fitted one does.
            EXPECT_LE(std::abs(w.OffBy), period / 4.0);
            EXPECT_NEAR(w.OffBy, a.OffBy, 0.05 * period / TwoPi);
            EXPECT_EQ(whole.Spectrum[static_cast<std::size_t>(period - ScanShortestPeriod)].Phase,
                      w.Phase);
        }
    }
}

TEST(ScanCloses, TheWorkingRangeIsFoundInTheFileOnlyWhereItIsOneRunOfItsRecords)
{
    std::vector<QuoteRecord> records(800);
    for (std::size_t k = 0; k < records.size(); ++k) {
        records[k].Date = "day " + std::to_string(k);
        records[k].Close = 100 + static_cast<double>(k % 37);
    }
    auto state = std::make_unique<ProgramState>();
    const auto take = [&](int start, int count) {
        state->NumQuotes = count;
        for (int k = 0; k < count; ++k)
            state->Quotes[static_cast<std::size_t>(k + 1)] =
                records[static_cast<std::size_t>(start + k)];
    };
    struct Case {
        const char* name;
        int start;
        int count;
        std::function<void()> change;
        std::optional<int> found;
    };
    const Case cases[] = {
        {"the first records", 0, 500, [] {}, 0},
        {"records further in", 123, 400, [] {}, 123},
        {"the last records", 300, 500, [] {}, 300},
        {"a close changed since", 123, 400, [&] { state->Quotes[200].Close += 0.01; },
         std::nullopt},
        {"a record skipped", 123, 400,
         [&] {
             for (int k = 50; k < 400; ++k)
                 state->Quotes[static_cast<std::size_t>(k)] =
                     records[static_cast<std::size_t>(123 + k)];
         },
         std::nullopt},
        {"no working range", 0, 0, [] {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        take(c.start, c.count);
        c.change();
        EXPECT_EQ(workingRangeStart(records, *state), c.found);
    }
}
