#pragma once
// The market regime: whether the daily returns of a run of closes follow through (trending),
// turn back (mean-reverting) or cannot be told from a random walk, where no cycle can be
// expected to trade better than chance.
//
// The returns are the daily log returns r(t) = ln C(t) - ln C(t-1), t = 1..T, with their mean mu
// removed: a steady drift alone is a random walk with a drift, not a trend in this sense.
//
// Variance ratio (Lo & MacKinlay 1988, Rev. Financ. Stud. 1, 41): in a random walk the variance
// of q-day returns is q times that of one-day returns. With p(t) the log closes,
//   sigma_a^2 = sum (r(t) - mu)^2 / (T - 1),
//   sigma_c^2(q) = sum_{t=q..T} (p(t) - p(t-q) - q mu)^2 / m,  m = q (T - q + 1) (1 - q / T),
// (the overlapping q-day sums, both with the paper's bias corrections), VR(q) = sigma_c^2 /
// sigma_a^2. Above 1 the returns follow through, below 1 they turn back. The test statistic is
// the heteroskedasticity-robust z*(q) = sqrt(T) (VR(q) - 1) / sqrt(theta(q)), with
//   theta(q) = sum_{j=1..q-1} (2 (q - j) / q)^2 delta(j),
//   delta(j) = T sum_{t=j+1..T} e(t)^2 e(t-j)^2 / (sum_t e(t)^2)^2,  e = r - mu,
// which holds its level when the volatility changes over the range (markets calm and wild by
// turns), where the plain z(q) = sqrt(T) (VR(q) - 1) / sqrt(2 (2q - 1) (q - 1) / (3q)) would
// reject too often; the plain one is kept beside it to show the difference. Each p-value is the
// two-sided normal one.
//
// Verdict: four lags are tested, so the chance of a false alarm on any of them is held at 5 % by
// the Chow & Denning (1993, J. Econometrics 58, 385) test: the largest |z*| of the four against
// the Sidak bound, i.e. the family's p-value is 1 - (1 - p_min)^4. Below 5 % the sign of the z*
// with the largest |z*| decides: positive trending, negative mean-reverting; otherwise random
// walk. The bound ignores that the lags' statistics are positively correlated, so a random walk
// is called a random walk somewhat more often than 95 % of the time (about 96.5 % for 500
// returns in simulation).
//
// Hurst exponent by detrended fluctuation analysis (DFA-1; Peng et al. 1994, Phys. Rev. E 49,
// 1685): the profile Y(k) = sum_{t<=k} e(t) cut into windows of s days from its start, a
// straight line fitted in each, F(s) the root mean square of what is left; H is the
// least-squares slope of ln F(s) on ln s over twelve scales spaced evenly in the logarithm from
// 4 days to T / 4 (whole numbers, each once). H = 0.5 for independent returns, above for
// persistent, below for anti-persistent ones. DFA is biased upwards at small scales and in
// short series, so H is not compared with 0.5 but with the H of the same returns shuffled
// (shuffling keeps their distribution and destroys every dependence): the two-sided p-value is
// twice the smaller tail share of 199 shuffles (with the series itself counted in each tail), at
// most 1. The shuffles come from a fixed seed, so a series gives the same p-value every time.
// The Hurst exponent is a second view: it does not enter the verdict, which the variance ratios
// give with their family-wise error held (two tests on one question would need their own
// correction); where the two disagree the evidence is weak either way.
//
// Fewer than 200 returns (201 closes) are not tested: below that the lag-20 ratio is so skewed
// that a random walk is called trending too often (in simulation, 94 % random walk at 100
// returns).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class MarketRegime { Trending, RandomWalk, MeanReverting };

struct VarianceRatio {
    int Lag;
    double Ratio;
    double Z;          // robust (Lo-MacKinlay z*)
    double PValue;     // two-sided, of Z
    double PlainZ = 0; // the homoskedastic z(q), for comparison only
};

struct RegimeCheck {
    bool Computed = false; // false: too few returns, or none to take (Message says why)
    int Returns = 0;
    std::vector<VarianceRatio> Ratios; // lags 2, 5, 10, 20
    double Hurst = 0.5;
    double HurstP = 1;
    MarketRegime Verdict = MarketRegime::RandomWalk;
    std::string Message;
    double FamilyP = 1;         // Chow-Denning: chance of so large a max |z*| over the four lags
    int StrongestLag = 0;       // the lag of the largest |z*|
    int HurstShortestScale = 0; // the DFA's scales, in days
    int HurstLongestScale = 0;
    int HurstShuffles = 0; // shuffles behind HurstP (0: not tested, HurstP stays 1)
};

// The lags of the variance ratio, in days.
inline constexpr int RegimeLags[] = {2, 5, 10, 20};
// The fewest returns tested, and the family-wise level of the verdict.
inline constexpr int RegimeShortestReturns = 200;
inline constexpr double RegimeLevel = 0.05;
// The shuffles behind the Hurst exponent's p-value, and the seed they are drawn from.
inline constexpr int RegimeShuffles = 199;
inline constexpr std::uint64_t RegimeSeed = 0x5eed0f4a11d0c0deULL;
// The DFA's shortest window in days, and how many window lengths it fits over.
inline constexpr int HurstShortestScale = 4;
inline constexpr int HurstScales = 12;

inline constexpr const char* RegimeRandomWalkWarning =
    "The returns are indistinguishable from a random walk: no cycle found here can be expected "
    "to trade better than chance.";

// The check of a run of closes (position i-1 = day i). Closes that are not all above zero, fewer
// than RegimeShortestReturns + 1 of them, or returns that do not vary give Computed false and
// the message why. The p-value of the Hurst exponent uses the pool (platform/Parallel.h); it does
// not depend on how many workers it has.
RegimeCheck checkRegime(std::span<const double> closes);
// The same with `shuffles` shuffles for the Hurst exponent's p-value drawn from `seed`.
RegimeCheck checkRegime(std::span<const double> closes, int shuffles, std::uint64_t seed);
// The variance ratios and the verdict they give alone, for a table that shows nothing else: the
// Hurst exponent is not worked out (Hurst, HurstP and its scales keep their defaults).
RegimeCheck checkRegimeVerdict(std::span<const double> closes);

// What windows show and the command line prints, including the plain random-walk warning.
std::vector<std::string> regimeLines(const RegimeCheck&);

// The parts, for the tests and the fixtures' check: the Hurst exponent of returns (mean removed
// inside) and the scales it used; the variance ratio of returns at one lag.
double hurstExponent(std::span<const double> returns, int* shortestScale = nullptr,
                     int* longestScale = nullptr);
VarianceRatio varianceRatio(std::span<const double> returns, int lag);

// The shuffle the Hurst exponent's null draws: Fisher-Yates from the end, position i swapped with
// floor(u * (i + 1)) / 2^64 for u the next output of splitmix64 (Steele et al. 2014) from `state`.
void shuffleReturns(std::vector<double>& values, std::uint64_t& state);

std::string regimeName(MarketRegime regime); // "trending", "random walk", "mean-reverting"
