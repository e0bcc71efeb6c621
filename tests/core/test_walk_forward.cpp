// The walk-forward test: nothing looks ahead, a real cycle beats chance and noise does not, the
// surrogates' p-values are calibrated, the fast prefix scan is the scan, and the failures.
#include "walkforward/basWalkForward.h"

#include "analysis/basAnalysis.h"
#include "analysis/basAutomate.h"
#include "analysis/basForecast.h"
#include "analysis/basScan.h"
#include "walkforward/basPrefixScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Quotes of the closes given, with a high and a low one unit either side.
std::vector<QuoteRecord> quotesOf(const std::vector<double>& closes)
{
    std::vector<QuoteRecord> quotes;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        QuoteRecord quote;
        quote.Date = "01/01/20";
        quote.Close = closes[i];
        quote.Open = closes[i];
        quote.High = closes[i] + 1;
        quote.Low = closes[i] - 1;
        quotes.push_back(quote);
    }
    return quotes;
}

std::vector<double> randomWalk(int n, unsigned seed, double start = 100)
{
    std::mt19937_64 generator(seed);
    std::normal_distribution<double> step(0, 1);
    std::vector<double> closes;
    double close = start;
    for (int i = 0; i < n; ++i) {
        close += step(generator);
        closes.push_back(close);
    }
    return closes;
}

// 100 plus a sine of `period` days and `amplitude`, plus Gaussian noise of `noise`.
std::vector<double> cycleWithNoise(int n, double period, double amplitude, double noise,
                                   unsigned seed)
{
    std::mt19937_64 generator(seed);
    std::normal_distribution<double> normal(0, 1);
    std::vector<double> closes;
    for (int i = 1; i <= n; ++i)
        closes.push_back(100 + amplitude * std::sin(TwoPi * i / period) +
                         noise * normal(generator));
    return closes;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

WalkSettings settingsFor(WalkMethod method, int horizon, int surrogates, int length = 5)
{
    WalkSettings settings;
    settings.Method = method;
    settings.Horizon = horizon;
    settings.MovingAverageLength = length;
    settings.Surrogates = surrogates;
    return settings;
}

const WalkMethod AllMethods[] = {WalkMethod::Automate1, WalkMethod::Automate2,
                                 WalkMethod::Automate3, WalkMethod::Scan};

// Nothing projected from origin t reads a quote after t: the quotes after t replaced by another
// random walk, or by wild values, leave every origin up to t as it was, bit for bit.
TEST(WalkForward, NothingProjectedFromAnOriginReadsTheQuotesAfterIt)
{
    const std::vector<double> base = cycleWithNoise(420, 26, 4, 1.5, 21);
    struct Change {
        const char* name;
        std::function<double(int, double)> after; // day offset past t, old close
    };
    const std::vector<double> walk = randomWalk(420, 77, 0);
    const Change changes[] = {
        {"another random walk", [&](int k, double old) { return old + 5 * walk[slot(k)]; }},
        {"wild values", [](int k, double) { return k % 2 == 0 ? 1e9 : -3e7 * k; }},
    };
    for (const WalkMethod method : AllMethods)
        for (const Change& change : changes)
            for (const int t : {130, 250, 380}) {
                SCOPED_TRACE(walkMethodName(method) + ", " + change.name + ", t " +
                             std::to_string(t));
                const WalkSettings settings = settingsFor(method, 25, 0);
                std::vector<double> changed = base;
                for (std::size_t i = slot(t); i < changed.size(); ++i)
                    changed[i] = change.after(static_cast<int>(i) - t + 1, changed[i]);
                const Reported<WalkForwardResult> before = RunWalkForward(quotesOf(base), settings);
                const Reported<WalkForwardResult> after =
                    RunWalkForward(quotesOf(changed), settings);
                ASSERT_TRUE(before.Value.Complete);
                ASSERT_TRUE(after.Value.Complete);
                int compared = 0;
                for (std::size_t o = 0; o < before.Value.Origins.size(); ++o) {
                    const WalkOrigin& x = before.Value.Origins[o];
                    const WalkOrigin& y = after.Value.Origins[o];
                    ASSERT_EQ(x.Day, y.Day);
                    if (x.Day > t)
                        break;
                    ++compared;
                    ASSERT_EQ(x.Fitted, y.Fitted) << "origin " << x.Day;
                    EXPECT_EQ(x.MovingAverage, y.MovingAverage) << "origin " << x.Day;
                    EXPECT_EQ(x.Composite, y.Composite) << "origin " << x.Day;
                    EXPECT_EQ(x.Forecast, y.Forecast) << "origin " << x.Day;
                    ASSERT_EQ(x.Cycles.size(), y.Cycles.size()) << "origin " << x.Day;
                    for (std::size_t j = 0; j < x.Cycles.size(); ++j) {
                        EXPECT_EQ(x.Cycles[j].Weight, y.Cycles[j].Weight);
                        EXPECT_EQ(x.Cycles[j].Period, y.Cycles[j].Period);
                        EXPECT_EQ(x.Cycles[j].Shift, y.Cycles[j].Shift);
                    }
                }
                EXPECT_EQ(compared, t - 100 + 1);
                // The changed quotes did reach the projections after t.
                bool differs = false;
                for (std::size_t o = 0; o < before.Value.Origins.size(); ++o)
                    differs = differs ||
                              before.Value.Origins[o].Composite != after.Value.Origins[o].Composite;
                EXPECT_TRUE(differs);
            }
}

// Origins a step apart are the every-day run's origins at those days, projected alike, and with a
// step of the horizon every origin with a projection counts in the binomial test.
TEST(WalkForward, OriginsAStepApartAreTheEveryDayRunsOriginsAtThoseDays)
{
    const std::vector<double> closes = cycleWithNoise(530, 26, 4, 1.5, 31);
    for (const WalkMethod method : {WalkMethod::Automate3, WalkMethod::Scan})
        for (const int step : {7, 25}) {
            SCOPED_TRACE(walkMethodName(method) + ", step " + std::to_string(step));
            WalkSettings settings = settingsFor(method, 25, 0);
            settings.FirstOrigin = 103;
            const Reported<WalkForwardResult> daily = RunWalkForward(quotesOf(closes), settings);
            settings.OriginStep = step;
            const Reported<WalkForwardResult> stepped = RunWalkForward(quotesOf(closes), settings);
            ASSERT_TRUE(daily.Value.Complete);
            ASSERT_TRUE(stepped.Value.Complete);
            std::vector<int> days, expected;
            for (int t = 103; t <= 530 - 25; t += step)
                expected.push_back(t);
            int fitted = 0;
            for (const WalkOrigin& origin : stepped.Value.Origins) {
                days.push_back(origin.Day);
                const WalkOrigin& same = daily.Value.Origins[slot(origin.Day - 103)];
                ASSERT_EQ(same.Day, origin.Day);
                ASSERT_EQ(origin.Fitted, same.Fitted) << "origin " << origin.Day;
                fitted += origin.Fitted ? 1 : 0;
                EXPECT_EQ(origin.MovingAverage, same.MovingAverage);
                ASSERT_EQ(origin.Composite.size(), same.Composite.size());
                for (std::size_t k = 0; k < same.Composite.size(); ++k)
                    EXPECT_NEAR(origin.Composite[k], same.Composite[k], 1e-9);
                ASSERT_EQ(origin.Cycles.size(), same.Cycles.size());
                for (std::size_t j = 0; j < same.Cycles.size(); ++j) {
                    EXPECT_EQ(origin.Cycles[j].Period, same.Cycles[j].Period);
                    EXPECT_EQ(origin.Cycles[j].Shift, same.Cycles[j].Shift);
                }
            }
            EXPECT_EQ(days, expected);
            const WalkScore& score = stepped.Value.Scores[0][0];
            EXPECT_EQ(score.Origins, fitted);
            EXPECT_GT(fitted, 0);
            if (step == 25) {
                EXPECT_EQ(score.SpacedOrigins, score.Origins);
                EXPECT_EQ(score.SpacedHits, static_cast<int>(std::lround(score.HitRate * fitted)));
                EXPECT_EQ(score.BinomialP, binomialUpperTail(score.SpacedHits, fitted));
            }
            const std::string lines = joined(walkForwardLines(stepped.Value));
            EXPECT_NE(lines.find("origins day 103 to " + std::to_string(expected.back()) +
                                 " every " + std::to_string(step) + " days of 530 quotes"),
                      std::string::npos)
                << lines;
        }
}

// A cycle that holds through the series is projected: the direction of the next h days is hit
// far more often than by chance, and the surrogates and the binomial test say so.
TEST(WalkForward, AStableCycleIsProjectedBetterThanChance)
{
    struct Case {
        WalkMethod method;
        double period;
        double amplitude;
        double noise;
        int horizon;
        int length;
    };
    const Case cases[] = {
        {WalkMethod::Scan, 23, 5, 1, 10, 5},
        {WalkMethod::Scan, 40, 6, 1.5, 10, 5},
        {WalkMethod::Automate1, 30, 5, 0.02, 5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(walkMethodName(c.method) + ", period " + std::to_string(c.period));
        const std::vector<QuoteRecord> quotes =
            quotesOf(cycleWithNoise(500, c.period, c.amplitude, c.noise, 3));
        const Reported<WalkForwardResult> run =
            RunWalkForward(quotes, settingsFor(c.method, c.horizon, 200, c.length));
        ASSERT_TRUE(run.Value.Complete);
        const WalkScore& score = run.Value.Scores[0][0]; // the composite against the closes
        EXPECT_GT(score.Origins, 300);
        EXPECT_GT(score.HitRate, 0.75);
        EXPECT_GT(score.Correlation, 0.5);
        EXPECT_LT(score.HitRateP, 0.01);
        EXPECT_LT(score.BinomialP, 0.05);
        EXPECT_TRUE(walkForwardBetter(run.Value)) << joined(walkForwardLines(run.Value));
        EXPECT_EQ(walkForwardLines(run.Value).back().rfind("Verdict: better than chance", 0), 0u);
    }
}

// From origins a horizon apart the horizons do not overlap: on a random walk each projected
// direction meets a future independent of everything the projection read, so the exact binomial
// p-value of those origins falls at or below 5 % and 10 % no more often than chance allows
// (three standard deviations over 300 seeds). The automatic fit projects from every origin.
TEST(WalkForward, TheBinomialPOfOriginsAHorizonApartHoldsItsLevelOnRandomWalks)
{
    const int seeds = 300;
    int atFive = 0, atTen = 0, origins = 0;
    for (unsigned seed = 1; seed <= static_cast<unsigned>(seeds); ++seed) {
        WalkSettings settings = settingsFor(WalkMethod::Automate3, 25, 0, 3);
        settings.OriginStep = 25;
        const Reported<WalkForwardResult> run =
            RunWalkForward(quotesOf(randomWalk(500, 1000 + seed, 300)), settings);
        ASSERT_TRUE(run.Value.Complete);
        const WalkScore& score = run.Value.Scores[0][0];
        ASSERT_EQ(score.SpacedOrigins, score.Origins);
        origins += score.Origins;
        atFive += score.BinomialP <= 0.05 ? 1 : 0;
        atTen += score.BinomialP <= 0.10 ? 1 : 0;
    }
    const auto bound = [&](double level) {
        return level * seeds + 3 * std::sqrt(seeds * level * (1 - level));
    };
    EXPECT_GT(origins, 14 * seeds); // nearly all of the 16 origins of each walk projected
    EXPECT_LE(atFive, bound(0.05));
    EXPECT_LE(atTen, bound(0.10));
    std::printf("binomial p of origins 25 days apart on %d random walks: %d at or below 5%%, %d "
                "at or below 10%%\n",
                seeds, atFive, atTen);
}

// On a random walk no method finds anything: in at least 95 of 100 seeds the walk-forward says
// "not better than chance", and the surrogates' p-value of the hit rate is uniform: it falls at
// or below 5 % and 10 % as often as chance allows (binomial bounds for 100 seeds at 99.9 %).
// Fewer surrogates and a shorter series than the window's keep the run short; the procedure is
// the same.
TEST(WalkForward, ARandomWalkIsNotBetterThanChanceAndItsPValuesAreCalibrated)
{
    for (const WalkMethod method : {WalkMethod::Automate3, WalkMethod::Scan}) {
        SCOPED_TRACE(walkMethodName(method));
        int better = 0;
        // Per projection and target: p-values of the hit rate and of the error ratio at or
        // below 5 % and 10 %.
        int atFive[2][2][2] = {};
        int atTen[2][2][2] = {};
        for (unsigned seed = 1; seed <= 100; ++seed) {
            const std::vector<QuoteRecord> quotes = quotesOf(randomWalk(260, seed, 300));
            const Reported<WalkForwardResult> run =
                RunWalkForward(quotes, settingsFor(method, 10, 199, 5));
            ASSERT_TRUE(run.Value.Complete);
            better += walkForwardBetter(run.Value) ? 1 : 0;
            for (int p = 0; p < 2; ++p)
                for (int g = 0; g < 2; ++g) {
                    const WalkScore& score = run.Value.Scores[slot(p)][slot(g)];
                    const double values[2] = {score.HitRateP, score.ErrorRatioP};
                    for (int v = 0; v < 2; ++v) {
                        atFive[p][g][v] += values[v] <= 0.05 ? 1 : 0;
                        atTen[p][g][v] += values[v] <= 0.10 ? 1 : 0;
                    }
                }
        }
        EXPECT_LE(better, 5);
        for (int p = 0; p < 2; ++p)
            for (int g = 0; g < 2; ++g)
                for (int v = 0; v < 2; ++v) {
                    SCOPED_TRACE(std::string(p == 0 ? "composite" : "forecast") + " against " +
                                 (g == 0 ? "closes" : "moving average") +
                                 (v == 0 ? ", hit rate" : ", error ratio"));
                    EXPECT_LE(atFive[p][g][v], 13);
                    EXPECT_GE(atTen[p][g][v], 2);
                    EXPECT_LE(atTen[p][g][v], 21);
                }
    }
}

TEST(WalkForward, ARangeTooShortForTheFirstOriginIsToldAndNotRun)
{
    struct Case {
        int days;
        int horizon;
        int firstOrigin;
        const char* message;
    };
    const Case cases[] = {
        {124, 25, 100,
         "The walk-forward test needs at least 125 quotes: the first origin is day 100 and the "
         "horizon 25 days, but the range holds 124."},
        {104, 5, 0,
         "The walk-forward test needs at least 105 quotes: the first origin is day 100 and the "
         "horizon 5 days, but the range holds 104."},
        {300, 10, 295,
         "The walk-forward test needs at least 305 quotes: the first origin is day 295 and the "
         "horizon 10 days, but the range holds 300."},
    };
    for (const Case& c : cases) {
        WalkSettings settings = settingsFor(WalkMethod::Automate3, c.horizon, 10);
        settings.FirstOrigin = c.firstOrigin;
        EXPECT_EQ(walkForwardProblem(c.days, settings), c.message);
        const Reported<WalkForwardResult> run =
            RunWalkForward(quotesOf(randomWalk(c.days, 1)), settings);
        ASSERT_EQ(run.Told.size(), 1u);
        EXPECT_EQ(run.Told[0].Text, c.message);
        EXPECT_EQ(run.Told[0].Symbol, Icon::Warning);
        EXPECT_FALSE(run.Value.Complete);
        EXPECT_TRUE(run.Value.Origins.empty());
        // From the quotes it asks for, the test runs.
        const int needed = std::max(c.firstOrigin, WalkShortestHistory) + c.horizon;
        EXPECT_NE(walkForwardProblem(needed - 1, settings), "");
        EXPECT_EQ(walkForwardProblem(needed, settings), "");
    }
}

// Cancel while the surrogates run: the run ends early, incomplete, and returns nothing else.
TEST(WalkForward, CancelMidRunReturnsNothingButIncomplete)
{
    for (const WalkMethod method : {WalkMethod::Automate3, WalkMethod::Scan}) {
        SCOPED_TRACE(walkMethodName(method));
        const std::vector<QuoteRecord> quotes = quotesOf(cycleWithNoise(1500, 30, 4, 1, 2));
        const WalkSettings settings = settingsFor(method, 25, 400);
        std::atomic<int> done{0};
        std::atomic<bool> cancel{false};
        std::thread watcher([&] {
            while (done.load() < 3)
                std::this_thread::yield();
            cancel = true;
        });
        const Reported<WalkForwardResult> run = RunWalkForward(quotes, settings, &done, &cancel);
        watcher.join();
        EXPECT_FALSE(run.Value.Complete);
        EXPECT_TRUE(run.Value.Origins.empty());
        EXPECT_TRUE(run.Value.MovingAverage.empty());
        EXPECT_EQ(run.Value.Scores[0][0].Origins, 0);
        EXPECT_TRUE(run.Told.empty());
        EXPECT_LT(done.load(), settings.Surrogates + 1);
    }
}

// The binomial test of the spaced hits against exact values (tests/data/walkforward/
// binomial_tail.py, sums of C(n, j) / 2^n in exact fractions).
TEST(WalkForward, BinomialTailMatchesTheExactSums)
{
    struct Case {
        int hits;
        int trials;
        double p;
    };
    const Case cases[] = {
#include "../data/walkforward/binomial_tail.inc"
    };
    for (const Case& c : cases)
        EXPECT_NEAR(binomialUpperTail(c.hits, c.trials), c.p, 1e-11 * c.p)
            << c.hits << " of " << c.trials;
}

// The span-based rules the walk-forward uses at each origin are the working range's, bit for
// bit: the automatic fit, the forecast's estimates, the price scale and the moving average of
// the first t days.
TEST(WalkForward, ItsRulesOnAPrefixAreTheWorkingRangesRules)
{
    const std::vector<double> closes = cycleWithNoise(480, 23, 6, 1, 4);
    const std::vector<QuoteRecord> quotes = quotesOf(closes);
    for (const int length : {1, 3, 8})
        for (const int t : {60, 211, 480}) {
            SCOPED_TRACE("length " + std::to_string(length) + ", t " + std::to_string(t));
            ProgramState state;
            state.QuoteFileName = "TEST.Txt";
            state.MovingAverageIndex = std::to_string(length);
            state.NumQuotes = t;
            state.TotalQuotes = t;
            for (int i = 1; i <= t; ++i)
                state.Quotes[slot(i)] = quotes[slot(i - 1)];
            const ChartSeries series = AnalyseWorkingRange(state);

            // The moving average of days 1..t from that of all 480.
            const std::vector<double> whole = centredMovingAverage(closes, length);
            std::vector<double> prefix(slot(t));
            prefixMovingAverageInto(closes, whole, length, t, 1, prefix);
            for (int i = 1; i <= t; ++i)
                ASSERT_EQ(prefix[slot(i - 1)], series.MovingAverage[slot(i)]) << "day " << i;

            const PriceRange scale = priceScaleOf(std::span(quotes).first(slot(t)));
            EXPECT_EQ(scale.Max, series.PriceScaleMax);
            EXPECT_EQ(scale.Min, series.PriceScaleMin);

            for (const int count : {1, 2, 3}) {
                ProgramState fitted = state;
                const FittedCycles old = AutomateCycles(fitted, series.MovingAverage, count);
                const CycleFit fit = fitCycles(prefix, count);
                ASSERT_EQ(fit.Count, old.Count);
                EXPECT_EQ(fit.Failure, old.Failure);
                for (int k = 1; k <= old.Count; ++k) {
                    EXPECT_EQ(fit.Rows[slot(k)].Period, old.Rows[slot(k)].Period);
                    EXPECT_EQ(fit.Rows[slot(k)].Shift, old.Rows[slot(k)].Shift);
                    EXPECT_EQ(fit.Rows[slot(k)].Weight, old.Rows[slot(k)].Weight);
                }
                for (int i = 1; i <= t; ++i)
                    ASSERT_EQ(fit.FitSeries[slot(i)], old.FitSeries[slot(i)]) << "day " << i;
            }

            ProgramState withCycles = state;
            withCycles.Cycles[1] = {50, 23, 7, 0};
            withCycles.Cycles[2] = {0, 11, 2, 0}; // not active
            withCycles.Cycles[4] = {16, 9, -3, 0};
            std::array<double, ForecastDays + 1> values{};
            computeForecastValues(withCycles, values);
            const std::vector<double> estimates = forecastEstimates(
                std::span<const CycleRecord>(withCycles.Cycles).subspan(1, MaxCycles), t,
                closes[slot(t - 1)], ForecastDays);
            for (int k = 1; k <= ForecastDays; ++k)
                EXPECT_EQ(estimates[slot(k - 1)], values[slot(k)]) << "day " << k;
        }
}

// The surrogates' projections, stepped on by rotation, are the exact ones to within rounding, on
// short and long periods, shifts of either sign or none, and origins deep into a long history:
// within a few units in the last place of the largest angle, which is what the exact rule's own
// rounding of day times frequency costs.
TEST(WalkForward, TheQuickProjectionsAreTheExactOnesToWithinRounding)
{
    struct Case {
        CycleRecord row;
        int firstDay;
    };
    const Case cases[] = {
        {{50, 20, 7, 0}, 100},   {{34, 2, 0, 0}, 377},     {{16, 3, -1, 0}, 5000},
        {{100, 499, -250, 0}, 49975}, {{50, 37, 36, 0}, 1}, {{8, 5, 2, 0}, 20000},
    };
    // The rounding of an angle of `days` days of the shortest period here, times an amplitude.
    const auto rounding = [](int days, double amplitude) {
        const double angle = (days + 1) * TwoPi / 2 + TwoPi;
        return 8 * (std::nextafter(angle, 2 * angle) - angle) * amplitude;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("period " + std::to_string(c.row.Period) + ", shift " +
                     std::to_string(c.row.Shift) + ", from day " + std::to_string(c.firstDay));
        for (const int days : {1, 6, 26}) {
            std::vector<double> exact(slot(days), 0.5), quick(slot(days), 0.5);
            addCycleDayValues(c.row, c.firstDay, exact, Arithmetic::Exact);
            addCycleDayValues(c.row, c.firstDay, quick, Arithmetic::Quick);
            for (int k = 0; k < days; ++k) {
                EXPECT_EQ(exact[slot(k)], 0.5 + cycleDayValue(c.row, c.firstDay + k));
                EXPECT_NEAR(quick[slot(k)], exact[slot(k)],
                            rounding(c.firstDay + days, c.row.Weight))
                    << "day " << k;
            }
        }
        const CycleRecord rows[] = {c.row, {0, 11, 2, 0}, {16, 9, -3, 0}};
        for (const int days : {1, 5, 25}) {
            const std::vector<double> exact =
                forecastEstimates(rows, c.firstDay, 1234.5, days, Arithmetic::Exact);
            const std::vector<double> quick =
                forecastEstimates(rows, c.firstDay, 1234.5, days, Arithmetic::Quick);
            ASSERT_EQ(quick.size(), exact.size());
            for (std::size_t k = 0; k < exact.size(); ++k)
                EXPECT_NEAR(quick[k], exact[k], rounding(c.firstDay + days, 2 * 4) + 1e-12)
                    << "day " << k + 1;
        }
    }
}

} // namespace

namespace {

// The prefix scan is the scan of the first t days: every point of the spectrum and every peak
// with its test, on trending, cyclic and noisy series, at origins early, late and at the end.
TEST(PrefixScan, EqualsTheScanOfEveryPrefix)
{
    struct Case {
        const char* name;
        std::vector<double> closes;
        int length;
    };
    std::vector<double> trend = cycleWithNoise(900, 23, 4, 0.5, 7);
    for (std::size_t i = 0; i < trend.size(); ++i)
        trend[i] += 0.05 * static_cast<double>(i);
    const Case cases[] = {
        {"random walk, average of 3", randomWalk(1200, 5), 3},
        {"cycle and noise, average of 10", cycleWithNoise(800, 31, 3, 1, 9), 10},
        {"cycle on a trend, average of 1", trend, 1},
        {"random walk far from zero, average of 21", randomWalk(700, 11, 2000), 21},
    };
    // In increasing order, asked a day apart, the origins take the scan's kept sums of whole
    // cycles; in decreasing order, or asked further apart, each cycle is summed afresh.
    for (const Case& c : cases)
        for (const int step : {1, 25})
            for (const bool increasing : {true, false}) {
                const PrefixScan prefix(c.closes, c.length, step);
                const int n = static_cast<int>(c.closes.size());
                std::vector<int> origins = {12, 40, 101, 257, n / 2, n - 7, n - 1, n};
                if (!increasing)
                    std::reverse(origins.begin(), origins.end());
                for (int t : origins) {
                    SCOPED_TRACE(std::string(c.name) + ", t " + std::to_string(t) +
                                 (increasing ? ", increasing" : ", decreasing") + ", step " +
                                 std::to_string(step));
                    const CycleScan fast = prefix.scanAt(t);
                    const CycleScan slow = scanCloses(
                        std::span<const double>(c.closes).first(static_cast<std::size_t>(t)),
                        c.length);
                    ASSERT_EQ(fast.Days, slow.Days);
                    ASSERT_EQ(fast.LongestPeriod, slow.LongestPeriod);
                    ASSERT_EQ(fast.Message, slow.Message);
                    EXPECT_DOUBLE_EQ(fast.MeanClose, slow.MeanClose);
                    ASSERT_EQ(fast.Spectrum.size(), slow.Spectrum.size());
                    double largest = 0;
                    for (const ScanPoint& point : slow.Spectrum)
                        largest = std::max(largest, point.Amplitude);
                    for (std::size_t j = 0; j < slow.Spectrum.size(); ++j) {
                        EXPECT_NEAR(fast.Spectrum[j].Amplitude, slow.Spectrum[j].Amplitude,
                                    1e-9 * largest)
                            << "period " << slow.Spectrum[j].Period;
                        if (slow.Spectrum[j].Amplitude > 1e-6 * largest) {
                            EXPECT_NEAR(std::remainder(
                                            fast.Spectrum[j].Phase - slow.Spectrum[j].Phase, TwoPi),
                                        0, 1e-7)
                                << "period " << slow.Spectrum[j].Period;
                        }
                    }
                    ASSERT_EQ(fast.Peaks.size(), slow.Peaks.size());
                    for (std::size_t j = 0; j < slow.Peaks.size(); ++j) {
                        const ScanPeak& f = fast.Peaks[j];
                        const ScanPeak& s = slow.Peaks[j];
                        EXPECT_EQ(f.Period, s.Period);
                        EXPECT_EQ(f.Cycles, s.Cycles);
                        EXPECT_EQ(f.Shift, s.Shift);
                        EXPECT_NEAR(f.Bartels, s.Bartels, 1e-9);
                        EXPECT_NEAR(f.FalseAlarm, s.FalseAlarm, 1e-9 * std::max(1.0, s.FalseAlarm));
                        EXPECT_EQ(f.Significant, s.Significant);
                    }
                    // The walk-forward's pick: the first significant peaks in order of strength.
                    std::vector<int> expected;
                    for (const ScanPeak& peak : slow.Peaks)
                        if (peak.Significant && expected.size() < 3)
                            expected.push_back(peak.Period);
                    std::vector<int> picked;
                    for (const ScanPeak& peak : prefix.strongestSignificant(t, 3))
                        picked.push_back(peak.Period);
                    EXPECT_EQ(picked, expected);
                }
            }
}

} // namespace
