/*
 * Tests whether daily log returns behave like a random walk, trend or turn back. regimeOf turns
 * closes into returns, rejects input it cannot test, and computes a variance ratio for each lag;
 * the strongest of these, corrected for the number of lags, alone decides the verdict. The Hurst
 * exponent is additional evidence: its p-value comes from comparing the series with shuffled
 * copies of itself, worked out in parallel and reproducible from the seed. checkRegime runs both
 * parts, checkRegimeVerdict stops after the verdict, and regimeLines turns a result into text.
 */
#include "analysis/basRegime.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/Parallel.h"

namespace {

// The attribute lets the compiler check the arguments against the pattern. Text beyond 511
// characters is cut off, so a longer message needs a larger buffer.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* pattern, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, arguments);
    va_end(arguments);
    return buffer;
}

// The chance that a standard normal value lies at least |z| from 0 on either side: z = 1.96 gives
// about 0.05. Using erfc keeps small tails accurate where 1 minus the distribution function would
// round to 0.
double twoSidedNormalP(double z)
{
    return std::erfc(std::abs(z) / std::sqrt(2.0));
}

double meanOf(std::span<const double> values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    // An empty series gives 0 instead of 0 / 0.
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Window lengths for the fluctuation analysis, evenly spaced on a logarithmic scale from
// HurstShortestScale to a quarter of the series. With 400 returns the longest is 100, so even that
// scale has four windows. The list is empty when the quarter does not exceed the shortest scale.
std::vector<int> dfaScales(int returns)
{
    std::vector<int> scales;
    const int longest = returns / 4;
    if (longest < HurstShortestScale + 1)
        return scales;
    const double ratio = static_cast<double>(longest) / HurstShortestScale;
    for (int j = 0; j < HurstScales; ++j) {
        const int scale = static_cast<int>(
            std::lround(HurstShortestScale * std::pow(ratio, j / double(HurstScales - 1))));
        // Neighbouring steps can round to the same whole length; keeping both would count that
        // scale twice in the slope.
        if (scales.empty() || scale != scales.back())
            scales.push_back(scale);
    }
    return scales;
}

// The DFA-1 slope of returns whose mean is already removed, over the given scales.
double dfaSlope(std::span<const double> deviations, const std::vector<int>& scales)
{
    const std::size_t n = deviations.size();
    // The profile is the running sum of the deviations. The fluctuation is measured on this path,
    // not on the single returns.
    std::vector<double> profile(n);
    double running = 0;
    for (std::size_t k = 0; k < n; ++k) {
        running += deviations[k];
        profile[k] = running;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int points = 0;
    for (const int s : scales) {
        // The line a + b i over i = 1..s: its sums are fixed for the scale.
        const double ds = s;
        const double si = ds * (ds + 1) / 2;
        const double sii = ds * (ds + 1) * (2 * ds + 1) / 6;
        // Equals s^2 (s^2 - 1) / 12, for example 4 * 30 - 10 * 10 = 20 for s = 4. It is 0 for s =
        // 1, so a scale must be at least 2.
        const double det = ds * sii - si * si;
        // Whole windows only: the days left over at the end of the series take no part at this
        // scale.
        const std::size_t windows = n / static_cast<std::size_t>(s);
        double squares = 0;
        for (std::size_t v = 0; v < windows; ++v) {
            const double* y = profile.data() + v * static_cast<std::size_t>(s);
            double sumY = 0, sumIY = 0, sumYY = 0;
            for (int i = 0; i < s; ++i) {
                sumY += y[i];
                // Positions within a window run from 1 to s, matching the closed sums si and sii,
                // while the array index starts at 0.
                sumIY += (i + 1) * y[i];
                sumYY += y[i] * y[i];
            }
            const double a = (sii * sumY - si * sumIY) / det;
            const double b = (ds * sumIY - si * sumY) / det;
            // What the line leaves: sum (y - a - b i)^2 = sum y^2 - a sum y - b sum i y.
            squares += std::max(0.0, sumYY - a * sumY - b * sumIY);
        }
        // Root mean square of what the fitted lines leave, over all days covered by the windows.
        const double fluctuation = std::sqrt(squares / (static_cast<double>(windows) * ds));
        // A scale without a positive fluctuation has no usable logarithm and is left out of the
        // fit; the negated test also drops a NaN.
        if (!(fluctuation > 0))
            continue;
        const double x = std::log(ds);
        const double y = std::log(fluctuation);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++points;
    }
    // One point or none defines no slope. The neutral answer 0.5, the exponent of uncorrelated
    // returns, also covers an empty list of scales.
    if (points < 2)
        return 0.5;
    // Least-squares slope of log fluctuation against log scale. If the fluctuation doubles while
    // the scale grows fourfold, the slope is log 2 / log 4 = 0.5.
    return (points * sxy - sx * sy) / (points * sxx - sx * sx);
}

// Advances the caller's state by a fixed step and returns a scrambled copy of it. Unsigned
// arithmetic wraps by definition, so a given state gives the same sequence on every platform.
std::uint64_t splitmix64(std::uint64_t& state)
{
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The upper 64 bits of the 128-bit product a b, from 32-bit halves.
std::uint64_t highProduct(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t aLow = a & 0xffffffffULL, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xffffffffULL, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    // This sum cannot overflow: two terms of at most 2^32 - 1 and a product of at most (2^32 -
    // 1)^2 add up to 2^64 - 1 at the most.
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xffffffffULL) + lowHigh;
    return aHigh * bHigh + (highLow >> 32) + (middle >> 32);
}

} // namespace

// Fisher-Yates shuffle from the end: each step swaps the last open place with one drawn from
// places 0 to i - 1, possibly itself. The same starting state always gives the same order, and the
// values themselves are unchanged, so their mean and spread stay the same. Fewer than two values
// draw nothing.
void shuffleReturns(std::vector<double>& values, std::uint64_t& state)
{
    for (std::size_t i = values.size(); i > 1; --i) {
        // The high half of the product maps the 64-bit draw onto 0..i - 1: with i = 4, a draw of
        // 2^63 gives 2.
        const std::uint64_t pick = highProduct(splitmix64(state), static_cast<std::uint64_t>(i));
        std::swap(values[i - 1], values[static_cast<std::size_t>(pick)]);
    }
}

// Removes the mean, then fits the slope over the scales that the length allows. Either pointer may
// be null. A series too short for any scale reports 0 for both scales and returns 0.5.
double hurstExponent(std::span<const double> returns, int* shortestScale, int* longestScale)
{
    const double mu = meanOf(returns);
    std::vector<double> deviations(returns.begin(), returns.end());
    for (double& value : deviations)
        value -= mu;
    const std::vector<int> scales = dfaScales(static_cast<int>(returns.size()));
    if (shortestScale != nullptr)
        *shortestScale = scales.empty() ? 0 : scales.front();
    if (longestScale != nullptr)
        *longestScale = scales.empty() ? 0 : scales.back();
    return dfaSlope(deviations, scales);
}

namespace {
// The sums over t of (r(t) - mu)^2 (r(t - j) - mu)^2 for j = 1..longest - 1 (index j - 1) behind
// the robust statistic's delta(j): the same for every lag that reaches j, so worked out once.
std::vector<double> crossProducts(std::span<const double> returns, double mu, int longest)
{
    const std::size_t n = returns.size();
    const std::size_t lags = static_cast<std::size_t>(std::max(longest - 1, 0));
    std::vector<double> crosses(lags, 0.0);
    // Day by day, every j at once: each sum still takes its terms in the order of t, and the
    // sums, independent of one another, keep the processor busy where one alone would wait on
    // its last addition.
    for (std::size_t t = 1; t < n; ++t) {
        const double a = returns[t] - mu;
        // Day t has only t earlier days, so early days contribute to the short lags only: at t = 2
        // just j = 1 and 2 are added.
        for (std::size_t j = 1; j <= std::min(t, lags); ++j) {
            const double b = returns[t - j] - mu;
            crosses[j - 1] += a * a * b * b;
        }
    }
    return crosses;
}

// varianceRatio from the returns' mean, their sum of squared deviations and crossProducts up to
// at least `lag`.
VarianceRatio ratioOf(std::span<const double> returns, int lag, double mu, double squares,
                      const std::vector<double>& crosses)
{
    const std::size_t n = returns.size();
    const double T = static_cast<double>(n);
    const double q = lag;
    // The one-day variance, divided by T - 1 because the mean was estimated from the same returns.
    const double sigmaA = squares / (T - 1);
    // The overlapping q-day sums, each less q times the mean.
    double window = 0;
    for (int k = 0; k < lag; ++k)
        window += returns[static_cast<std::size_t>(k)];
    double sumC = 0;
    // Here t is the index of the return that enters next. The window is squared before the end
    // test, so the last one counts and returns[n] is never read: 5 returns at lag 2 give 4
    // windows.
    for (std::size_t t = static_cast<std::size_t>(lag);; ++t) {
        const double d = window - q * mu;
        sumC += d * d;
        if (t == n)
            break;
        window += returns[t] - returns[t - static_cast<std::size_t>(lag)];
    }
    // Scales the overlapping sums to a variance per day and corrects for the estimated mean. The
    // last factor is 0 when q equals T, so the lag must be shorter than the series.
    const double m = q * (T - q + 1) * (1 - q / T);
    const double ratio = (sumC / m) / sigmaA;

    // Variance of the ratio that allows for volatility changing over time. Nearer lags weigh more;
    // at q = 2 there is a single term of weight 1, so theta is delta(1). A lag of 1 would leave
    // theta at 0, hence lags start at 2.
    double theta = 0;
    for (int j = 1; j < lag; ++j) {
        const double delta = T * crosses[static_cast<std::size_t>(j - 1)] / (squares * squares);
        const double weight = 2 * (q - j) / q;
        theta += weight * weight * delta;
    }
    // Positive when q-day moves are wider than independent returns would give (ratio above 1),
    // negative when they are narrower. The verdict relies on this sign.
    const double z = std::sqrt(T) * (ratio - 1) / std::sqrt(theta);
    // The same deviation under constant volatility. At q = 2 the divisor is 1, leaving sqrt(T) *
    // (ratio - 1).
    const double plain =
        std::sqrt(T) * (ratio - 1) / std::sqrt(2 * (2 * q - 1) * (q - 1) / (3 * q));
    return {lag, ratio, z, twoSidedNormalP(z), plain};
}

double squaredDeviations(std::span<const double> returns, double mu)
{
    double squares = 0;
    for (const double r : returns)
        squares += (r - mu) * (r - mu);
    return squares;
}
} // namespace

// For a single lag, which must be at least 2 and below the number of returns. regimeOf calls
// ratioOf directly instead, to share the sums among its lags.
VarianceRatio varianceRatio(std::span<const double> returns, int lag)
{
    const double mu = meanOf(returns);
    return ratioOf(returns, lag, mu, squaredDeviations(returns, mu),
                   crossProducts(returns, mu, lag));
}

RegimeCheck checkRegime(std::span<const double> closes)
{
    return checkRegime(closes, RegimeShuffles, RegimeSeed);
}

namespace {
// The check, with the Hurst exponent where `hurst` (and its p-value from `shuffles` shuffles
// drawn from `seed` where there are any).
RegimeCheck regimeOf(std::span<const double> closes, bool hurst, int shuffles, std::uint64_t seed)
{
    RegimeCheck check;
    for (const double close : closes)
        if (!(close > 0) || !std::isfinite(close)) {
            // Checked before any logarithm is taken. This and the other early returns leave
            // Computed unset, which makes regimeLines show the message alone.
            check.Message = "The regime check needs closes above zero; this range holds one that "
                            "is not, so its returns cannot be taken.";
            return check;
        }
    const int returnCount = closes.empty() ? 0 : static_cast<int>(closes.size()) - 1;
    check.Returns = std::max(returnCount, 0);
    if (returnCount < RegimeShortestReturns) {
        check.Message = formatted("Regime check: %d daily returns are too few; at least %d (%d "
                                  "quotes) are needed for variance ratios up to %d days.",
                                  check.Returns, RegimeShortestReturns, RegimeShortestReturns + 1,
                                  RegimeLags[std::size(RegimeLags) - 1]);
        return check;
    }
    std::vector<double> returns(static_cast<std::size_t>(returnCount));
    // Each logarithm is taken once and carried over to the next day. A move from 100 to 110 gives
    // a return of about 0.0953.
    double logBefore = std::log(closes[0]);
    for (std::size_t t = 0; t < returns.size(); ++t) {
        const double logClose = std::log(closes[t + 1]);
        returns[t] = logClose - logBefore;
        logBefore = logClose;
    }
    const double mu = meanOf(returns);
    // The limit below is relative to the mean: a mean of 0.01 tolerates 1e-14. The floor of 1e-6
    // keeps it above 0 when the mean is about 0. Passing this test also keeps the sum of squares,
    // a divisor in ratioOf, from being 0.
    double spread = 0;
    for (const double r : returns)
        spread = std::max(spread, std::abs(r - mu));
    // Returns that differ only by rounding: a straight run on the logarithmic scale, no
    // randomness to test.
    if (!(spread > 1e-12 * std::max(std::abs(mu), 1e-6))) {
        check.Message = "Regime check: the daily returns do not vary once their mean is removed, "
                        "so there is no randomness to test.";
        return check;
    }

    // Starting below 0 lets a z of exactly 0 still be chosen. On a tie the earlier lag stays.
    double largest = -1;
    const VarianceRatio* strongest = nullptr;
    const double squares = squaredDeviations(returns, mu);
    // The last entry of RegimeLags is taken as the longest, so the list must end with its largest
    // lag; the sums then reach far enough for every other lag.
    const std::vector<double> crosses =
        crossProducts(returns, mu, RegimeLags[std::size(RegimeLags) - 1]);
    for (const int lag : RegimeLags)
        check.Ratios.push_back(ratioOf(returns, lag, mu, squares, crosses));
    // A separate loop, because strongest points into Ratios and a later push_back could move the
    // elements.
    for (const VarianceRatio& ratio : check.Ratios)
        if (std::abs(ratio.Z) > largest) {
            largest = std::abs(ratio.Z);
            strongest = &ratio;
        }
    // The largest |z| has the smallest p-value. With p = 0.01 and four lags the family value below
    // is 1 - 0.99^4, about 0.039.
    const double pMin = strongest->PValue;
    check.StrongestLag = strongest->Lag;
    const double tests = static_cast<double>(check.Ratios.size());
    // 1 - (1 - p)^m without losing a small p to rounding.
    check.FamilyP = std::min(1.0, -std::expm1(tests * std::log1p(-pMin)));
    // Above the level, Verdict keeps its initial value however large a single z looks.
    if (check.FamilyP < RegimeLevel)
        check.Verdict = strongest->Z > 0 ? MarketRegime::Trending : MarketRegime::MeanReverting;

    if (!hurst) {
        check.Computed = true;
        return check;
    }
    check.Hurst = hurstExponent(returns, &check.HurstShortestScale, &check.HurstLongestScale);
    if (shuffles > 0) {
        // Shuffling does not change the mean, so it is removed once here and not in every shuffle.
        std::vector<double> deviations = returns;
        for (double& value : deviations)
            value -= mu;
        const std::vector<int> scales = dfaScales(returnCount);
        // One place per shuffle: each task writes only its own element, so the tasks need no lock.
        std::vector<double> shuffled(static_cast<std::size_t>(shuffles));
        // Each shuffle starts from the series in its order with a state of its own, so the
        // p-value does not depend on how the pool shares the work out.
        parallelFor(static_cast<std::size_t>(shuffles), [&](std::size_t b) {
            // Each task shuffles its own copy, leaving the shared deviations untouched for the
            // others.
            std::vector<double> values = deviations;
            std::uint64_t state = seed + b;
            shuffleReturns(values, state);
            shuffled[b] = dfaSlope(values, scales);
        });
        // Both counts start at 1 for the observed series itself, so the p-value can never be 0.
        // With 999 shuffles and a smaller count of 10 it is 2 * 10 / 1000 = 0.02.
        int above = 1;
        int below = 1;
        for (const double h : shuffled) {
            // A shuffle that ties with the observed exponent counts on both sides. Ties can push
            // the doubled share above 1, which is why the result is capped.
            above += h >= check.Hurst;
            below += h <= check.Hurst;
        }
        check.HurstP = std::min(1.0, 2.0 * std::min(above, below) / (shuffles + 1));
        check.HurstShuffles = shuffles;
    }
    check.Computed = true;
    return check;
}
} // namespace

RegimeCheck checkRegime(std::span<const double> closes, int shuffles, std::uint64_t seed)
{
    return regimeOf(closes, true, shuffles, seed);
}

// Gives the same verdict as checkRegime without the cost of the shuffles. The Hurst fields keep
// their initial values.
RegimeCheck checkRegimeVerdict(std::span<const double> closes)
{
    return regimeOf(closes, false, 0, 0);
}

std::string regimeName(MarketRegime regime)
{
    switch (regime) {
    case MarketRegime::Trending:
        return "trending";
    case MarketRegime::MeanReverting:
        return "mean-reverting";
    // No default label, so a compiler can warn when a new regime is not handled; any value not
    // named above reads as a random walk.
    case MarketRegime::RandomWalk:
        break;
    }
    return "random walk";
}

namespace {
// Four decimals would show a very small p as 0.0000, so 0.00004 is written as "<0.0001".
std::string pText(double p)
{
    return p < 0.0001 ? std::string("<0.0001") : formatted("%.4f", p);
}
} // namespace

// A check that was not computed gives its message as the only line. Otherwise the Hurst line is
// always included, so the check should come from checkRegime, which fills those fields.
std::vector<std::string> regimeLines(const RegimeCheck& check)
{
    if (!check.Computed)
        return {check.Message};
    std::vector<std::string> lines;
    lines.push_back(formatted("Regime of %d daily log returns, mean removed. Variance ratio "
                              "(Lo-MacKinlay), robust z*:",
                              check.Returns));
    for (const VarianceRatio& ratio : check.Ratios)
        lines.push_back(formatted("  lag %2d days: VR %.3f, z* %+.2f, p %s", ratio.Lag, ratio.Ratio,
                                  ratio.Z, pText(ratio.PValue).c_str()));
    lines.push_back(formatted("Hurst exponent (DFA, %d to %d days) %.3f, p %s against %d "
                              "shuffles of the returns.",
                              check.HurstShortestScale, check.HurstLongestScale, check.Hurst,
                              pText(check.HurstP).c_str(), check.HurstShuffles));
    std::string verdict = "Verdict: " + regimeName(check.Verdict);
    if (check.Verdict == MarketRegime::Trending)
        verdict += ", moves follow through";
    else if (check.Verdict == MarketRegime::MeanReverting)
        verdict += ", moves turn back";
    // "Four lags" is fixed text and has to agree with the number of entries in RegimeLags.
    verdict += formatted(" (largest |z*| at lag %d; p %s over the four lags, Chow-Denning).",
                         check.StrongestLag, pText(check.FamilyP).c_str());
    lines.push_back(verdict);
    // Only this verdict adds a further line, so the number of lines depends on the result.
    if (check.Verdict == MarketRegime::RandomWalk)
        lines.push_back(RegimeRandomWalkWarning);
    return lines;
}
