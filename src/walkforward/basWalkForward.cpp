#include "walkforward/basWalkForward.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <optional>

#include "analysis/basAnalysis.h"
#include "analysis/basAutomate.h"
#include "analysis/basForecast.h"
#include "analysis/basScan.h"
#include "platform/Parallel.h"
#include "walkforward/basPrefixScan.h"

namespace {

constexpr int Projections = 2;
constexpr int Targets = 2;
// What the scan method's series at work may take together (see the batches below).
constexpr std::size_t WalkScanMemory = std::size_t{1} << 30;
// The surrogates' blocks of daily changes are half as long as the shortest period the method can
// fit (2 days for the automatic fit, 4 for the scan), so that no block carries a swing of any
// cycle it could find. The length depends on the method alone, not on what it found in this
// series: a block length taken from the series' own fit would make the surrogates depend on the
// very figure they are compared with, and the p-values would no longer hold their level.
int blockLength(WalkMethod method)
{
    return method == WalkMethod::Scan ? ScanShortestPeriod / 2 : 1;
}

__attribute__((format(printf, 1, 2))) std::string formatted(const char* pattern, ...)
{
    char text[600];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return text;
}

std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

int cycleCount(WalkMethod method)
{
    switch (method) {
    case WalkMethod::Automate1:
        return 1;
    case WalkMethod::Automate2:
        return 2;
    default:
        return 3;
    }
}

// The least-squares slope of values[0..n), a unit a day.
double leastSquaresSlope(const double* values, int n)
{
    if (n < 2)
        return 0;
    const double middle = (n - 1) / 2.0;
    double mean = 0;
    for (int j = 0; j < n; ++j)
        mean += values[j];
    mean /= n;
    double sxy = 0, sxx = 0;
    for (int j = 0; j < n; ++j) {
        sxy += (j - middle) * (values[j] - mean);
        sxx += (j - middle) * (j - middle);
    }
    return sxy / sxx;
}

// What one series (the quotes or a surrogate) gave at every origin.
struct SeriesRun {
    bool Cancelled = false;
    int Horizon = 0;
    std::vector<int> Days;
    std::vector<WalkSkip> Skips;
    std::vector<double> Composite; // origins x horizon, projected levels of days t + 1 .. t + h
    std::vector<double> Forecast;
    std::vector<double> AverageAtT; // the moving average of quotes 1..t at t
    std::vector<double> CloseSlope; // the last straight line of the closes and of that average
    std::vector<double> AverageSlope;
    std::vector<std::vector<CycleRecord>> Cycles; // kept for the quotes themselves only
    int ShortestPeriod = 0;
    int LongestPeriod = 0;
};

// The cycles the method fits at one origin from the moving average of quotes 1..t alone.
class OriginFitter {
public:
    OriginFitter(const WalkSettings& settings, std::span<const double> closes, int step,
                 Arithmetic how)
        : m_settings(settings), m_how(how)
    {
        if (settings.Method == WalkMethod::Scan)
            m_scan.emplace(closes, settings.MovingAverageLength, step);
    }

    // `average` holds the moving average of days 1..t.
    std::vector<CycleRecord> fit(int t, std::span<const double> average) const
    {
        std::vector<CycleRecord> rows;
        if (m_scan) {
            const std::vector<ScanPeak> peaks = m_scan->strongestSignificant(t, WalkScanCycles);
            const std::vector<int> weights = scanWeights(peaks);
            for (std::size_t j = 0; j < peaks.size(); ++j)
                rows.push_back({static_cast<double>(weights[j]),
                                static_cast<double>(peaks[j].Period),
                                static_cast<double>(peaks[j].Shift), 0});
            return rows;
        }
        const CycleFit fitted = fitCycles(average, cycleCount(m_settings.Method), m_how);
        for (int k = 1; k <= fitted.Count; ++k) {
            const FittedRow& row = fitted.Rows[at(k)];
            rows.push_back({static_cast<double>(row.Weight), static_cast<double>(row.Period),
                            static_cast<double>(row.Shift), 0});
        }
        return rows;
    }

private:
    const WalkSettings& m_settings;
    Arithmetic m_how;
    std::optional<PrefixScan> m_scan;
};

SeriesRun runSeries(std::span<const QuoteRecord> quotes, std::span<const double> closes,
                    std::span<const double> average, const WalkSettings& settings, bool ownQuotes,
                    const std::atomic<bool>* cancel)
{
    const int n = static_cast<int>(quotes.size());
    const int h = settings.Horizon;
    const int first = walkFirstOrigin(settings);
    const int last = n - h;
    SeriesRun run;
    run.Horizon = h;
    const int step = walkOriginStep(settings);
    // The quotes themselves are worked out as the windows work them out; a surrogate, one of many
    // whose figures only make up the chance distribution, in the quick arithmetic (the same rows
    // and projections to within rounding).
    const Arithmetic how = ownQuotes ? Arithmetic::Exact : Arithmetic::Quick;
    const OriginFitter fitter(settings, closes, step, how);
    const bool wholeAverage = settings.Method != WalkMethod::Scan;

    double highest = -9999999;
    double lowest = 9999999;
    for (int i = 1; i < first; ++i) {
        highest = std::max(highest, quotes[at(i - 1)].High);
        lowest = std::min(lowest, quotes[at(i - 1)].Low);
    }
    std::vector<double> prefix(static_cast<std::size_t>(n));
    std::vector<double> composite(static_cast<std::size_t>(h + 1));
    int scaled = first - 1; // the last day the price scale has taken in
    for (int t = first; t <= last; t += step) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            run.Cancelled = true;
            return run;
        }
        for (; scaled < t; ++scaled) {
            highest = std::max(highest, quotes[at(scaled)].High);
            lowest = std::min(lowest, quotes[at(scaled)].Low);
        }

        // The moving average of quotes 1..t: all of it for the automatic fit, the last h days
        // (for the straight line) for the scan, which keeps its own sums.
        const int from = wholeAverage ? 1 : std::max(1, t - h + 1);
        const std::span<double> mine(prefix.data(), static_cast<std::size_t>(t - from + 1));
        prefixMovingAverageInto(closes, average, settings.MovingAverageLength, t, from, mine);
        const double averageAtT = mine.back();

        run.Days.push_back(t);
        run.AverageAtT.push_back(averageAtT);
        run.CloseSlope.push_back(leastSquaresSlope(closes.data() + (t - h), h));
        run.AverageSlope.push_back(leastSquaresSlope(mine.data() + (t - h + 1 - from), h));

        std::vector<CycleRecord> rows = fitter.fit(t, mine);
        WalkSkip skip = WalkSkip::None;
        const PriceRange scale = priceScaleOf(highest, lowest);
        if (rows.empty())
            skip = WalkSkip::NoCycle;
        for (const CycleRecord& row : rows)
            if (skip == WalkSkip::None && 3 * row.Period > t)
                skip = WalkSkip::LongPeriod;
        if (skip == WalkSkip::None && scale.Max - scale.Min == 0)
            skip = WalkSkip::FlatScale;
        run.Skips.push_back(skip);
        if (skip != WalkSkip::None) {
            run.Composite.insert(run.Composite.end(), at(h), 0.0);
            run.Forecast.insert(run.Forecast.end(), at(h), 0.0);
            if (ownQuotes)
                run.Cycles.emplace_back();
            continue;
        }
        for (const CycleRecord& row : rows) {
            const int period = static_cast<int>(row.Period);
            run.ShortestPeriod =
                run.ShortestPeriod == 0 ? period : std::min(run.ShortestPeriod, period);
            run.LongestPeriod = std::max(run.LongestPeriod, period);
        }
        // The composite's change in price units: the residual panel maps the price scale to
        // -100..+100, so a unit of the composite is (Max - Min) / 200 of price.
        const double units = (scale.Max - scale.Min) / 200;
        std::fill(composite.begin(), composite.end(), 0.0);
        for (const CycleRecord& row : rows)
            addCycleDayValues(row, t, composite, how);
        for (int k = 1; k <= h; ++k)
            run.Composite.push_back(averageAtT + (composite[at(k)] - composite[0]) * units);
        const std::vector<double> estimates = forecastEstimates(rows, t, closes[at(t - 1)], h, how);
        run.Forecast.insert(run.Forecast.end(), estimates.begin(), estimates.end());
        if (ownQuotes)
            run.Cycles.push_back(std::move(rows));
    }
    return run;
}

// The scores of one series.
struct SeriesScores {
    std::array<std::array<WalkScore, Targets>, Projections> Scores{};
    std::array<std::vector<double>, Projections> HitRateByDay;
};

double pearson(const std::vector<double>& x, const std::vector<double>& y)
{
    const std::size_t n = x.size();
    if (n < 2)
        return 0;
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

SeriesScores scoreSeries(const SeriesRun& run, std::span<const double> closes,
                         std::span<const double> average)
{
    SeriesScores scores;
    const int h = run.Horizon;
    const std::size_t origins = run.Days.size();
    for (int p = 0; p < Projections; ++p) {
        const std::vector<double>& projected = p == 0 ? run.Composite : run.Forecast;
        std::vector<int> dayHits(at(h), 0);
        int fitted = 0;
        for (int g = 0; g < Targets; ++g) {
            WalkScore& score = scores.Scores[at(p)][at(g)];
            std::vector<double> projectedChanges, actualChanges;
            double error = 0, noChange = 0, straightLine = 0;
            int hits = 0;
            int lastSpaced = -1;
            for (std::size_t o = 0; o < origins; ++o) {
                if (run.Skips[o] != WalkSkip::None)
                    continue;
                const int t = run.Days[o];
                // A projection's change is measured from where it starts: the composite from the
                // moving average at t, the forecast from the close at t. The target's change is
                // measured from its own level at t: the close, or the moving average of quotes
                // 1..t (the whole range's average at t would already know what follows).
                const double anchor = p == 0 ? run.AverageAtT[o] : closes[at(t - 1)];
                const double level = g == 0 ? closes[at(t - 1)] : run.AverageAtT[o];
                const double target = g == 0 ? closes[at(t + h - 1)] : average[at(t + h - 1)];
                const double slope = g == 0 ? run.CloseSlope[o] : run.AverageSlope[o];
                const double change = projected[o * at(h) + at(h - 1)] - anchor;
                const double actual = target - level;
                const bool hit = change * actual > 0;
                hits += hit ? 1 : 0;
                projectedChanges.push_back(change);
                actualChanges.push_back(actual);
                error += std::abs(change - actual);
                noChange += std::abs(actual);
                straightLine += std::abs(slope * h - actual);
                if (lastSpaced < 0 || t - lastSpaced >= h) {
                    lastSpaced = t;
                    ++score.SpacedOrigins;
                    score.SpacedHits += hit ? 1 : 0;
                }
                if (g == 0) {
                    ++fitted;
                    for (int k = 1; k <= h; ++k) {
                        const double dayChange = projected[o * at(h) + at(k - 1)] - anchor;
                        const double dayActual = closes[at(t + k - 1)] - closes[at(t - 1)];
                        dayHits[at(k - 1)] += dayChange * dayActual > 0 ? 1 : 0;
                    }
                }
            }
            score.Origins = static_cast<int>(projectedChanges.size());
            if (score.Origins == 0) {
                // Nothing projected is the worst score there is: a series that projected
                // anything is compared with those that did as well, and with them alone, so the
                // p-values hold their level whether or not the method finds a cycle in the noise.
                score.HitRate = 0.5;
                score.ErrorRatio = std::numeric_limits<double>::infinity();
                continue;
            }
            const double count = score.Origins;
            score.HitRate = hits / count;
            score.Correlation = pearson(projectedChanges, actualChanges);
            score.MeanAbsoluteError = error / count;
            score.NoChangeError = noChange / count;
            score.StraightLineError = straightLine / count;
            const double naive = std::min(score.NoChangeError, score.StraightLineError);
            score.ErrorRatio =
                naive > 0 ? score.MeanAbsoluteError / naive
                          : (score.MeanAbsoluteError > 0 ? std::numeric_limits<double>::max() : 1);
            score.BinomialP = binomialUpperTail(score.SpacedHits, score.SpacedOrigins);
        }
        scores.HitRateByDay[at(p)].assign(at(h), 0.5);
        if (fitted > 0)
            for (int k = 0; k < h; ++k)
                scores.HitRateByDay[at(p)][at(k)] = dayHits[at(k)] / static_cast<double>(fitted);
    }
    return scores;
}

// splitmix64: a small generator whose stream depends on the seed alone, on every platform.
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in 0..bound-1 without the modulo's bias.
    std::uint64_t below(std::uint64_t bound)
    {
        const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                    std::numeric_limits<std::uint64_t>::max() % bound;
        std::uint64_t x = next();
        while (x >= limit)
            x = next();
        return x % bound;
    }
};

// A series with the daily changes of the closes cut into blocks of `block` days, the blocks
// shuffled, and the closes rebuilt from the first one; each day keeps the high and low of the
// day whose change it took, relative to its close.
std::vector<QuoteRecord> surrogateQuotes(std::span<const QuoteRecord> quotes, int block,
                                         std::uint64_t seed)
{
    const int n = static_cast<int>(quotes.size());
    std::vector<int> starts;
    for (int i = 1; i < n; i += block)
        starts.push_back(i);
    Random random{seed};
    for (std::size_t j = starts.size(); j > 1; --j)
        std::swap(starts[j - 1], starts[random.below(j)]);
    std::vector<QuoteRecord> series(quotes.begin(), quotes.end());
    int day = 1; // the last day rebuilt, 0-based position
    double close = quotes[0].Close;
    for (const int start : starts) {
        for (int i = start; i < std::min(start + block, n); ++i) {
            const QuoteRecord& source = quotes[at(i)];
            close += source.Close - quotes[at(i - 1)].Close;
            QuoteRecord& quote = series[at(day)];
            quote.Open = close + (source.Open - source.Close);
            quote.High = close + (source.High - source.Close);
            quote.Low = close + (source.Low - source.Close);
            quote.Close = close;
            ++day;
        }
    }
    return series;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * fraction;
}

// The hits above a half in standard units, (hits - n / 2) / sqrt(n / 4): the hit rate made
// comparable between series with different numbers of projections (a surrogate that projected at
// three origins and hit all three is no match for 300 hits of 370).
double hitExcess(const WalkScore& score)
{
    if (score.Origins == 0)
        return -std::numeric_limits<double>::infinity();
    const double hits = score.HitRate * score.Origins;
    return (2 * hits - score.Origins) / std::sqrt(static_cast<double>(score.Origins));
}

std::string percent(double share)
{
    return formatted("%.1f%%", 100 * share);
}

std::string pValue(double p)
{
    return p < 0.001 ? std::string("<0.1%") : formatted("%.1f%%", 100 * p);
}

} // namespace

int walkFirstOrigin(const WalkSettings& settings)
{
    return std::max(settings.FirstOrigin, WalkShortestHistory);
}

int walkOriginStep(const WalkSettings& settings)
{
    return std::max(settings.OriginStep, 1);
}

std::string walkForwardProblem(int days, const WalkSettings& settings)
{
    const int first = walkFirstOrigin(settings);
    if (settings.Horizon < 1)
        return "The horizon must be at least one day.";
    if (days - settings.Horizon >= first)
        return {};
    return formatted("The walk-forward test needs at least %d quotes: the first origin is day "
                     "%d and the horizon %d days, but the range holds %d.",
                     first + settings.Horizon, first, settings.Horizon, days);
}

double binomialUpperTail(int hits, int trials)
{
    if (hits <= 0)
        return 1;
    if (hits > trials)
        return 0;
    // The terms C(n, j) / 2^n for j = hits..n in logarithms, summed from the largest.
    const double logHalf = trials * std::log(0.5);
    const auto logTerm = [&](int j) {
        return std::lgamma(trials + 1.0) - std::lgamma(j + 1.0) - std::lgamma(trials - j + 1.0) +
               logHalf;
    };
    const int top = std::max(hits, trials / 2);
    const double largest = logTerm(top);
    double sum = 0;
    for (int j = hits; j <= trials; ++j)
        sum += std::exp(logTerm(j) - largest);
    return std::min(1.0, sum * std::exp(largest));
}

Reported<WalkForwardResult> RunWalkForward(std::span<const QuoteRecord> quotes,
                                           const WalkSettings& settings, std::atomic<int>* done,
                                           const std::atomic<bool>* cancel)
{
    Reported<WalkForwardResult> reported;
    const int n = static_cast<int>(quotes.size());
    const std::string problem = walkForwardProblem(n, settings);
    if (!problem.empty()) {
        reported.Told.add(problem, Buttons::OK, Icon::Warning, ApplicationTitle);
        return reported;
    }
    WalkForwardResult& result = reported.Value;
    result.Settings = settings;
    result.Days = n;
    const int h = settings.Horizon;
    const std::vector<double> closes = closesOf(quotes);
    result.MovingAverage = centredMovingAverage(closes, settings.MovingAverageLength);

    result.BlockLength = blockLength(settings.Method);

    // The series itself and the surrogates, each through the same procedure, in parallel (the
    // series first among them); each surrogate has its own seed so that the figures do not
    // depend on the order the pool runs them in.
    const int surrogates = std::max(0, settings.Surrogates);
    std::vector<SeriesScores> theirs(at(surrogates));
    SeriesRun run;
    std::atomic<bool> stopped{false};
    const auto runOne = [&](std::size_t item) {
        if (item == 0) {
            run = runSeries(quotes, closes, result.MovingAverage, settings, true, cancel);
            if (run.Cancelled) {
                stopped = true;
                return;
            }
        } else {
            const std::size_t s = item - 1;
            const std::vector<QuoteRecord> series = surrogateQuotes(
                quotes, result.BlockLength, settings.Seed * 0x100000001B3ull + s + 1);
            const std::vector<double> theirCloses = closesOf(series);
            const std::vector<double> theirAverage =
                centredMovingAverage(theirCloses, settings.MovingAverageLength);
            const SeriesRun theirRun =
                runSeries(series, theirCloses, theirAverage, settings, false, cancel);
            if (theirRun.Cancelled) {
                stopped = true;
                return;
            }
            theirs[s] = scoreSeries(theirRun, theirCloses, theirAverage);
        }
        if (done != nullptr)
            ++*done;
    };
    // The scan method's sums take 16 bytes a day and period for each series at work: on a long
    // history the series run in batches that keep them within WalkScanMemory together.
    const std::size_t items = at(surrogates) + 1;
    std::size_t batch = items;
    if (settings.Method == WalkMethod::Scan) {
        const std::size_t perSeries =
            16 * at(n + 1) * at(std::max(1, longestScanPeriod(n) - ScanShortestPeriod + 1));
        batch = std::clamp<std::size_t>(WalkScanMemory / perSeries, 1, items);
    }
    bool finished = true;
    for (std::size_t first = 0; finished && first < items; first += batch)
        finished = parallelFor(
            std::min(batch, items - first), [&](std::size_t j) { runOne(first + j); }, cancel);
    // Cancelled: nothing of the run is returned.
    if (!finished || stopped || (cancel != nullptr && cancel->load()))
        return {};

    const SeriesScores own = scoreSeries(run, closes, result.MovingAverage);
    result.Scores = own.Scores;
    result.HitRateByDay = own.HitRateByDay;
    result.ShortestPeriod = run.ShortestPeriod;
    result.LongestPeriod = run.LongestPeriod;
    for (std::size_t o = 0; o < run.Days.size(); ++o) {
        WalkOrigin origin;
        origin.Day = run.Days[o];
        origin.Fitted = run.Skips[o] == WalkSkip::None;
        origin.MovingAverage = run.AverageAtT[o];
        ++result.Skipped[static_cast<int>(run.Skips[o])];
        if (origin.Fitted) {
            const auto begin = static_cast<std::ptrdiff_t>(o * at(h));
            origin.Composite.assign(run.Composite.begin() + begin,
                                    run.Composite.begin() + begin + h);
            origin.Forecast.assign(run.Forecast.begin() + begin, run.Forecast.begin() + begin + h);
            origin.Cycles = run.Cycles[o];
        }
        result.Origins.push_back(std::move(origin));
    }

    for (int p = 0; p < Projections; ++p)
        for (int g = 0; g < Targets; ++g) {
            WalkScore& score = result.Scores[at(p)][at(g)];
            int hitsAsGood = 0, ratiosAsGood = 0;
            for (const SeriesScores& other : theirs) {
                const WalkScore& their = other.Scores[at(p)][at(g)];
                hitsAsGood += hitExcess(their) >= hitExcess(score) ? 1 : 0;
                ratiosAsGood += their.ErrorRatio <= score.ErrorRatio ? 1 : 0;
            }
            score.HitRateP = (1.0 + hitsAsGood) / (1.0 + surrogates);
            score.ErrorRatioP = (1.0 + ratiosAsGood) / (1.0 + surrogates);
        }
    // The chance band of the hit rate by day: the surrogates' rates of both projections pooled
    // (neither holds a cycle there, so both are coins).
    result.ChanceLow.assign(at(h), 0.5);
    result.ChanceHigh.assign(at(h), 0.5);
    for (int k = 0; k < h; ++k) {
        std::vector<double> rates;
        for (const SeriesScores& other : theirs)
            for (int p = 0; p < Projections; ++p)
                rates.push_back(other.HitRateByDay[at(p)][at(k)]);
        if (rates.empty())
            continue;
        result.ChanceLow[at(k)] = quantile(rates, 0.025);
        result.ChanceHigh[at(k)] = quantile(rates, 0.975);
    }
    result.Complete = true;
    return reported;
}

std::string walkMethodName(WalkMethod method)
{
    switch (method) {
    case WalkMethod::Automate1:
        return "Automate One Cycle";
    case WalkMethod::Automate2:
        return "Automate Two Cycles";
    case WalkMethod::Automate3:
        return "Automate Three Cycles";
    case WalkMethod::Scan:
        return "Cycle Scan";
    }
    return {};
}

std::vector<std::string> walkForwardLines(const WalkForwardResult& result)
{
    std::vector<std::string> lines;
    const WalkSettings& settings = result.Settings;
    const int h = settings.Horizon;
    int fitted = 0;
    for (const WalkOrigin& origin : result.Origins)
        fitted += origin.Fitted ? 1 : 0;
    const int first = result.Origins.empty() ? 0 : result.Origins.front().Day;
    const int last = result.Origins.empty() ? 0 : result.Origins.back().Day;
    const int step = walkOriginStep(settings);
    const std::string every = step > 1 ? formatted(" every %d days", step) : std::string();
    lines.push_back(formatted("Walk-forward test of %s, %d days ahead: origins day %d to %d%s of "
                              "%d quotes, %d with a projection.",
                              walkMethodName(settings.Method).c_str(), h, first, last,
                              every.c_str(), result.Days, fitted));
    const int skipped = result.Skipped[1] + result.Skipped[2] + result.Skipped[3];
    if (skipped > 0)
        lines.push_back(formatted("Without a projection: %d with no cycle fitted, %d with a "
                                  "period over a third of the quotes, %d with a flat price "
                                  "scale.",
                                  result.Skipped[1], result.Skipped[2], result.Skipped[3]));
    if (result.ShortestPeriod > 0)
        lines.push_back(formatted("Periods fitted: %d to %d days.", result.ShortestPeriod,
                                  result.LongestPeriod));
    lines.push_back(formatted("Chance: %d surrogate series of the daily changes shuffled in "
                              "blocks of %d day%s (seed %llu), each tested the same way.",
                              settings.Surrogates, result.BlockLength,
                              result.BlockLength == 1 ? "" : "s",
                              static_cast<unsigned long long>(settings.Seed)));
    static const char* const projections[] = {"Composite in price units", "Forecast estimate"};
    static const char* const targets[] = {"closes", "moving average"};
    for (int p = 0; p < Projections; ++p)
        for (int g = 0; g < Targets; ++g) {
            const WalkScore& score = result.Scores[at(p)][at(g)];
            lines.push_back(formatted("%s against the %s:", projections[p], targets[g]));
            if (score.Origins == 0) {
                lines.push_back("  no origin with a projection");
                continue;
            }
            lines.push_back(formatted("  direction hit rate %s (surrogates p %s), binomial "
                                      "%d of %d origins %d days apart (p %s)",
                                      percent(score.HitRate).c_str(),
                                      pValue(score.HitRateP).c_str(), score.SpacedHits,
                                      score.SpacedOrigins, h, pValue(score.BinomialP).c_str()));
            lines.push_back(formatted("  correlation of changes %.3f; mean absolute error %.4g, "
                                      "no change %.4g, straight line %.4g",
                                      score.Correlation, score.MeanAbsoluteError,
                                      score.NoChangeError, score.StraightLineError));
            lines.push_back(formatted("  error ratio %.3f against the better naive projection "
                                      "(surrogates p %s)",
                                      score.ErrorRatio, pValue(score.ErrorRatioP).c_str()));
        }
    lines.push_back(walkForwardBetter(result)
                        ? "Verdict: better than chance (the direction, at the 5% level)."
                        : "Verdict: not better than chance (the direction, at the 5% level).");
    return lines;
}

bool walkForwardBetter(const WalkForwardResult& result)
{
    for (const auto& targets : result.Scores)
        for (const WalkScore& score : targets)
            if (score.Origins > 0 &&
                score.HitRateP < WalkSignificanceLevel / (Projections * Targets) &&
                score.BinomialP < WalkSignificanceLevel)
                return true;
    return false;
}

std::string walkForwardCsv(const WalkForwardResult& result, std::span<const QuoteRecord> quotes)
{
    const int h = result.Settings.Horizon;
    std::string csv = formatted("Origin,Date,Fitted,Composite at +%d,Forecast at +%d,Close at "
                                "+%d,Moving average at +%d\n",
                                h, h, h, h);
    for (const WalkOrigin& origin : result.Origins) {
        const int t = origin.Day;
        const std::string date = t >= 1 && at(t) <= quotes.size() ? quotes[at(t - 1)].Date : "";
        const double close = at(t + h) <= quotes.size() ? quotes[at(t + h - 1)].Close : 0.0;
        const double average =
            at(t + h) <= result.MovingAverage.size() ? result.MovingAverage[at(t + h - 1)] : 0.0;
        if (origin.Fitted)
            csv += formatted("%d,%s,yes,%.10g,%.10g,%.10g,%.10g\n", t, date.c_str(),
                             origin.Composite.back(), origin.Forecast.back(), close, average);
        else
            csv += formatted("%d,%s,no,,,%.10g,%.10g\n", t, date.c_str(), close, average);
    }
    csv += "\nProjection,Target,Origins,Hit rate,Hit rate p,Correlation,Mean absolute error,"
           "No change error,Straight line error,Error ratio,Error ratio p,Spaced origins,"
           "Spaced hits,Binomial p\n";
    static const char* const projections[] = {"Composite", "Forecast"};
    static const char* const targets[] = {"Close", "Moving average"};
    for (int p = 0; p < Projections; ++p)
        for (int g = 0; g < Targets; ++g) {
            const WalkScore& s = result.Scores[at(p)][at(g)];
            csv +=
                formatted("%s,%s,%d,%.6g,%.6g,%.6g,%.10g,%.10g,%.10g,%.6g,%.6g,%d,%d,%.6g\n",
                          projections[p], targets[g], s.Origins, s.HitRate, s.HitRateP,
                          s.Correlation, s.MeanAbsoluteError, s.NoChangeError, s.StraightLineError,
                          s.ErrorRatio, s.ErrorRatioP, s.SpacedOrigins, s.SpacedHits, s.BinomialP);
        }
    return csv;
}
