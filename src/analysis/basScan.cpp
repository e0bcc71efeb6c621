#include "analysis/basScan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "analysis/basAnalysis.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {
// Bartels' test needs at least this many whole cycles.
constexpr int MinScanCycles = 3;

// The least-squares sine of one period and Bartels' probability for it.
struct PeriodFit {
    double cosCoef = 0;
    double sinCoef = 0;
    int cycles = 0;
    double bartels = 1;
};

// The periods fitted side by side, one to a lane of GCC's vector types: two 128-bit registers of
// any x86-64 processor, or one 256-bit register where it has them.
constexpr int PeriodLanes = 4;
using Lanes = double __attribute__((vector_size(PeriodLanes * sizeof(double))));
using LaneDays = long long __attribute__((vector_size(PeriodLanes * sizeof(long long))));

// The lowest of the lanes' days.
[[gnu::always_inline]] inline long long earliest(LaneDays days)
{
    long long first = days[0];
    for (int l = 1; l < PeriodLanes; ++l)
        first = std::min(first, days[l]);
    return first;
}

// The least-squares sines of PeriodLanes neighbouring periods from `firstPeriod` on, in one pass
// over the days. Each lane takes the steps a pass of its own over one period would take, term by
// term in the same order (no fused multiply-add), so the fits are the same to the last bit on
// every processor; side by side, the periods' sums and daily rotations run in one vector
// instruction each.
[[gnu::always_inline]] inline void fitPeriodsOver(const double* series, int n, int firstPeriod,
                                                  PeriodFit* fits)
{
    Lanes cw, sw, periods;
    LaneDays periodDays, firstCycleDay, cycleEnd;
    for (int l = 0; l < PeriodLanes; ++l) {
        const int period = firstPeriod + l;
        const double w = TwoPi / period;
        cw[l] = std::cos(w);
        sw[l] = std::sin(w);
        periods[l] = period;
        periodDays[l] = period;
        fits[l] = PeriodFit{};
        fits[l].cycles = n / period;
        // Bartels' cycles are the last whole ones, the days that matter most for what comes
        // next.
        firstCycleDay[l] = n - fits[l].cycles * period + 1;
        // The day that ends the days before them, or, where there are none, their first cycle.
        cycleEnd[l] = firstCycleDay[l] > 1 ? firstCycleDay[l] - 1 : period;
    }
    const Lanes zero{};
    Lanes c = cw, s = sw; // cos(i w) and sin(i w) for day i, turned on by one rotation a day
    Lanes sxc{}, sxs{}, scc{}, sss{}, scs{};
    Lanes cycleCos{}, cycleSin{};
    Lanes sumA{}, sumB{}, sumSquares{};
    long long nextEnd = earliest(cycleEnd);
    for (int i = 1; i <= n; ++i) {
        const double x = series[i - 1];
        const Lanes xc = x * c;
        const Lanes xs = x * s;
        sxc += xc;
        sxs += xs;
        scc += c * c;
        sss += s * s;
        scs += s * c;
        // Every day goes into the lane's cycle sums, which are emptied when a cycle ends and on
        // the day before the whole cycles, so that they hold what they would had they taken the
        // days of the last whole cycles alone: from +0 on, a sum of doubles is never -0.
        cycleCos += xc;
        cycleSin += xs;
        if (i == nextEnd) {
            const LaneDays today = cycleEnd - cycleEnd + i;
            const auto ends = cycleEnd == today;
            const auto whole = ends & (firstCycleDay <= today);
            // Over one whole period the cosine and sine are orthogonal, each summing to P / 2 in
            // square, so the cycle's own least-squares vector is 2 / P times the sums. A lane
            // whose cycle does not end today adds +0, which leaves its sums as they are.
            const Lanes a = 2 * cycleCos / periods;
            const Lanes b = 2 * cycleSin / periods;
            sumA += whole ? a : zero;
            sumB += whole ? b : zero;
            sumSquares += whole ? a * a + b * b : zero;
            cycleCos = ends ? zero : cycleCos;
            cycleSin = ends ? zero : cycleSin;
            cycleEnd = ends ? cycleEnd + periodDays : cycleEnd;
            nextEnd = earliest(cycleEnd);
        }
        const Lanes next = c * cw - s * sw;
        s = s * cw + c * sw;
        c = next;
    }
    for (int l = 0; l < PeriodLanes; ++l) {
        PeriodFit& fit = fits[l];
        const double d = scs[l] * scs[l] - scc[l] * sss[l];
        if (d != 0) {
            fit.cosCoef = (scs[l] * sxs[l] - sss[l] * sxc[l]) / d;
            fit.sinCoef = (scs[l] * sxc[l] - scc[l] * sxs[l]) / d;
        }
        const int k = fit.cycles;
        if (k >= 2 && sumSquares[l] > 0) {
            const double meanA = sumA[l] / k;
            const double meanB = sumB[l] / k;
            const double ratio = k * (meanA * meanA + meanB * meanB) / (sumSquares[l] / k);
            fit.bartels = std::pow(std::max(0.0, 1 - ratio / k), k - 1);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same steps in the 256-bit registers of processors that have them.
[[gnu::target("avx2")]] void fitPeriodsWide(const double* series, int n, int firstPeriod,
                                            PeriodFit* fits)
{
    fitPeriodsOver(series, n, firstPeriod, fits);
}
#endif

void fitPeriods(std::span<const double> series, int firstPeriod, PeriodFit* fits)
{
    const int n = static_cast<int>(series.size());
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        fitPeriodsWide(series.data(), n, firstPeriod, fits);
        return;
    }
#endif
    fitPeriodsOver(series.data(), n, firstPeriod, fits);
}

__attribute__((format(printf, 1, 2))) std::string formatted(const char* pattern, ...)
{
    char text[400];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return text;
}
} // namespace

int longestScanPeriod(int n)
{
    const int longest = std::min(n / MinScanCycles, ScanLongestPeriod);
    return longest >= ScanShortestPeriod ? longest : 0;
}

std::vector<double> scanSeries(std::span<const double> movingAverage, int n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= movingAverage.size())
        throw RuntimeError("Subscript out of range");
    std::vector<double> series(static_cast<std::size_t>(n));
    if (n == 0)
        return series;
    double sum = 0;
    for (int i = 1; i <= n; ++i)
        sum += movingAverage[static_cast<std::size_t>(i)];
    const double mean = sum / n;
    const double middleDay = (n + 1) / 2.0;
    double sxy = 0, sxx = 0;
    for (int i = 1; i <= n; ++i) {
        const double t = i - middleDay;
        sxy += t * (movingAverage[static_cast<std::size_t>(i)] - mean);
        sxx += t * t;
    }
    const double slope = sxx == 0 ? 0 : sxy / sxx;
    for (int i = 1; i <= n; ++i)
        series[static_cast<std::size_t>(i - 1)] =
            movingAverage[static_cast<std::size_t>(i)] - mean - slope * (i - middleDay);
    return series;
}

CycleScan scanPreparedSeries(std::span<const double> series, double meanClose, double level)
{
    CycleScan scan;
    scan.Days = static_cast<int>(series.size());
    scan.MeanClose = meanClose;
    scan.ShortestPeriod = ScanShortestPeriod;
    scan.LongestPeriod = longestScanPeriod(scan.Days);

    double largest = 0;
    for (double x : series) {
        if (!std::isfinite(x))
            throw RuntimeError("Overflow");
        largest = std::max(largest, std::abs(x));
    }
    if (largest <= ScanFlatFraction * std::abs(level) || meanClose == 0) {
        scan.Message = ScanFlatMessage;
        return scan;
    }

    std::vector<ScanPeriodFit> fits;
    PeriodFit lanes[PeriodLanes];
    for (int period = scan.ShortestPeriod; period <= scan.LongestPeriod; period += PeriodLanes) {
        // The last lanes may run past the longest period; their fits are not kept, and the lanes
        // do not touch one another, so the ones kept are what they would be on their own.
        fitPeriods(series, period, lanes);
        const int count = std::min(PeriodLanes, scan.LongestPeriod - period + 1);
        for (int l = 0; l < count; ++l)
            fits.push_back({lanes[l].cosCoef, lanes[l].sinCoef, lanes[l].cycles, lanes[l].bartels});
    }
    return scanOfFits(scan.Days, meanClose, fits);
}

CycleScan scanOfFits(int days, double meanClose, std::span<const ScanPeriodFit> fits)
{
    CycleScan scan;
    scan.Days = days;
    scan.MeanClose = meanClose;
    scan.ShortestPeriod = ScanShortestPeriod;
    scan.LongestPeriod = longestScanPeriod(days);
    if (static_cast<int>(fits.size()) != std::max(0, scan.LongestPeriod - scan.ShortestPeriod + 1))
        throw RuntimeError("Subscript out of range");

    const double percent = 100 / std::abs(meanClose);
    std::vector<ScanPeak> perPeriod;
    for (int period = scan.ShortestPeriod; period <= scan.LongestPeriod; ++period) {
        const ScanPeriodFit& fit = fits[static_cast<std::size_t>(period - scan.ShortestPeriod)];
        ScanPoint point;
        point.Period = period;
        point.Amplitude = std::hypot(fit.CosCoef, fit.SinCoef) * percent;
        point.Phase = std::atan2(fit.CosCoef, fit.SinCoef);
        scan.Spectrum.push_back(point);

        ScanPeak peak;
        peak.Period = period;
        peak.Amplitude = point.Amplitude;
        peak.Phase = point.Phase;
        peak.Cycles = fit.Cycles;
        peak.Bartels = fit.Bartels;
        perPeriod.push_back(peak);
    }

    // Keep the local maxima of the amplitude.
    const int periods = static_cast<int>(scan.Spectrum.size());
    std::vector<ScanPeak> peaks;
    for (int j = 1; j + 1 < periods; ++j) {
        const auto at = [&](int k) { return scan.Spectrum[static_cast<std::size_t>(k)].Amplitude; };
        if (at(j) > at(j - 1) && at(j) >= at(j + 1))
            peaks.push_back(perPeriod[static_cast<std::size_t>(j)]);
    }
    for (ScanPeak& peak : peaks) {
        peak.Shift = shiftForPhase(peak.Phase);
        peak.OffBy = shiftOffByDays(peak.Phase, peak.Shift, peak.Period);
        peak.FalseAlarm = std::min(1.0, peak.Bartels * periods);
        peak.Significant = peak.Cycles >= MinScanCycles && peak.FalseAlarm < ScanSignificanceLevel;
    }
    std::stable_sort(peaks.begin(), peaks.end(), [](const ScanPeak& a, const ScanPeak& b) {
        return a.Amplitude > b.Amplitude;
    });
    scan.Peaks = std::move(peaks);
    if (scan.Peaks.empty())
        scan.Message = ScanNoPeakMessage;
    return scan;
}

CycleScan scanCloses(std::span<const double> closes, int movingAverageLength)
{
    const int n = static_cast<int>(closes.size());
    const std::vector<double> average = centredMovingAverage(closes, movingAverageLength);
    double sum = 0;
    double level = 0;
    // Slot 0 unused, as scanSeries reads the moving average of the working range.
    std::vector<double> slots(closes.size() + 1);
    for (int i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        sum += closes[at - 1];
        level = std::max(level, std::abs(average[at - 1]));
        slots[at] = average[at - 1];
    }
    const std::vector<double> series = scanSeries(slots, n);
    return scanPreparedSeries(series, n == 0 ? 0 : sum / n, level);
}

CycleScan ScanCycles(const ProgramState& state)
{
    const int n = state.NumQuotes;
    if (n < 1 || n > MaxQuotes)
        throw RuntimeError("Subscript out of range");
    // The moving average as the analysis pass derives it for the refresh.
    const std::int16_t length = movingAverageLength(state);
    std::vector<double> closes(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        closes[static_cast<std::size_t>(i - 1)] = state.Quotes[slot(i)].Close;
    return scanCloses(closes, length);
}

void moveScanOrigin(CycleScan& scan, int days)
{
    const auto moved = [days](double phase, int period) {
        // The whole cycles of `days` are dropped first, so that a long history keeps the
        // precision of its phase.
        return wrapPhase(phase + TwoPi * static_cast<double>(days % period) / period);
    };
    for (ScanPoint& point : scan.Spectrum)
        point.Phase = moved(point.Phase, point.Period);
    for (ScanPeak& peak : scan.Peaks) {
        peak.Phase = moved(peak.Phase, peak.Period);
        peak.Shift = shiftForPhase(peak.Phase);
        peak.OffBy = shiftOffByDays(peak.Phase, peak.Shift, peak.Period);
    }
}

std::optional<int> workingRangeStart(std::span<const QuoteRecord> records,
                                     const ProgramState& state)
{
    const int n = state.NumQuotes;
    if (n < 1 || n > MaxQuotes)
        return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(n);
    for (std::size_t start = 0; start + count <= records.size(); ++start) {
        bool same = true;
        for (std::size_t k = 0; same && k < count; ++k) {
            const QuoteRecord& record = records[start + k];
            const QuoteRecord& quote = state.Quotes[k + 1];
            same = record.Date == quote.Date && record.Close == quote.Close;
        }
        if (same)
            return static_cast<int>(start);
    }
    return std::nullopt;
}

double shiftOffByDays(double phase, int shift, int period)
{
    return wrapPhase(phase - shiftPhase(shift)) * period / TwoPi;
}

std::vector<int> scanWeights(const std::vector<ScanPeak>& picked)
{
    double total = 0;
    for (const ScanPeak& peak : picked)
        total += peak.Amplitude;
    std::vector<int> weights;
    for (const ScanPeak& peak : picked)
        weights.push_back(
            total > 0 ? std::max(1, static_cast<int>(toInt16(peak.Amplitude * 100 / total))) : 1);
    return weights;
}

std::array<std::string, ScanListColumns> scanListHeadings()
{
    return {"Period", "Amplitude", "Shift", "Off by", "False alarm", "Significant"};
}

std::array<std::string, ScanListColumns> scanListFields(const ScanPeak& peak)
{
    const std::string falseAlarm = peak.FalseAlarm < 0.0001
                                       ? std::string("<0.01%")
                                       : formatted("%.2f%%", 100 * peak.FalseAlarm);
    return {std::to_string(peak.Period), formatted("%.2f%%", peak.Amplitude),
            std::to_string(peak.Shift),
            // A lag that rounds to nothing shows no sign.
            formatted("%.1f", std::abs(peak.OffBy) < 0.05 ? 0.0 : peak.OffBy), falseAlarm,
            peak.Significant ? "yes" : "no"};
}

namespace {
// The fields right-aligned in their columns, the last one after two blanks.
std::string listColumns(const std::array<std::string, ScanListColumns>& fields)
{
    return formatted("%6s%11s%7s%8s%13s  %s", fields[0].c_str(), fields[1].c_str(),
                     fields[2].c_str(), fields[3].c_str(), fields[4].c_str(), fields[5].c_str());
}
} // namespace

std::string scanListHeader()
{
    return listColumns(scanListHeadings());
}

std::string scanListLine(const ScanPeak& peak)
{
    return listColumns(scanListFields(peak));
}

std::string scanSummary(const CycleScan& scan)
{
    if (scan.LongestPeriod == 0)
        return formatted("Moving average of %d quotes less its mean and straight-line trend; too "
                         "short to scan: at least %d quotes are needed for %d whole cycles of the "
                         "shortest period, %d days.",
                         scan.Days, ScanShortestPeriod * MinScanCycles, MinScanCycles,
                         ScanShortestPeriod);
    return formatted("Moving average of %d quotes less its mean and straight-line trend; periods "
                     "%d to %d days; amplitudes in %% of the mean close %.2f. Significant: "
                     "Bartels' test over whole cycles, false-alarm chance for the whole scan "
                     "below %g%%.",
                     scan.Days, scan.ShortestPeriod, scan.LongestPeriod, scan.MeanClose,
                     100 * ScanSignificanceLevel);
}
