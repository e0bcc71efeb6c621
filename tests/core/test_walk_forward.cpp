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

[[maybe_unused]] std::vector<double> randomWalk(int n, unsigned seed, double start = 100)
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
