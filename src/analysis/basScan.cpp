#include "analysis/basScan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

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
    double sumA = 0; // Bartels' sums over the whole cycles (ScanPeriodFit)
    double sumB = 0;
    double sumSquares = 0;
};

// A period's sums over days 1..n of cos^2, sin^2 and cos sin, the normal equations' own terms.
// They follow from n alone, the same to the last bit for every series (the daily rotation that
// makes the cosines and sines does not look at the series), so each length's are worked out by
// its first scan and read by the rest: a folder of a thousand quote files of one length sums them
// once.
struct WaveSquares {
    double cc = 0;
    double ss = 0;
    double cs = 0;
};

// Periods fitted in one pass over the days, and in the last pass, where fewer are left; the
// last pass may run a few periods past the longest.
constexpr int PassPeriods = 8;
constexpr int LastPassPeriods = 4;
constexpr int LastLanePeriod = ScanLongestPeriod + PassPeriods;

// The cosine and sine of each period's daily step 2 pi / P, indexed by P.
struct WaveSteps {
    std::array<double, LastLanePeriod + 1> Cos{}, Sin{};
};

const WaveSteps& waveSteps()
{
    static const WaveSteps steps = [] {
        WaveSteps made;
        for (int period = ScanShortestPeriod; period <= LastLanePeriod; ++period) {
            const double w = TwoPi / period;
            made.Cos[static_cast<std::size_t>(period)] = std::cos(w);
            made.Sin[static_cast<std::size_t>(period)] = std::sin(w);
        }
        return made;
    }();
    return steps;
}

// Neighbouring periods are fitted side by side, one to a lane of GCC's vector types: two doubles
// in the 128-bit registers of any x86-64 processor, four in the 256-bit ones where it has them;
// the lanes' days in integers of the same size.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using PairDays = long long __attribute__((vector_size(2 * sizeof(long long))));
using Quad = double __attribute__((vector_size(4 * sizeof(double))));
using QuadDays = long long __attribute__((vector_size(4 * sizeof(long long))));

// The lowest of the lanes' days.
template <class Days> [[gnu::always_inline]] inline long long earliest(Days days)
{
    long long first = days[0];
    for (std::size_t l = 1; l < sizeof days / sizeof first; ++l)
        first = std::min(first, days[l]);
    return first;
}

// The least-squares sines of `Vectors` vectors of neighbouring periods from `firstPeriod` on, one
// period to a lane, in one pass over the days. Each lane takes the steps a pass of its own over its
// period would take, term by term in the same order (no fused multiply-add), so the fits are the
// same to the last bit on every processor and in either width of vector. One vector instruction
// takes a step for all the periods of a vector; the vectors' chains of additions and daily
// rotations, each waiting on its own last step, keep the processor busy where one alone would
// leave it waiting.
// The lanes' WaveSquares are read from `known` where `KnownSquares`, else summed on the way and
// written to `summed`.
template <class Lanes, class LaneDays, int Vectors, bool KnownSquares>
[[gnu::always_inline]] inline void fitLanes(const double* series, int n, int firstPeriod,
                                            PeriodFit* fits, const WaveSquares* known,
                                            WaveSquares* summed)
{
    constexpr int Width = sizeof(Lanes) / sizeof(double);
    constexpr int Periods = Vectors * Width;
    // The lanes' constants, laid out period by period as the vectors hold them.
    double cosOfW[Periods], sinOfW[Periods], periodOf[Periods];
    long long periodDaysOf[Periods], firstCycleDayOf[Periods], cycleEndOf[Periods];
    for (int l = 0; l < Periods; ++l) {
        PeriodFit& fit = fits[l];
        const int period = firstPeriod + l;
        cosOfW[l] = waveSteps().Cos[static_cast<std::size_t>(period)];
        sinOfW[l] = waveSteps().Sin[static_cast<std::size_t>(period)];
        periodOf[l] = period;
        periodDaysOf[l] = period;
        fit = PeriodFit{};
        fit.cycles = n / period;
        // Bartels' cycles are the last whole ones, the days that matter most for what comes next.
        firstCycleDayOf[l] = n - fit.cycles * period + 1;
        // The day that ends the days before them, or, where there are none, their first cycle.
        cycleEndOf[l] = firstCycleDayOf[l] > 1 ? firstCycleDayOf[l] - 1 : period;
    }
    Lanes cw[Vectors], sw[Vectors], periods[Vectors];
    LaneDays periodDays[Vectors], firstCycleDay[Vectors], cycleEnd[Vectors];
    std::memcpy(cw, cosOfW, sizeof cw);
    std::memcpy(sw, sinOfW, sizeof sw);
    std::memcpy(periods, periodOf, sizeof periods);
    std::memcpy(periodDays, periodDaysOf, sizeof periodDays);
    std::memcpy(firstCycleDay, firstCycleDayOf, sizeof firstCycleDay);
    std::memcpy(cycleEnd, cycleEndOf, sizeof cycleEnd);
    const Lanes zero{};
    // cos(i w) and sin(i w) for day i, turned on by one rotation a day
    Lanes c[Vectors], s[Vectors];
    Lanes sxc[Vectors] = {}, sxs[Vectors] = {}, scc[Vectors] = {}, sss[Vectors] = {},
          scs[Vectors] = {};
    Lanes cycleCos[Vectors] = {}, cycleSin[Vectors] = {};
    Lanes sumA[Vectors] = {}, sumB[Vectors] = {}, sumSquares[Vectors] = {};
    long long nextEnd = earliest(cycleEnd[0]);
    for (int q = 0; q < Vectors; ++q) {
        c[q] = cw[q];
        s[q] = sw[q];
        nextEnd = std::min(nextEnd, earliest(cycleEnd[q]));
    }
    for (int i = 1; i <= n; ++i) {
        const double x = series[i - 1];
        for (int q = 0; q < Vectors; ++q) {
            const Lanes xc = x * c[q];
            const Lanes xs = x * s[q];
            sxc[q] += xc;
            sxs[q] += xs;
            if constexpr (!KnownSquares) {
                scc[q] += c[q] * c[q];
                sss[q] += s[q] * s[q];
                scs[q] += s[q] * c[q];
            }
            // Every day goes into the lane's cycle sums; they are emptied when a cycle ends and
            // on the day before the whole cycles, so each cycle's sums start from 0 on its first
            // day and take its days alone.
            cycleCos[q] += xc;
            cycleSin[q] += xs;
        }
        if (i == nextEnd) {
            nextEnd = n + 1;
            for (int q = 0; q < Vectors; ++q) {
                const LaneDays today = cycleEnd[q] - cycleEnd[q] + i;
                const auto ends = cycleEnd[q] == today;
                const auto whole = ends & (firstCycleDay[q] <= today);
                // Over one whole period the cosine and sine are orthogonal, each summing to P / 2
                // in square, so the cycle's own least-squares vector is 2 / P times the sums.
                // A lane whose cycle does not end today (or that ends the days before the whole
                // cycles) adds +0, which leaves its sums as they are: a sum begun at +0 is never
                // -0, as x + y rounds to -0 only when both are -0, and s + 0 is s for every other
                // s, infinities and NaNs included.
                const Lanes a = 2 * cycleCos[q] / periods[q];
                const Lanes b = 2 * cycleSin[q] / periods[q];
                sumA[q] += whole ? a : zero;
                sumB[q] += whole ? b : zero;
                sumSquares[q] += whole ? a * a + b * b : zero;
                cycleCos[q] = ends ? zero : cycleCos[q];
                cycleSin[q] = ends ? zero : cycleSin[q];
                cycleEnd[q] = ends ? cycleEnd[q] + periodDays[q] : cycleEnd[q];
                nextEnd = std::min(nextEnd, earliest(cycleEnd[q]));
            }
        }
        for (int q = 0; q < Vectors; ++q) {
            const Lanes next = c[q] * cw[q] - s[q] * sw[q];
            s[q] = s[q] * cw[q] + c[q] * sw[q];
            c[q] = next;
        }
    }
    for (int q = 0; q < Vectors; ++q)
        for (int l = 0; l < Width; ++l) {
            PeriodFit& fit = fits[q * Width + l];
            WaveSquares sums;
            if constexpr (KnownSquares) {
                sums = known[q * Width + l];
            } else {
                sums = {scc[q][l], sss[q][l], scs[q][l]};
                summed[q * Width + l] = sums;
            }
            const double d = sums.cs * sums.cs - sums.cc * sums.ss;
            if (d != 0) {
                fit.cosCoef = (sums.cs * sxs[q][l] - sums.ss * sxc[q][l]) / d;
                fit.sinCoef = (sums.cs * sxc[q][l] - sums.cc * sxs[q][l]) / d;
            }
            fit.sumA = sumA[q][l];
            fit.sumB = sumB[q][l];
            fit.sumSquares = sumSquares[q][l];
        }
}

// A pass of `periods` (PassPeriods or LastPassPeriods) periods from `firstPeriod` on.
template <class Lanes, class LaneDays, bool KnownSquares>
[[gnu::always_inline]] inline void passLanes(const double* series, int n, int firstPeriod,
                                             int periods, PeriodFit* fits,
                                             const WaveSquares* known, WaveSquares* summed)
{
    constexpr int Width = sizeof(Lanes) / sizeof(double);
    if (Width == 4 && periods == PassPeriods) {
        // Two vectors of four periods, whose steps the processor interleaves.
        fitLanes<Lanes, LaneDays, PassPeriods / Width, KnownSquares>(series, n, firstPeriod, fits,
                                                                     known, summed);
        return;
    }
    // Four periods at a time: in 128-bit registers the sixteen of them hold those periods' sums
    // and rotations, and more would wait on memory.
    for (int l = 0; l < periods; l += LastPassPeriods)
        fitLanes<Lanes, LaneDays, LastPassPeriods / Width, KnownSquares>(
            series, n, firstPeriod + l, fits + l, KnownSquares ? known + l : nullptr,
            KnownSquares ? nullptr : summed + l);
}

#if defined(__x86_64__) && defined(__GNUC__)
// A pass in the 256-bit registers of processors that have them. AVX2 brings no fused
// multiply-add (FMA is a target of its own), so every product is rounded before it is added, as
// on any other processor.
[[gnu::target("avx2")]] void fitPassWide(const double* series, int n, int firstPeriod, int periods,
                                         PeriodFit* fits, const WaveSquares* known,
                                         WaveSquares* summed)
{
    if (known != nullptr)
        passLanes<Quad, QuadDays, true>(series, n, firstPeriod, periods, fits, known, summed);
    else
        passLanes<Quad, QuadDays, false>(series, n, firstPeriod, periods, fits, known, summed);
}
#endif

// The least-squares sines of `periods` (PassPeriods or LastPassPeriods) periods from
// `firstPeriod` on, with their WaveSquares from `known` where it is given, else summed into
// `summed`.
void fitPass(std::span<const double> series, int firstPeriod, int periods, PeriodFit* fits,
             const WaveSquares* known, WaveSquares* summed)
{
    const int n = static_cast<int>(series.size());
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        fitPassWide(series.data(), n, firstPeriod, periods, fits, known, summed);
        return;
    }
#endif
    if (known != nullptr)
        passLanes<Pair, PairDays, true>(series.data(), n, firstPeriod, periods, fits, known,
                                        summed);
    else
        passLanes<Pair, PairDays, false>(series.data(), n, firstPeriod, periods, fits, known,
                                         summed);
}

// Every lane's WaveSquares for a series of n days, from ScanShortestPeriod on: those of the
// lengths scanned so far, each kept once the first scan of that length has summed them.
using LengthSquares = std::vector<WaveSquares>;

class SquaresByLength {
public:
    std::shared_ptr<const LengthSquares> find(int n)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_known.find(n);
        return found == m_known.end() ? nullptr : found->second;
    }
    void keep(int n, std::shared_ptr<const LengthSquares> squares)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // A few kilobytes a length; a session that scans many lengths starts afresh now and then.
        if (m_known.size() >= KeptLengths)
            m_known.clear();
        m_known.emplace(n, std::move(squares));
    }

private:
    static constexpr std::size_t KeptLengths = 64;
    std::mutex m_lock;
    std::unordered_map<int, std::shared_ptr<const LengthSquares>> m_known;
};

SquaresByLength& squaresByLength()
{
    static SquaresByLength kept;
    return kept;
}

__attribute__((format(printf, 1, 2))) std::string formatted(const char* pattern, ...)
{
    // Longer text is cut to 399 characters and the terminating zero.
    char text[400];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return text;
}
} // namespace

namespace {
// The base 1 - r / K of Bartels' probability (r as bartelsProbability says), for K >= 2 and sums
// of squares above 0.
double bartelsBase(int k, double sumA, double sumB, double sumSquares)
{
    const double meanA = sumA / k;
    const double meanB = sumB / k;
    const double ratio = k * (meanA * meanA + meanB * meanB) / (sumSquares / k);
    return std::max(0.0, 1 - ratio / k);
}
} // namespace

double bartelsProbability(int cycles, double sumA, double sumB, double sumSquares)
{
    const int k = cycles;
    if (k < 2 || !(sumSquares > 0))
        return 1;
    return std::pow(bartelsBase(k, sumA, sumB, sumSquares), k - 1);
}

bool bartelsMayBeBelow(int cycles, double sumA, double sumB, double sumSquares, double level)
{
    const int k = cycles;
    if (k < 2 || !(sumSquares > 0))
        return 1 < level;
    // Bernoulli's inequality: x^(K - 1) >= 1 - (K - 1)(1 - x) for 0 <= x <= 1. The margin is far
    // wider than the rounding of either side.
    const double x = bartelsBase(k, sumA, sumB, sumSquares);
    return 1 - (k - 1) * (1 - x) < level * (1 + 1e-9);
}

void orderByStrength(std::vector<ScanPeak>& peaks)
{
    std::stable_sort(peaks.begin(), peaks.end(), [](const ScanPeak& a, const ScanPeak& b) {
        return a.Amplitude > b.Amplitude;
    });
}

int longestScanPeriod(int n)
{
    // 100 days give 33 and 750 or more give 250; 11 days give 3, which is below the shortest
    // period and becomes 0.
    const int longest = std::min(n / MinScanCycles, ScanLongestPeriod);
    return longest >= ScanShortestPeriod ? longest : 0;
}

std::vector<double> scanSeries(std::span<const double> movingAverage, int n)
{
    // Day n sits in slot n, so the span must hold at least n + 1 values.
    if (n < 0 || static_cast<std::size_t>(n) >= movingAverage.size())
        throw RuntimeError("Subscript out of range");
    std::vector<double> series(static_cast<std::size_t>(n));
    if (n == 0)
        return series;
    double sum = 0;
    for (int i = 1; i <= n; ++i)
        sum += movingAverage[static_cast<std::size_t>(i)];
    const double mean = sum / n;
    // Days counted from the middle sum to zero, so removing the slope leaves the mean at zero.
    // Values 1, 2, 6 have mean 3 and slope 2.5, leaving 0.5, -1, 0.5.
    const double middleDay = (n + 1) / 2.0;
    double sxy = 0, sxx = 0;
    for (int i = 1; i <= n; ++i) {
        const double t = i - middleDay;
        sxy += t * (movingAverage[static_cast<std::size_t>(i)] - mean);
        sxx += t * t;
    }
    // A single day has no spread in time, hence no slope.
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
    PeriodFit lanes[PassPeriods];
    std::shared_ptr<const LengthSquares> known = squaresByLength().find(scan.Days);
    std::shared_ptr<LengthSquares> summed;
    if (!known && scan.LongestPeriod >= ScanShortestPeriod)
        summed = std::make_shared<LengthSquares>(
            static_cast<std::size_t>(scan.LongestPeriod - ScanShortestPeriod + 1 + PassPeriods));
    for (int period = scan.ShortestPeriod; period <= scan.LongestPeriod;) {
        // The last pass may run past the longest period; its fits there are not kept, and the
        // lanes do not touch one another, so the ones kept are what they would be on their own.
        const int left = scan.LongestPeriod - period + 1;
        const auto lane = static_cast<std::size_t>(period - ScanShortestPeriod);
        fitPass(series, period, left > LastPassPeriods ? PassPeriods : LastPassPeriods, lanes,
                known ? known->data() + lane : nullptr, known ? nullptr : summed->data() + lane);
        const int count = std::min(PassPeriods, left);
        for (int l = 0; l < count; ++l)
            fits.push_back({lanes[l].cosCoef, lanes[l].sinCoef, lanes[l].cycles, lanes[l].sumA,
                            lanes[l].sumB, lanes[l].sumSquares});
        period += count;
    }
    if (summed)
        squaresByLength().keep(scan.Days, std::move(summed));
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
        perPeriod.push_back(peak);
    }

    // Keep the local maxima of the amplitude.
    const int periods = static_cast<int>(scan.Spectrum.size());
    std::vector<ScanPeak> peaks;
    for (int j = 1; j + 1 < periods; ++j) {
        const auto at = [&](int k) { return scan.Spectrum[static_cast<std::size_t>(k)].Amplitude; };
        if (at(j) > at(j - 1) && at(j) >= at(j + 1)) {
            const ScanPeriodFit& fit = fits[static_cast<std::size_t>(j)];
            peaks.push_back(perPeriod[static_cast<std::size_t>(j)]);
            peaks.back().Bartels =
                bartelsProbability(fit.Cycles, fit.SumA, fit.SumB, fit.SumSquares);
        }
    }
    for (ScanPeak& peak : peaks) {
        peak.Shift = shiftForPhase(peak.Phase);
        peak.OffBy = shiftOffByDays(peak.Phase, peak.Shift, peak.Period);
        peak.FalseAlarm = std::min(1.0, peak.Bartels * periods);
        peak.Significant = peak.Cycles >= MinScanCycles && peak.FalseAlarm < ScanSignificanceLevel;
    }
    orderByStrength(peaks);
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
    // A larger phase peaks earlier, so a positive difference means the panel's cycle is late.
    // Phase pi drawn with shift 3 (2pi / 3) is pi / 3 off, 2 days at period 12. Wrapping keeps the
    // result within half a period.
    return wrapPhase(phase - shiftPhase(shift)) * period / TwoPi;
}

std::vector<int> scanWeights(const std::vector<ScanPeak>& picked)
{
    double total = 0;
    for (const ScanPeak& peak : picked)
        total += peak.Amplitude;
    std::vector<int> weights;
    // Amplitudes 2 and 1 give 67 and 33. Rounding and the minimum of 1 mean the weights need not
    // add up to 100: three equal peaks get 33 each. If all amplitudes are zero, each weight is 1.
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
    // Two decimals would show a tiny chance such as 0.00004 as 0.00%, which reads as impossible.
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
    // Widths are minimums: a longer field is not cut but pushes the rest of its line to the right.
    // Headings and rows share this pattern, which keeps them aligned.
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
    // Only the length decides this branch; a flat series of 12 days or more gets the full text
    // below.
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
