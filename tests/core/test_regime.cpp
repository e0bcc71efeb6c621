// The regime check: its variance ratios, robust statistics, Hurst exponent and p-values against
// an independent computation in Python on a committed fixture; its verdict on noise and on
// dependent returns over many seeds; the robust statistic's level when the volatility switches;
// and the series it refuses.
#include "analysis/basRegime.h"

#include "platform/Parallel.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fixture script and the closes it reads both lie in this folder. ONDARA_TEST_DATA must be a
// string literal that the build defines, as it is turned into a std::string here.
const std::string FixtureFolder = std::string(ONDARA_TEST_DATA) + "/regime/";

// The fixture's columns of closes, by name.
std::map<std::string, std::vector<double>> readColumns(const std::string& path)
{
    // A file that can't be opened gives an empty header, so no names and an empty map. The callers
    // notice: one asserts the number of columns, the other looks its series up with at(), which
    // throws.
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    std::vector<std::string> names;
    std::stringstream header(line);
    for (std::string name; std::getline(header, name, ',');)
        names.push_back(name);
    std::map<std::string, std::vector<double>> columns;
    while (std::getline(file, line)) {
        std::stringstream row(line);
        std::string field;
        // The names are taken in header order, which is what ties each field to its column; the
        // map itself iterates alphabetically. std::stod throws on an empty field, so a blank row
        // stops the test instead of adding a made-up close.
        for (const std::string& name : names) {
            std::getline(row, field, ',');
            columns[name].push_back(std::stod(field));
        }
    }
    return columns;
}

// What the Python script computed for one series.
struct Expected {
    int returns = 0;
    std::vector<VarianceRatio> ratios;
    double hurst = 0;
    int shortest = 0;
    int longest = 0;
    double hurstP = 0;
    double family = 0;
    MarketRegime verdict = MarketRegime::RandomWalk;
};

// The script's output is read line by line, the first word of each line saying what follows. A
// "series" line opens an entry and the lines after it fill that entry until the next one. Lines
// before the first series and lines with an unknown first word are passed over.
std::map<std::string, Expected> parseScript(const std::string& out)
{
    std::map<std::string, Expected> all;
    std::stringstream lines(out);
    Expected* current = nullptr;
    for (std::string line; std::getline(lines, line);) {
        std::stringstream words(line);
        std::string key;
        words >> key;
        if (key == "series") {
            std::string name;
            words >> name;
            // The pointer stays good while further series are added, because inserting into a
            // std::map does not move its elements.
            current = &all[name];
        } else if (current == nullptr) {
            continue;
        } else if (key == "returns") {
            words >> current->returns;
        } else if (key == "lag") {
            VarianceRatio ratio{};
            // The order of these reads is the order of the numbers on the script's "lag" line.
            // Swapping two of them would still parse and only show later as figures that disagree.
            words >> ratio.Lag >> ratio.Ratio >> ratio.Z >> ratio.PValue >> ratio.PlainZ;
            current->ratios.push_back(ratio);
        } else if (key == "hurst") {
            words >> current->hurst >> current->shortest >> current->longest >> current->hurstP;
        } else if (key == "family") {
            words >> current->family;
        } else if (key == "verdict") {
            std::string word;
            words >> word;
            // Any word but the two named ones reads as a random walk. The fixture test therefore
            // also pins the verdicts of ar_minus and ar_plus, which can't come from this fallback.
            current->verdict = word == "trending"         ? MarketRegime::Trending
                               : word == "mean-reverting" ? MarketRegime::MeanReverting
                                                          : MarketRegime::RandomWalk;
        }
    }
    return all;
}

void expectClose(double actual, double expected, const char* what)
{
    // The tolerance is relative above 1 and absolute below: an expected 250 allows 2.5e-7, an
    // expected 0.03 allows 1e-9. Without the floor of 1, a figure near zero would have to match
    // almost to the last bit, which two separate computations can't promise.
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << what;
}

// Closes from 100 along the given log returns.
std::vector<double> closesOfReturns(const std::vector<double>& returns)
{
    // The starting close has no return of its own, so n returns give n + 1 closes, and a check of
    // them should count n returns again.
    std::vector<double> closes{100};
    for (const double r : returns)
        closes.push_back(closes.back() * std::exp(r));
    return closes;
}

// Returns of an AR(1) r(t) = phi r(t-1) + e(t), e Gaussian of 1 %, past a burn-in of 50 days,
// plus a drift; the second half's shocks scaled by `switchTo` (1: no switch).
std::vector<double> arReturns(int n, double phi, double drift, double switchTo, unsigned seed)
{
    std::mt19937_64 generator(seed);
    std::normal_distribution<double> normal(0, 0.01);
    std::vector<double> returns;
    double previous = 0;
    // The days from -50 to -1 are drawn but not kept, so the first return kept hardly depends on
    // the start at zero: with phi 0.3 that start's weight has shrunk to 0.3^50.
    for (int t = -50; t < n; ++t) {
        // For n = 500 the days 250 to 499 are scaled and the burn-in never is. The scale is
        // applied after the draw, so one seed gives the same underlying shocks whatever phi, drift
        // or switch is asked for.
        const double shock = normal(generator) * (t >= n / 2 ? switchTo : 1.0);
        previous = phi * previous + shock;
        // The drift is added to the stored return and not to `previous`. Fed back, it would be
        // magnified to drift / (1 - phi), for instance 0.003 to about 0.0043 at phi 0.3.
        if (t >= 0)
            returns.push_back(previous + drift);
    }
    return returns;
}

// The largest count of a Binomial(trials, p) that is still within `sds` standard deviations.
double binomialHigh(int trials, double p, double sds = 3)
{
    // For 1000 trials at 0.05 this is 50 + 3 * 6.89, about 70.7, so a count of 70 is within the
    // bound and 71 is not.
    return trials * p + sds * std::sqrt(trials * p * (1 - p));
}
// For 400 trials at 0.95 this is 380 - 3 * 4.36, about 366.9, so 367 is the smallest count within
// the bound.
double binomialLow(int trials, double p, double sds = 3)
{
    return trials * p - sds * std::sqrt(trials * p * (1 - p));
}

} // namespace

TEST(RegimeCheck, AgreesWithTheIndependentComputationOnTheFixture)
{
    const ProcessResult run = runProcess(
        "/usr/bin/python3", {FixtureFolder + "regime_check.py", FixtureFolder + "closes.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::map<std::string, Expected> expected = parseScript(run.out);
    const auto columns = readColumns(FixtureFolder + "closes.csv");
    // Both sizes are asserted before the loop, since an empty map of columns would compare nothing
    // and pass. Equal sizes, with every column found among the script's series, also mean that no
    // series of the script is left over.
    ASSERT_EQ(expected.size(), 4U);
    ASSERT_EQ(columns.size(), 4U);
    for (const auto& [name, closes] : columns) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(expected.count(name));
        const Expected& want = expected.at(name);
        const RegimeCheck check = checkRegime(closes);
        ASSERT_TRUE(check.Computed) << check.Message;
        EXPECT_EQ(check.Returns, want.returns);
        // This must stop the test on a mismatch, because the loop below indexes both vectors by
        // the same k.
        ASSERT_EQ(check.Ratios.size(), want.ratios.size());
        for (std::size_t k = 0; k < want.ratios.size(); ++k) {
            SCOPED_TRACE(want.ratios[k].Lag);
            EXPECT_EQ(check.Ratios[k].Lag, want.ratios[k].Lag);
            expectClose(check.Ratios[k].Ratio, want.ratios[k].Ratio, "VR");
            expectClose(check.Ratios[k].Z, want.ratios[k].Z, "z*");
            expectClose(check.Ratios[k].PValue, want.ratios[k].PValue, "p");
            expectClose(check.Ratios[k].PlainZ, want.ratios[k].PlainZ, "plain z");
        }
        expectClose(check.Hurst, want.hurst, "Hurst");
        EXPECT_EQ(check.HurstShortestScale, want.shortest);
        EXPECT_EQ(check.HurstLongestScale, want.longest);
        // The same shuffles, so the same count of them on each side.
        EXPECT_DOUBLE_EQ(check.HurstP, want.hurstP);
        expectClose(check.FamilyP, want.family, "family p");
        EXPECT_EQ(check.Verdict, want.verdict);
    }
    // The fixture holds each verdict, so that a swapped sign is caught.
    EXPECT_EQ(expected.at("ar_minus").verdict, MarketRegime::MeanReverting);
    EXPECT_EQ(expected.at("ar_plus").verdict, MarketRegime::Trending);
    EXPECT_EQ(expected.at("random_walk").verdict, MarketRegime::RandomWalk);
}

TEST(RegimeCheck, VerdictsOverManySeeds)
{
    struct Case {
        const char* name;
        int returns;
        double phi;
        double drift;
        double switchTo;
        MarketRegime verdict;
        double share; // the share of seeds that must give the verdict, less 3 binomial sds
    };
    // The random walks' share is the family-wise level's: a random walk is called one in at
    // least 95 % of the seeds.
    const Case cases[] = {
        {"random walk", 500, 0, 0, 1, MarketRegime::RandomWalk, 0.95},
        {"random walk at the fewest returns tested", RegimeShortestReturns, 0, 0, 1,
         MarketRegime::RandomWalk, 0.95},
        {"random walk with a steady drift of half its daily spread", 500, 0, 0.005, 1,
         MarketRegime::RandomWalk, 0.95},
        {"random walk whose volatility triples halfway", 500, 0, 0, 3, MarketRegime::RandomWalk,
         0.95},
        {"AR(1) returns, phi -0.3", 500, -0.3, 0, 1, MarketRegime::MeanReverting, 0.95},
        {"AR(1) returns, phi +0.3", 500, 0.3, 0, 1, MarketRegime::Trending, 0.95},
        {"AR(1) returns, phi +0.3, with a drift", 500, 0.3, 0.003, 1, MarketRegime::Trending, 0.95},
    };
    // The same seeds serve each case, so the cases of equal length differ only in phi, drift and
    // volatility switch and not in the luck of the draw.
    constexpr int Seeds = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int agreed = 0;
        int randomWalk = 0;
        for (int seed = 1; seed <= Seeds; ++seed) {
            const std::vector<double> closes = closesOfReturns(
                arReturns(c.returns, c.phi, c.drift, c.switchTo, static_cast<unsigned>(seed)));
            const RegimeCheck check = checkRegime(closes, 0, 1);
            ASSERT_TRUE(check.Computed) << check.Message;
            ASSERT_EQ(check.Returns, c.returns);
            // A comparison adds 1 or 0. In the random walk cases both counters count the same
            // thing; in the AR(1) cases `randomWalk` is not tested.
            agreed += check.Verdict == c.verdict;
            randomWalk += check.Verdict == MarketRegime::RandomWalk;
        }
        std::printf("%-58s %5.1f%% %s\n", c.name, 100.0 * agreed / Seeds,
                    regimeName(c.verdict).c_str());
        // A share of 0.95 over 400 seeds asks for at least 367 agreeing verdicts.
        EXPECT_GE(agreed, binomialLow(Seeds, c.share));
        // The level is held without the test going blind: noise is called a trend or a return
        // to the mean now and then.
        if (c.verdict == MarketRegime::RandomWalk) {
            // At most 397 of the 400 seeds may be called a random walk, so at least three must be
            // rejected.
            EXPECT_LT(randomWalk, Seeds - 2) << "never rejects";
        }
    }
}

TEST(RegimeCheck, TheRobustStatisticHoldsItsLevelWhenTheVolatilitySwitches)
{
    // Independent returns whose variance is nine times larger in the second half: every lag's
    // plain z rejects far more often than 5 %, the robust z* does not.
    constexpr int Seeds = 1000;
    std::map<int, int> robust;
    std::map<int, int> plain;
    for (int seed = 1; seed <= Seeds; ++seed) {
        // Seeds 1001 to 2000 keep these series apart from those of the verdict test, which uses 1
        // to 400.
        const RegimeCheck check =
            checkRegime(closesOfReturns(arReturns(500, 0, 0, 3, 1000U + seed)), 0, 1);
        ASSERT_TRUE(check.Computed);
        for (const VarianceRatio& ratio : check.Ratios) {
            // 1.959964 is the two-sided 5 % point of the standard normal distribution. The
            // counters need no set-up, as a std::map starts a missing int at 0.
            robust[ratio.Lag] += std::abs(ratio.Z) > 1.959964;
            plain[ratio.Lag] += std::abs(ratio.PlainZ) > 1.959964;
        }
    }
    // The lags come from RegimeLags and not from the maps. A lag missing from the results would
    // read as 0 rejections and fail the plain z's lower bound.
    for (const int lag : RegimeLags) {
        SCOPED_TRACE(lag);
        std::printf("lag %2d: rejections at 5%% over %d seeds, robust z* %.1f%%, plain z %.1f%%\n",
                    lag, Seeds, 100.0 * robust[lag] / Seeds, 100.0 * plain[lag] / Seeds);
        // The small-sample skew of the longer lags' ratio leaves z* a little under or over.
        EXPECT_LE(robust[lag], binomialHigh(Seeds, 0.05) + 10);
        // The two bounds don't meet: the robust count may reach 80, while the plain count must be
        // at least 91.
        EXPECT_GE(plain[lag], binomialHigh(Seeds, 0.05) + 20);
        // The ratio is asked for as well as the gap, in whole numbers: 80 robust rejections give
        // 120, so the plain z would need 121.
        EXPECT_GT(plain[lag], robust[lag] * 3 / 2);
    }
}

TEST(RegimeCheck, TheHurstPValueIsCalibratedOnNoiseAndFindsDependence)
{
    struct Case {
        const char* name;
        double phi;
        double lowShare; // of seeds with HurstP below 5 %
        double highShare;
        int direction; // the sign of H - 0.5 in most seeds
    };
    const Case cases[] = {
        {"random walk", 0, 0.05, 0.05, 0},
        {"AR(1) returns, phi +0.3", 0.3, 0.5, 1, +1},
        {"AR(1) returns, phi -0.3", -0.3, 0.5, 1, -1},
    };
    constexpr int Seeds = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rejected = 0;
        int above = 0;
        for (int seed = 1; seed <= Seeds; ++seed) {
            const RegimeCheck check = checkRegime(
                closesOfReturns(arReturns(500, c.phi, 0, 1, 5000U + seed)), 99, 77U + seed);
            rejected += check.HurstP < 0.05;
            above += check.Hurst > 0.5;
        }
        std::printf("%-26s Hurst p below 5%% in %5.1f%% of seeds, H above 0.5 in %5.1f%%\n", c.name,
                    100.0 * rejected / Seeds, 100.0 * above / Seeds);
        // Equal shares mark the noise case, where the p-value must reject neither too often nor
        // too rarely: 15 expected of 300, with 4 to 26 accepted.
        if (c.lowShare == c.highShare) {
            EXPECT_GE(rejected, binomialLow(Seeds, c.lowShare));
            EXPECT_LE(rejected, binomialHigh(Seeds, c.highShare));
        } else {
            // On dependent returns only a floor is set, 150 of the 300 seeds.
            EXPECT_GE(rejected, c.lowShare * Seeds);
        }
        // The side of 0.5 is tested only where dependence gives it one: more than 270 seeds above
        // for positive phi, fewer than 30 for negative. Direction 0 tests neither, as noise may
        // fall on either side.
        if (c.direction > 0) {
            EXPECT_GT(above, Seeds * 9 / 10);
        } else if (c.direction < 0) {
            EXPECT_LT(above, Seeds / 10);
        }
    }
}

TEST(RegimeCheck, TheSameSeriesGivesTheSamePValueOnOneCoreAsOnAll)
{
    const std::vector<double> closes = closesOfReturns(arReturns(800, 0.1, 0, 1, 9));
    const RegimeCheck all = checkRegime(closes);
    // Declared outside the block so that the result outlives the limit, which is in force only for
    // the second check.
    RegimeCheck one;
    {
        const ParallelLimit limit(1);
        one = checkRegime(closes);
    }
    // Exact equality, not closeness: how the work is split between cores must not change a single
    // bit.
    EXPECT_EQ(all.HurstP, one.HurstP);
    EXPECT_EQ(all.HurstShuffles, RegimeShuffles);
    EXPECT_EQ(all.Hurst, one.Hurst);
}

TEST(RegimeCheck, SeriesItCannotTestAreRefusedWithTheirMessage)
{
    struct Case {
        const char* name;
        std::vector<double> closes;
        const char* message;
    };
    // 401 closes give 400 returns, enough to pass the length rule, so the refusal has to come from
    // the lack of spread. The returns are all 0.001 except for rounding, so a test for a spread of
    // exactly zero might miss them.
    std::vector<double> steady;
    for (int i = 0; i <= 400; ++i)
        steady.push_back(100 * std::exp(0.001 * i));
    std::vector<double> withZero = closesOfReturns(arReturns(300, 0, 0, 1, 3));
    // A close in the middle of the series, with 300 returns in all, so neither the length nor an
    // end of the series can be the reason for the refusal. The logarithm of zero would make the
    // returns into and out of this day infinite.
    withZero[120] = 0;
    const Case cases[] = {
        {"no closes", {}, "0 daily returns are too few; at least 200 (201 quotes)"},
        {"one return short", closesOfReturns(arReturns(RegimeShortestReturns - 1, 0, 0, 1, 2)),
         "199 daily returns are too few"},
        {"a close of zero", withZero, "closes above zero"},
        {"the same return every day", steady, "do not vary once their mean is removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RegimeCheck check = checkRegime(c.closes);
        EXPECT_FALSE(check.Computed);
        // Each case names only the telling part of its message; the whole message must then be the
        // single line that regimeLines gives.
        EXPECT_NE(check.Message.find(c.message), std::string::npos) << check.Message;
        EXPECT_TRUE(check.Ratios.empty());
        EXPECT_EQ(regimeLines(check), std::vector<std::string>{check.Message});
    }
    // The fewest returns tested are tested.
    EXPECT_TRUE(
        checkRegime(closesOfReturns(arReturns(RegimeShortestReturns, 0, 0, 1, 2))).Computed);
}

TEST(RegimeCheck, TheLinesGiveEveryFigureAndWarnOnlyOnARandomWalk)
{
    const auto columns = readColumns(FixtureFolder + "closes.csv");
    struct Case {
        const char* series;
        const char* verdict;
        bool warned;
    };
    const Case cases[] = {
        {"random_walk", "Verdict: random walk (largest |z*| at lag 10; p 0.9748 over", true},
        {"ar_plus", "Verdict: trending, moves follow through (largest |z*| at lag 2;", false},
        {"ar_minus", "Verdict: mean-reverting, moves turn back (largest |z*| at lag 2;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        const RegimeCheck check = checkRegime(columns.at(c.series));
        const std::vector<std::string> lines = regimeLines(check);
        // Seven lines come with each verdict: the heading, four lags, the Hurst exponent and the
        // verdict. The indexing below relies on them.
        ASSERT_GE(lines.size(), 7U);
        EXPECT_EQ(lines[0], "Regime of 300 daily log returns, mean removed. Variance ratio "
                            "(Lo-MacKinlay), robust z*:");
        char lag2[96];
        // The expected start is built from the check's own figures, so this tests their layout and
        // rounding; the figures themselves are tested against the script.
        std::snprintf(lag2, sizeof lag2, "  lag  2 days: VR %.3f, z* %+.2f, p ",
                      check.Ratios[0].Ratio, check.Ratios[0].Z);
        // rfind with position 0 looks only at the start of the line, so 0 means that the line
        // begins with this text.
        EXPECT_EQ(lines[1].rfind(lag2, 0), 0U) << lines[1];
        EXPECT_EQ(lines[4].rfind("  lag 20 days: VR ", 0), 0U) << lines[4];
        EXPECT_EQ(lines[5].rfind("Hurst exponent (DFA, 4 to 75 days) ", 0), 0U) << lines[5];
        EXPECT_EQ(lines[6].rfind(c.verdict, 0), 0U) << lines[6];
        // The eighth line is the warning, and its absence after the other two verdicts is tested
        // by this count alone.
        EXPECT_EQ(lines.size(), c.warned ? 8U : 7U);
        if (c.warned) {
            EXPECT_EQ(lines.back(), "The returns are indistinguishable from a random walk: no "
                                    "cycle found here can be expected to trade better than "
                                    "chance.");
        }
    }
}
