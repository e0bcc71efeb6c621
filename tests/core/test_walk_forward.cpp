// The walk-forward test: nothing looks ahead, a real cycle beats chance and noise does not, the
// surrogates' p-values are calibrated, the fast prefix scan is the scan, and the failures.
#include "walkforward/basWalkForward.h"

#include "analysis/basAnalysis.h"
#include "analysis/basScan.h"
#include "walkforward/basPrefixScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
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
        closes.push_back(100 + amplitude * std::sin(TwoPi * i / period) + noise * normal(generator));
    return closes;
}

TEST(WalkForward, Smoke)
{
    const std::vector<QuoteRecord> quotes = quotesOf(cycleWithNoise(500, 20, 5, 1, 3));
    for (WalkMethod method : {WalkMethod::Automate3, WalkMethod::Scan}) {
        WalkSettings settings;
        settings.Method = method;
        settings.MovingAverageLength = 5;
        const Reported<WalkForwardResult> run = RunWalkForward(quotes, settings);
        ASSERT_TRUE(run.Told.empty());
        ASSERT_TRUE(run.Value.Complete);
        for (const std::string& line : walkForwardLines(run.Value))
            std::printf("%s\n", line.c_str());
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
    for (const Case& c : cases) {
        const PrefixScan prefix(c.closes, c.length);
        const int n = static_cast<int>(c.closes.size());
        for (int t : {12, 40, 101, 257, n / 2, n - 7, n - 1, n}) {
            SCOPED_TRACE(std::string(c.name) + ", t " + std::to_string(t));
            const CycleScan fast = prefix.scanAt(t);
            const CycleScan slow = scanCloses(std::span<const double>(c.closes).first(
                                                  static_cast<std::size_t>(t)),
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
                    EXPECT_NEAR(std::remainder(fast.Spectrum[j].Phase - slow.Spectrum[j].Phase,
                                               TwoPi),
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
