#include "stability/basStability.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <utility>

#include "analysis/basAnalysis.h"
#include "analysis/basExport.h"
#include "platform/Dates.h"
#include "platform/Numbers.h"
#include "platform/Parallel.h"
#include "platform/RuntimeError.h"

namespace {
constexpr const char* LineEnd = "\r\n";

__attribute__((format(printf, 1, 2))) std::string formatted(const char* pattern, ...)
{
    char text[400];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return text;
}

// The date of a day as the exports write it, or the file's own text when it does not read.
std::string csvDate(std::span<const QuoteRecord> quotes, int day)
{
    if (day < 1 || static_cast<std::size_t>(day) > quotes.size())
        return {};
    const std::string& text = quotes[static_cast<std::size_t>(day - 1)].Date;
    const std::optional<Date> date = parseDate(text);
    return date ? isoDate(*date) : text;
}

void fillRidge(StabilityColumn& column);

// What a column keeps of its window's scan.
void keepColumn(StabilityColumn& column, CycleScan scan)
{
    column.MeanClose = scan.MeanClose;
    column.Message = std::move(scan.Message);
    column.Amplitude.reserve(scan.Spectrum.size());
    for (const ScanPoint& point : scan.Spectrum)
        column.Amplitude.push_back(point.Amplitude);
    for (std::size_t k = 0; k < scan.Peaks.size(); ++k)
        if (k < static_cast<std::size_t>(ScanListedPeaks) || scan.Peaks[k].Significant)
            column.Peaks.push_back(scan.Peaks[k]);
    fillRidge(column);
}

void fillRidge(StabilityColumn& column)
{
    const std::vector<ScanPeak>& peaks = column.Peaks; // strongest first
    if (peaks.empty())
        return;
    const auto significant = std::find_if(peaks.begin(), peaks.end(),
                                          [](const ScanPeak& peak) { return peak.Significant; });
    const ScanPeak& ridge = significant != peaks.end() ? *significant : peaks.front();
    column.RidgePeriod = ridge.Period;
    column.RidgeAmplitude = ridge.Amplitude;
    column.RidgeSignificant = ridge.Significant;
}

// The sliding scan. Every window is scanned as scanCloses scans its closes, but the sums over
// its days come from running sums over the whole series instead of a pass over the window per
// period, so that a map of a long history costs a few passes per window instead of one per
// period scanned.
//
// Window o (0-based first day) holds days i = 1..W, day i being series day g = o + i - 1. Its
// moving average m(i) is the series' centred average M(g) wherever the full half-width fits in
// the window; only its first and last few days, where the window's own average shrinks, differ
// and are summed one by one. Its series is x(i) = m(i) - mean - slope (i - mid), so for a period
// P with z = exp(i w), w = 2 pi / P:
//   sum x(i) z^i = z^(1 - o) sum_between M(g) z^g + sum_ends m(i) z^i - mean E0 - slope E1,
// where E0 = sum z^i and E1 = sum (i - mid) z^i depend on W and P only, and sum_g M(g) z^g over
// any run of days is a difference of the running sum Z(g) = sum_{h < g} M(h) z^h. The same holds
// for each whole cycle of Bartels' test, whose days within the window are the same in every
// window. The mean, the slope, the largest swing and the level are summed over each window's
// days in the order scanSeries sums them; the running sums are taken over a block of windows at
// a time, less the series' mean close, to keep their rounding far below the scan's amplitudes.
// A window's results so agree with scanCloses of its closes to rounding (the tests hold them to
// a relative 1e-9), and no quote outside the window enters them beyond that rounding.
using Complex = std::complex<double>;

// What every window shares for one period.
struct PeriodTerms {
    int period = 0;
    std::vector<Complex> unit; // z^r for r = 0..P-1, z^i = unit[i mod P]
    int cycles = 0;            // K = W div P
    int firstCycleDay = 0;     // 1-based day of the window where the first tested cycle starts
    double scc = 0, sss = 0, scs = 0;
    Complex e0, e1;
    std::vector<Complex> cycle0, cycle1; // per cycle, the sums of z^i and (i - mid) z^i
};

PeriodTerms periodTerms(int period, int window)
{
    PeriodTerms terms;
    terms.period = period;
    const double w = TwoPi / period;
    for (int r = 0; r < period; ++r)
        terms.unit.emplace_back(std::cos(r * w), std::sin(r * w));
    terms.cycles = window / period;
    terms.firstCycleDay = window - terms.cycles * period + 1;
    const double middleDay = (window + 1) / 2.0;
    // The cross sums of the cosines and sines as fitPeriod turns them, one rotation a day.
    const double cw = std::cos(w);
    const double sw = std::sin(w);
    double c = cw;
    double s = sw;
    for (int i = 1; i <= window; ++i) {
        terms.scc += c * c;
        terms.sss += s * s;
        terms.scs += s * c;
        const double next = c * cw - s * sw;
        s = s * cw + c * sw;
        c = next;
    }
    terms.cycle0.assign(static_cast<std::size_t>(terms.cycles), {});
    terms.cycle1.assign(static_cast<std::size_t>(terms.cycles), {});
    for (int i = 1; i <= window; ++i) {
        const Complex z = terms.unit[static_cast<std::size_t>(i % period)];
        terms.e0 += z;
        terms.e1 += (i - middleDay) * z;
        if (i >= terms.firstCycleDay) {
            const auto k = static_cast<std::size_t>((i - terms.firstCycleDay) / period);
            terms.cycle0[k] += z;
            terms.cycle1[k] += (i - middleDay) * z;
        }
    }
    return terms;
}

// What a window's own days give: the mean and straight line of its moving average, the largest
// swing left after them, the level of its average and the mean close.
struct WindowTerms {
    double mean = 0;
    double slope = 0;
    double largest = 0;
    double level = 0;
    double meanClose = 0;
    bool finite = true;
};

class SlidingScan {
public:
    SlidingScan(std::span<const double> closes, int window, int maLength)
        : m_closes(closes), m_window(window), m_average(centredMovingAverage(closes, maLength)),
          m_half(maLength < 2 ? 0 : maLength / 2)
    {
        double sum = 0;
        for (const double close : closes)
            sum += close;
        m_offset = closes.empty() ? 0 : sum / static_cast<double>(closes.size());
        for (int period = ScanShortestPeriod; period <= longestScanPeriod(window); ++period)
            m_periods.push_back(periodTerms(period, window));
    }

    std::size_t windows() const { return m_closes.size() - static_cast<std::size_t>(m_window) + 1; }
    std::size_t periods() const { return m_periods.size(); }

    // The window's moving average on day i (1-based) of the window starting at o, as scanCloses
    // smooths the window.
    double averageAt(std::size_t o, int i) const
    {
        const int width = std::min({m_half, i - 1, m_window - i});
        if (width == m_half)
            return m_average[o + static_cast<std::size_t>(i - 1)];
        double sum = 0;
        for (int j = i - width; j <= i + width; ++j)
            sum += m_closes[o + static_cast<std::size_t>(j - 1)];
        return sum / (2 * width + 1);
    }

    WindowTerms windowTerms(std::size_t o) const
    {
        WindowTerms terms;
        const int n = m_window;
        double sum = 0, closes = 0;
        for (int i = 1; i <= n; ++i) {
            const double m = averageAt(o, i);
            sum += m;
            closes += m_closes[o + static_cast<std::size_t>(i - 1)];
            terms.level = std::max(terms.level, std::abs(m));
        }
        terms.mean = sum / n;
        terms.meanClose = closes / n;
        const double middleDay = (n + 1) / 2.0;
        double sxy = 0, sxx = 0;
        for (int i = 1; i <= n; ++i) {
            const double t = i - middleDay;
            sxy += t * (averageAt(o, i) - terms.mean);
            sxx += t * t;
        }
        terms.slope = sxx == 0 ? 0 : sxy / sxx;
        for (int i = 1; i <= n; ++i) {
            const double x = averageAt(o, i) - terms.mean - terms.slope * (i - middleDay);
            terms.finite = terms.finite && std::isfinite(x);
            terms.largest = std::max(terms.largest, std::abs(x));
        }
        return terms;
    }

    // The first and last days of window o, where its own average may shrink, with that average
    // less the offset; the days between take the series' average from the running sums.
    std::vector<std::pair<int, double>> ends(std::size_t o) const
    {
        std::vector<std::pair<int, double>> days;
        for (int i = 1; i <= m_window; ++i) {
            if (i > m_half && i <= m_window - m_half) {
                i = m_window - m_half; // on to the last days
                continue;
            }
            days.emplace_back(i, averageAt(o, i) - m_offset);
        }
        return days;
    }

    // The fits of period index j for windows first..last - 1, into fits[(o - first) * periods + j].
    void fitPeriod(std::size_t j, std::size_t first, std::size_t last,
                   const std::vector<WindowTerms>& windowTerms,
                   const std::vector<std::vector<std::pair<int, double>>>& endDays,
                   std::vector<ScanPeriodFit>& fits) const
    {
        const PeriodTerms& terms = m_periods[j];
        const int period = terms.period;
        const std::size_t from = first;
        const std::size_t to = last - 1 + static_cast<std::size_t>(m_window);
        // Z[g - from] = sum over from <= h < g of (M(h) - offset) z^h.
        std::vector<Complex> running(to - from + 1);
        for (std::size_t g = from; g < to; ++g)
            running[g - from + 1] =
                running[g - from] +
                (m_average[g] - m_offset) * terms.unit[g % static_cast<std::size_t>(period)];
        const auto rangeSum = [&](std::size_t a, std::size_t b) { // days a..b-1 of the series
            return running[b - from] - running[a - from];
        };
        const auto p = static_cast<std::size_t>(period);
        // The days of the window between its shrinking ends, 1-based: inner..outer - 1.
        const int inner = std::min(m_half + 1, m_window + 1);
        const int outer = std::max(inner, m_window - m_half + 1);
        // Days a..b - 1 of the window that lie between its ends, from the running sums.
        const auto innerSum = [&](std::size_t o, int a, int b) {
            a = std::max(a, inner);
            b = std::min(b, outer);
            if (a >= b)
                return Complex{};
            return rangeSum(o + static_cast<std::size_t>(a - 1),
                            o + static_cast<std::size_t>(b - 1));
        };
        std::vector<Complex> cycleSums(static_cast<std::size_t>(terms.cycles));
        for (std::size_t o = first; o < last; ++o) {
            const WindowTerms& own = windowTerms[o - first];
            const double mean = own.mean - m_offset;
            // z^(1 - o), so that day g of the series is day i = g - o + 1 of the window.
            const Complex turn = terms.unit[(p - (o + p - 1) % p) % p];
            Complex whole = turn * innerSum(o, 1, m_window + 1);
            for (std::size_t k = 0; k < cycleSums.size(); ++k) {
                const int start = terms.firstCycleDay + static_cast<int>(k) * period;
                cycleSums[k] = turn * innerSum(o, start, start + period);
            }
            for (const auto& [i, value] : endDays[o - first]) {
                const Complex term = value * terms.unit[static_cast<std::size_t>(i % period)];
                whole += term;
                if (i >= terms.firstCycleDay)
                    cycleSums[static_cast<std::size_t>((i - terms.firstCycleDay) / period)] += term;
            }
            const Complex sum = whole - mean * terms.e0 - own.slope * terms.e1;
            const double sxc = sum.real();
            const double sxs = sum.imag();

            ScanPeriodFit& fit = fits[(o - first) * m_periods.size() + j];
            fit = {};
            fit.Cycles = terms.cycles;
            const double d = terms.scs * terms.scs - terms.scc * terms.sss;
            if (d != 0) {
                fit.CosCoef = (terms.scs * sxs - terms.sss * sxc) / d;
                fit.SinCoef = (terms.scs * sxc - terms.scc * sxs) / d;
            }
            double sumA = 0, sumB = 0, sumSquares = 0;
            for (std::size_t k = 0; k < cycleSums.size(); ++k) {
                const Complex cycle =
                    cycleSums[k] - mean * terms.cycle0[k] - own.slope * terms.cycle1[k];
                const double a = 2 * cycle.real() / period;
                const double b = 2 * cycle.imag() / period;
                sumA += a;
                sumB += b;
                sumSquares += a * a + b * b;
            }
            fit.SumA = sumA;
            fit.SumB = sumB;
            fit.SumSquares = sumSquares;
        }
    }

private:
    std::span<const double> m_closes;
    int m_window;
    std::vector<double> m_average;
    int m_half;
    double m_offset = 0;
    std::vector<PeriodTerms> m_periods;
};

// The windows whose running sums are taken together: enough to share the pass over the window's
// length, few enough to keep their fits small.
constexpr std::size_t WindowBlock = 1024;

std::string periodLine(const StabilityPeriod& period, std::span<const QuoteRecord> quotes)
{
    return formatted("%6d days: significant in %d windows (%.0f%%), ending %s to %s", period.Period,
                     period.Windows, 100 * period.Share,
                     shownDayDate(quotes, period.FirstEndDay).c_str(),
                     shownDayDate(quotes, period.LastEndDay).c_str());
}
} // namespace

int defaultStabilityWindow(int days)
{
    return std::min(days, std::max(StabilityShortestWindow, days / 2));
}

std::string stabilityWindowProblem(int days, int window)
{
    if (days < StabilityShortestWindow)
        return formatted("The stability map needs at least %d quotes; the range holds %d.",
                         StabilityShortestWindow, days);
    if (window < StabilityShortestWindow)
        return formatted("The window must hold at least %d quotes; %d is too short.",
                         StabilityShortestWindow, window);
    if (window > days)
        return formatted("The window of %d quotes is longer than the %d quotes of the range.",
                         window, days);
    return {};
}

bool stabilityNear(int period, int around)
{
    const double tolerance = std::max(1.0, StabilityPeriodTolerance * around);
    return std::abs(period - around) <= tolerance;
}

void summariseStability(StabilityMap& map)
{
    map.Stable.clear();
    map.Sometimes.clear();
    const int windows = static_cast<int>(map.Columns.size());
    if (windows == 0 || map.LongestPeriod == 0)
        return;
    // For every period, the windows with a significant peak within its tolerance, and those
    // whose peak lies on it exactly, which rank the periods that hold as many windows.
    struct Candidate {
        StabilityPeriod held;
        int exact = 0;
    };
    std::vector<Candidate> candidates;
    for (int period = map.ShortestPeriod; period <= map.LongestPeriod; ++period) {
        Candidate candidate;
        StabilityPeriod& held = candidate.held;
        held.Period = period;
        for (const StabilityColumn& column : map.Columns) {
            bool holds = false;
            bool exact = false;
            for (const ScanPeak& peak : column.Peaks)
                if (peak.Significant && stabilityNear(peak.Period, period)) {
                    holds = true;
                    exact = exact || peak.Period == period;
                }
            if (!holds)
                continue;
            candidate.exact += exact;
            if (held.Windows++ == 0)
                held.FirstEndDay = column.EndDay;
            held.LastEndDay = column.EndDay;
        }
        if (held.Windows > 0) {
            held.Share = static_cast<double>(held.Windows) / windows;
            candidates.push_back(candidate);
        }
    }
    // Most often held first, then most often exactly; a tie goes to the shorter period.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         if (a.held.Windows != b.held.Windows)
                             return a.held.Windows > b.held.Windows;
                         return a.exact > b.exact;
                     });
    std::vector<StabilityPeriod> named;
    for (const Candidate& ranked : candidates) {
        const StabilityPeriod& candidate = ranked.held;
        const bool covered = std::any_of(named.begin(), named.end(), [&](const StabilityPeriod& n) {
            return stabilityNear(candidate.Period, n.Period) ||
                   stabilityNear(n.Period, candidate.Period);
        });
        if (!covered)
            named.push_back(candidate);
    }
    for (const StabilityPeriod& period : named)
        (period.Share >= StabilityStableShare ? map.Stable : map.Sometimes).push_back(period);
    std::sort(
        map.Stable.begin(), map.Stable.end(),
        [](const StabilityPeriod& a, const StabilityPeriod& b) { return a.Period < b.Period; });
}

Reported<StabilityMap> RunStability(std::span<const QuoteRecord> quotes,
                                    const StabilitySettings& settings, std::atomic<int>* done,
                                    const std::atomic<bool>* cancel)
{
    Reported<StabilityMap> result;
    const int days = static_cast<int>(quotes.size());
    const std::string problem = stabilityWindowProblem(days, settings.Window);
    if (!problem.empty()) {
        result.Told.add(problem, Buttons::OK, Icon::Warning, ApplicationTitle);
        return result;
    }
    StabilityMap& map = result.Value;
    map.Days = days;
    map.Window = settings.Window;
    map.ShortestPeriod = ScanShortestPeriod;
    map.LongestPeriod = longestScanPeriod(settings.Window);
    const std::vector<double> closes = closesOf(quotes);
    const std::span<const double> all(closes);
    map.Columns.resize(static_cast<std::size_t>(days - settings.Window + 1));

    // Block by block: each window's own sums, then every period's fits from the running sums,
    // then each window's scan from its fits.
    const SlidingScan sliding(all, settings.Window, settings.MovingAverageLength);
    const std::size_t periods = sliding.periods();
    bool finished = true;
    for (std::size_t first = 0; finished && first < map.Columns.size(); first += WindowBlock) {
        const std::size_t last = std::min(map.Columns.size(), first + WindowBlock);
        std::vector<WindowTerms> own(last - first);
        std::vector<std::vector<std::pair<int, double>>> endDays(last - first);
        finished = parallelFor(
            last - first,
            [&](std::size_t k) {
                own[k] = sliding.windowTerms(first + k);
                endDays[k] = sliding.ends(first + k);
            },
            cancel);
        std::vector<ScanPeriodFit> fits((last - first) * periods);
        finished = finished && parallelFor(
                                   periods,
                                   [&](std::size_t j) {
                                       sliding.fitPeriod(j, first, last, own, endDays, fits);
                                   },
                                   cancel);
        finished =
            finished && parallelFor(
                            last - first,
                            [&](std::size_t k) {
                                StabilityColumn& column = map.Columns[first + k];
                                column.EndDay = settings.Window + static_cast<int>(first + k);
                                const WindowTerms& terms = own[k];
                                if (!terms.finite)
                                    throw RuntimeError("Overflow");
                                CycleScan scan;
                                if (terms.largest <= ScanFlatFraction * std::abs(terms.level) ||
                                    terms.meanClose == 0) {
                                    scan.MeanClose = terms.meanClose;
                                    scan.Message = ScanFlatMessage;
                                } else {
                                    scan = scanOfFits(settings.Window, terms.meanClose,
                                                      std::span<const ScanPeriodFit>(fits).subspan(
                                                          k * periods, periods));
                                }
                                keepColumn(column, std::move(scan));
                                if (done)
                                    done->fetch_add(1, std::memory_order_relaxed);
                            },
                            cancel);
    }
    if (!finished || (cancel && cancel->load())) {
        map.Columns.clear();
        return result;
    }
    summariseStability(map);
    map.Complete = true;
    return result;
}

std::string stabilityWindowLine(const StabilityMap& map, std::span<const QuoteRecord> quotes)
{
    return formatted(
        "Cycle scan of a window of %d quotes ending at every day from %s to %s (%d windows over "
        "%d quotes); periods %d to %d days. Stable: significant within %.0f%% of the period (at "
        "least 1 day) in at least %.0f%% of the windows.",
        map.Window, shownDayDate(quotes, map.Window).c_str(),
        shownDayDate(quotes, map.Days).c_str(), static_cast<int>(map.Columns.size()), map.Days,
        map.ShortestPeriod, map.LongestPeriod, 100 * StabilityPeriodTolerance,
        100 * StabilityStableShare);
}

std::vector<std::string> stabilityLines(const StabilityMap& map,
                                        std::span<const QuoteRecord> quotes)
{
    std::vector<std::string> lines{stabilityWindowLine(map, quotes)};
    if (map.Stable.empty())
        lines.emplace_back("Stable: none. No period stayed significant in at least half of the "
                           "windows.");
    else {
        lines.emplace_back("Stable:");
        for (const StabilityPeriod& period : map.Stable)
            lines.push_back(periodLine(period, quotes));
    }
    if (map.Sometimes.empty())
        lines.emplace_back("Significant only some of the time: none.");
    else {
        lines.emplace_back("Significant only some of the time:");
        const std::size_t listed =
            std::min(map.Sometimes.size(), static_cast<std::size_t>(StabilityListedSometimes));
        for (std::size_t i = 0; i < listed; ++i)
            lines.push_back(periodLine(map.Sometimes[i], quotes));
        if (map.Sometimes.size() > listed)
            lines.push_back(formatted("       and %d more, each in fewer windows.",
                                      static_cast<int>(map.Sometimes.size() - listed)));
    }
    return lines;
}

std::string stabilityCsv(const StabilityMap& map, std::span<const QuoteRecord> quotes)
{
    std::string text = "End Day,Date,Ridge Period,Ridge Amplitude,Ridge Significant,"
                       "Significant Periods";
    for (int period = map.ShortestPeriod; period <= map.LongestPeriod; ++period)
        text += ",P" + std::to_string(period);
    text += LineEnd;
    for (const StabilityColumn& column : map.Columns) {
        text += std::to_string(column.EndDay);
        text += ',';
        text += csvDate(quotes, column.EndDay);
        text += ',';
        if (column.RidgePeriod > 0) {
            text += std::to_string(column.RidgePeriod);
            text += ',';
            text += decimalText(column.RidgeAmplitude);
            text += column.RidgeSignificant ? ",yes" : ",no";
        } else
            text += ",,";
        text += ',';
        std::vector<int> significant;
        for (const ScanPeak& peak : column.Peaks)
            if (peak.Significant)
                significant.push_back(peak.Period);
        std::sort(significant.begin(), significant.end());
        for (std::size_t k = 0; k < significant.size(); ++k) {
            if (k > 0)
                text += ' ';
            text += std::to_string(significant[k]);
        }
        for (const double amplitude : column.Amplitude) {
            text += ',';
            text += decimalText(amplitude);
        }
        // A flat window has no spectrum: its cells stay empty.
        if (column.Amplitude.empty())
            for (int period = map.ShortestPeriod; period <= map.LongestPeriod; ++period)
                text += ',';
        text += LineEnd;
    }
    return text;
}

std::string shownDayDate(std::span<const QuoteRecord> quotes, int day)
{
    if (day < 1 || static_cast<std::size_t>(day) > quotes.size())
        return std::to_string(day);
    const std::string& text = quotes[static_cast<std::size_t>(day - 1)].Date;
    const std::optional<Date> date = parseDate(text);
    return date ? formatDate(*date) : text;
}
