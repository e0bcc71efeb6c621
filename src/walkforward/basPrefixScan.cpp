#include "walkforward/basPrefixScan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "analysis/basAnalysis.h"
#include "platform/Numbers.h"

namespace {
// The scan's own rules (analysis/basScan.cpp): Bartels needs three whole cycles, and a series
// within this fraction of its level of zero is flat. A series whose swing is within the larger
// margin is left to scanCloses, whose test looks at every day.
constexpr int MinScanCycles = 3;
constexpr double FlatMargin = 1e-6;

constexpr std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

// The running sums are made a block of SweepDays days at a time, PeriodsAtOnce periods side by
// side: each period's sums stay one chain of additions in the order of the days, and the chains
// of several periods go on at once. A day's cosine and sine of two periods make a Quad, in GCC's
// vector types (two 128-bit registers of any x86-64 processor, or one 256-bit register where it
// has them): the same multiplication and addition per lane as one at a time, the same figures.
constexpr int SweepDays = 32;
constexpr std::size_t PeriodsAtOnce = 8;
using Quad = double __attribute__((vector_size(4 * sizeof(double))));

// Tables for every period the scan can fit and the few beyond that fill a sweep's last lanes.
constexpr std::size_t TablePeriods =
    (at(ScanLongestPeriod - ScanShortestPeriod + 1) + PeriodsAtOnce - 1) / PeriodsAtOnce *
    PeriodsAtOnce;

// A period's (cos, sin), and four sums, where a table or a day's sums hold them.
using Pair = double __attribute__((vector_size(2 * sizeof(double)), aligned(sizeof(double))));
using StoredQuad = double __attribute__((vector_size(4 * sizeof(double)), aligned(sizeof(double))));

[[gnu::always_inline]] inline Quad twoPeriods(const double* first, const double* second)
{
    return __builtin_shufflevector(*reinterpret_cast<const Pair*>(first),
                                   *reinterpret_cast<const Pair*>(second), 0, 1, 2, 3);
}

[[gnu::always_inline]] inline void store(double* to, Quad sums)
{
    *reinterpret_cast<StoredQuad*>(to) = sums;
}

// Days from..from + days - 1 of the periods g..g + PeriodsAtOnce - 1 whose (cos, sin) of day
// `from` are at waves[l]; `sums` holds their sums to the day before and is carried on, and
// `running` points at period g of day 0.
[[gnu::always_inline]] inline void sweepBlock(const double* y, int from, int days,
                                              const double* const* waves, Quad* sums,
                                              double* running, std::size_t width)
{
    const double *w0 = waves[0], *w1 = waves[1], *w2 = waves[2], *w3 = waves[3];
    const double *w4 = waves[4], *w5 = waves[5], *w6 = waves[6], *w7 = waves[7];
    Quad s0 = sums[0], s1 = sums[1], s2 = sums[2], s3 = sums[3];
    double* out = running + 2 * at(from) * width;
    for (int j = 0; j < days; ++j) {
        const double day = y[from + j];
        const Quad v = {day, day, day, day};
        const std::size_t k = 2 * at(j);
        s0 += v * twoPeriods(w0 + k, w1 + k);
        s1 += v * twoPeriods(w2 + k, w3 + k);
        s2 += v * twoPeriods(w4 + k, w5 + k);
        s3 += v * twoPeriods(w6 + k, w7 + k);
        store(out, s0);
        store(out + 4, s1);
        store(out + 8, s2);
        store(out + 12, s3);
        out += 2 * width;
    }
    sums[0] = s0;
    sums[1] = s1;
    sums[2] = s2;
    sums[3] = s3;
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void sweepBlockWide(const double* y, int from, int days,
                                            const double* const* waves, Quad* sums, double* running,
                                            std::size_t width)
{
    sweepBlock(y, from, days, waves, sums, running, width);
}
#endif

void sweepBlockPlain(const double* y, int from, int days, const double* const* waves, Quad* sums,
                     double* running, std::size_t width)
{
    sweepBlock(y, from, days, waves, sums, running, width);
}

// Each period's normal sums at an origin: of x cos and x sin, and of cc, ss and cs.
struct NormalSums {
    std::array<double, TablePeriods> Sxc, Sxs, CC, SS, CS;
};

[[gnu::always_inline]] inline Quad quadAt(const double* from)
{
    return *reinterpret_cast<const StoredQuad*>(from);
}

// The least-squares cos and sin coefficients a and b of the first `count` periods, and their
// amplitudes in percent: four periods at a time, the same steps as one at a time below.
[[gnu::always_inline]] inline void solveNormalSums(const NormalSums& in, int count, double percent,
                                                   double* a, double* b, double* amplitude)
{
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const Quad cs = quadAt(&in.CS[at(j)]), cc = quadAt(&in.CC[at(j)]);
        const Quad ss = quadAt(&in.SS[at(j)]);
        const Quad sxc = quadAt(&in.Sxc[at(j)]), sxs = quadAt(&in.Sxs[at(j)]);
        const Quad d = cs * cs - cc * ss;
        const Quad zero{};
        // Divided on every lane, and the quotients of a zero d chosen away.
        const Quad qa = d != zero ? (cs * sxs - ss * sxc) / d : zero;
        const Quad qb = d != zero ? (cs * sxc - cc * sxs) / d : zero;
        const Quad squares = qa * qa + qb * qb;
        Quad root;
        for (int lane = 0; lane < 4; ++lane)
            root[lane] = std::sqrt(squares[lane]);
        store(a + j, qa);
        store(b + j, qb);
        store(amplitude + j, root * percent);
    }
    for (; j < count; ++j) {
        const double cs = in.CS[at(j)], cc = in.CC[at(j)], ss = in.SS[at(j)];
        const double sxc = in.Sxc[at(j)], sxs = in.Sxs[at(j)];
        const double d = cs * cs - cc * ss;
        a[j] = b[j] = 0;
        if (d != 0) {
            a[j] = (cs * sxs - ss * sxc) / d;
            b[j] = (cs * sxc - cc * sxs) / d;
        }
        amplitude[j] = std::sqrt(a[j] * a[j] + b[j] * b[j]) * percent;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void solveWide(const NormalSums& in, int count, double percent, double* a,
                                       double* b, double* amplitude)
{
    solveNormalSums(in, count, percent, a, b, amplitude);
}
#endif

void solve(const NormalSums& in, int count, double percent, double* a, double* b, double* amplitude)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        solveWide(in, count, percent, a, b, amplitude);
        return;
    }
#endif
    solveNormalSums(in, count, percent, a, b, amplitude);
}
} // namespace

void PrefixScan::makeTable(Table& table, int period)
{
    const double w = TwoPi / period;
    for (int r = 0; r < period; ++r) {
        table.Cos.push_back(std::cos(r * w));
        table.Sin.push_back(std::sin(r * w));
    }
    for (int r = 0; r < period + SweepDays; ++r) {
        table.Waves.push_back(table.Cos[at(r % period)]);
        table.Waves.push_back(table.Sin[at(r % period)]);
    }
    table.Sums.assign(at(period + 1), Partial{});
    for (int r = 1; r <= period; ++r) {
        const double c = table.Cos[at(r % period)];
        const double s = table.Sin[at(r % period)];
        const Partial& before = table.Sums[at(r - 1)];
        Partial& sums = table.Sums[at(r)];
        sums.C = before.C + c;
        sums.S = before.S + s;
        sums.CC = before.CC + c * c;
        sums.SS = before.SS + s * s;
        sums.CS = before.CS + c * s;
        sums.IC = before.IC + r * c;
        sums.IS = before.IS + r * s;
    }
}

const std::vector<PrefixScan::Table>& PrefixScan::tablesOfPeriods(std::size_t count)
{
    static std::vector<Table> tables(TablePeriods);
    static std::array<std::once_flag, TablePeriods> made;
    static std::atomic<std::size_t> arrivals{0};
    count = std::min(count, TablePeriods);
    if (count == 0)
        return tables;
    // Each thread starts at a period of its own, so that the threads of a batch that all begin
    // with a scan make the tables side by side instead of all waiting for one of them.
    const std::size_t start = arrivals.fetch_add(1, std::memory_order_relaxed) * 61 % count;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t p = (start + k) % count;
        std::call_once(made[p], [&] {
            makeTable(tables[p], ScanShortestPeriod + static_cast<int>(p));
        });
    }
    return tables;
}

PrefixScan::PrefixScan(std::span<const double> closes, int length, int step)
    : m_closes(closes), m_length(length), m_days(static_cast<int>(closes.size())),
      m_half(length < 2 ? 0 : length / 2), m_longest(longestScanPeriod(m_days))
{
    const int n = m_days;
    m_average = centredMovingAverage(closes, length);
    // The first day's average, not the whole series' mean: the sums up to day t must not depend
    // on any later day, not even through their rounding.
    m_offset = n > 0 ? m_average[0] : 0;
    m_y.assign(at(n + 1), 0.0);
    m_sumY.assign(at(n + 1), 0.0);
    m_sumIY.assign(at(n + 1), 0.0);
    m_sumYY.assign(at(n + 1), 0.0);
    m_sumClose.assign(at(n + 1), 0.0);
    m_level.assign(at(n + 1), 0.0);
    for (int i = 1; i <= n; ++i) {
        const double y = m_average[at(i - 1)] - m_offset;
        m_y[at(i)] = y;
        m_sumY[at(i)] = m_sumY[at(i - 1)] + y;
        m_sumIY[at(i)] = m_sumIY[at(i - 1)] + i * y;
        m_sumYY[at(i)] = m_sumYY[at(i - 1)] + y * y;
        m_sumClose[at(i)] = m_sumClose[at(i - 1)] + closes[at(i - 1)];
        m_level[at(i)] = std::max(m_level[at(i - 1)], std::abs(m_average[at(i - 1)]));
    }
    if (m_longest < ScanShortestPeriod)
        return;
    const int periods = m_longest - ScanShortestPeriod + 1;
    m_periods = at(periods);
    m_width = (m_periods + PeriodsAtOnce - 1) / PeriodsAtOnce * PeriodsAtOnce;
    m_tables = std::span<const Table>(tablesOfPeriods(m_width)).first(m_width);
    if (step <= 1)
        for (std::size_t p = 0; p < m_periods; ++p) {
            m_cycleStart.push_back(m_cycles.size());
            m_cycles.resize(m_cycles.size() + p + ScanShortestPeriod);
        }
    m_running.reset(new double[2 * at(n + 1) * m_width]);
    sweepRunningSums();
}

void PrefixScan::sweepRunningSums()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    const auto block = wide ? sweepBlockWide : sweepBlockPlain;
#else
    const auto block = sweepBlockPlain;
#endif
    const std::span<const Table> tables = m_tables;
    std::fill(m_running.get(), m_running.get() + 2 * m_width, 0.0); // day 0: nothing summed
    std::array<Quad, TablePeriods / 2> sums{};
    std::array<int, TablePeriods> phase{}; // (from - 1) mod P: its waves start a day on
    for (int from = 1; from <= m_days; from += SweepDays) {
        const int days = std::min(SweepDays, m_days - from + 1);
        for (std::size_t g = 0; g < m_width; g += PeriodsAtOnce) {
            const double* waves[PeriodsAtOnce];
            for (std::size_t l = 0; l < PeriodsAtOnce; ++l)
                waves[l] = tables[g + l].Waves.data() + 2 * at(phase[g + l] + 1);
            block(m_y.data(), from, days, waves, sums.data() + g / 2, m_running.get() + 2 * g,
                  m_width);
        }
        for (std::size_t p = 0; p < m_width; ++p) {
            // (phase + days) mod P without a division: a block is a few short periods long.
            const int period = ScanShortestPeriod + static_cast<int>(p);
            phase[p] += days;
            while (phase[p] >= period)
                phase[p] -= period;
        }
    }
}

PrefixScan::Partial PrefixScan::sumsTo(const Table& table, int period, int t)
{
    // Days kP + j of the whole periods k = 0..q-1, and j = 1..r of period q.
    const int q = t / period;
    const int r = t % period;
    const double k = q;
    const Partial& whole = table.Sums[at(period)];
    const Partial& rest = table.Sums[at(r)];
    Partial sums;
    sums.C = k * whole.C + rest.C;
    sums.S = k * whole.S + rest.S;
    sums.CC = k * whole.CC + rest.CC;
    sums.SS = k * whole.SS + rest.SS;
    sums.CS = k * whole.CS + rest.CS;
    const double pairs = period * (k * (k - 1) / 2);
    sums.IC = pairs * whole.C + k * whole.IC + k * period * rest.C + rest.IC;
    sums.IS = pairs * whole.S + k * whole.IS + k * period * rest.S + rest.IS;
    return sums;
}

PrefixScan::Origin PrefixScan::origin(int t, bool withPhases) const
{
    Origin o;
    o.WithPhases = withPhases;
    o.Days = t;
    CycleScan& scan = o.Scan;
    scan.Days = t;
    scan.MeanClose = m_sumClose[at(t)] / t;
    scan.ShortestPeriod = ScanShortestPeriod;
    scan.LongestPeriod = longestScanPeriod(t);

    // The averages of the last days as days 1..t alone give them.
    o.From = std::max(1, t - m_half + 1);
    if (t == m_days)
        o.From = t + 1;
    if (o.From - 1 > m_cycleDay && !m_cycles.empty())
        advanceCycles(o.From - 1);
    double sumY = m_sumY[at(o.From - 1)];
    double sumIY = m_sumIY[at(o.From - 1)];
    double sumYY = m_sumYY[at(o.From - 1)];
    double level = m_level[at(o.From - 1)];
    if (o.From <= t) {
        std::vector<double> tail(at(t - o.From + 1));
        o.Delta.reserve(tail.size());
        prefixMovingAverageInto(m_closes, m_average, m_length, t, o.From, tail);
        for (int i = o.From; i <= t; ++i) {
            const double value = tail[at(i - o.From)];
            const double y = value - m_offset;
            o.Delta.push_back(y - m_y[at(i)]);
            sumY += y;
            sumIY += i * y;
            sumYY += y * y;
            level = std::max(level, std::abs(value));
        }
    }
    const double mean = sumY / t;
    const double middle = (t + 1) / 2.0;
    const double sxy = sumIY - middle * sumY;
    const double sxx = static_cast<double>(t) * (static_cast<double>(t) * t - 1) / 12;
    const double slope = sxx == 0 ? 0 : sxy / sxx;
    o.Alpha = mean - slope * middle;
    o.Beta = slope;
    const double residual = std::max(0.0, sumYY - t * mean * mean - slope * sxy);
    if (std::sqrt(residual / t) <= FlatMargin * level || scan.MeanClose == 0) {
        o.Flat = true;
        return o;
    }

    const double percent = 100 / std::abs(scan.MeanClose);
    NormalSums normal;
    const int count = std::max(0, scan.LongestPeriod - scan.ShortestPeriod + 1);
    for (int period = scan.ShortestPeriod; period <= scan.LongestPeriod; ++period) {
        const auto p = at(period - ScanShortestPeriod);
        const Table& table = m_tables[p];
        double sxc = 0, sxs = 0;
        rawSums(p, o.From - 1, sxc, sxs);
        const Partial sums = sumsTo(table, period, t);
        // From mod P, from t mod P: the last days are a few.
        int r = t % period - (t - o.From);
        while (r < 0)
            r += period;
        for (int i = o.From; i <= t; ++i) {
            const double yi = m_y[at(i)] + o.Delta[at(i - o.From)];
            sxc += yi * table.Cos[at(r)];
            sxs += yi * table.Sin[at(r)];
            if (++r == period)
                r = 0;
        }
        normal.Sxc[p] = sxc - (o.Alpha * sums.C + o.Beta * sums.IC);
        normal.Sxs[p] = sxs - (o.Alpha * sums.S + o.Beta * sums.IS);
        normal.CC[p] = sums.CC;
        normal.SS[p] = sums.SS;
        normal.CS[p] = sums.CS;
    }
    std::array<double, TablePeriods> cosine, sine, amplitudes;
    solve(normal, count, percent, cosine.data(), sine.data(), amplitudes.data());
    if (o.WithPhases) {
        scan.Spectrum.resize(at(count));
        for (std::size_t j = 0; j < at(count); ++j) {
            ScanPoint& point = scan.Spectrum[j];
            point.Period = scan.ShortestPeriod + static_cast<int>(j);
            point.Amplitude = amplitudes[j];
            point.Phase = std::atan2(cosine[j], sine[j]);
        }
    }
    for (std::size_t j = 0; j < at(count); ++j) {
        o.Coefficients[2 * j] = cosine[j];
        o.Coefficients[2 * j + 1] = sine[j];
    }
    o.Periods = count;
    o.Peaks.reserve(at(o.Periods / 2)); // peaks are at least two periods apart
    for (int j = 1; j + 1 < o.Periods; ++j) {
        const auto amplitude = [&](int k) { return amplitudes[at(k)]; };
        if (amplitude(j) > amplitude(j - 1) && amplitude(j) >= amplitude(j + 1)) {
            ScanPeak peak;
            peak.Period = scan.ShortestPeriod + j;
            peak.Amplitude = amplitude(j);
            peak.Cycles = t / peak.Period;
            if (o.WithPhases)
                placePeak(o, peak);
            o.Peaks.push_back(peak);
        }
    }
    if (o.Peaks.empty())
        scan.Message = ScanNoPeakMessage;
    return o;
}

void PrefixScan::placePeak(const Origin& o, ScanPeak& peak)
{
    const auto index = at(peak.Period - ScanShortestPeriod);
    peak.Phase = std::atan2(o.Coefficients[2 * index], o.Coefficients[2 * index + 1]);
    peak.Shift = shiftForPhase(peak.Phase);
    peak.OffBy = shiftOffByDays(peak.Phase, peak.Shift, peak.Period);
}

void PrefixScan::advanceCycles(int day) const
{
    // Each day's whole cycle (the P days ending on it) added to the sums of its residue class.
    for (; m_cycleDay < day; ++m_cycleDay) {
        const int d = m_cycleDay + 1;
        for (std::size_t p = 0; p < m_periods; ++p) {
            const int period = ScanShortestPeriod + static_cast<int>(p);
            if (d < period)
                continue;
            double endC = 0, endS = 0, startC = 0, startS = 0;
            rawSums(p, d, endC, endS);
            rawSums(p, d - period, startC, startS);
            const double c = endC - startC;
            const double s = endS - startS;
            CycleSums& ring = m_cycles[m_cycleStart[p] + at(d % period)];
            ring.C += c;
            ring.S += s;
            ring.Squares += c * c + s * s;
            ring.Count += 1;
        }
    }
}

void PrefixScan::judge(const Origin& o, ScanPeak& peak, bool figures) const
{
    const int t = o.Days;
    const int period = peak.Period;
    const auto p = at(period - ScanShortestPeriod);
    const Table& table = m_tables[p];
    const int k = t / period;
    const int firstCycleDay = t - k * period + 1;
    // The raw sums of y(i) cos(i w) and y(i) sin(i w) over days 1..day, with the last days' own
    // averages.
    const auto rawTo = [&](int day, double& sc, double& ss) {
        rawSums(p, std::min(day, o.From - 1), sc, ss);
        for (int i = o.From; i <= day; ++i) {
            const double yi = m_y[at(i)] + o.Delta[at(i - o.From)];
            sc += yi * table.Cos[at(i % period)];
            ss += yi * table.Sin[at(i % period)];
        }
    };
    // Less the mean and line of days 1..t: over a whole cycle from day a the cosine sums to
    // W = sum c and i cos(i w) to a W + J, with J the same for every cycle of the test (they
    // all start a whole number of periods apart).
    const Partial first = sumsTo(table, period, firstCycleDay - 1);
    const Partial end = sumsTo(table, period, firstCycleDay + period - 1);
    const double wholeC = end.C - first.C;
    const double wholeS = end.S - first.S;
    const double jC = end.IC - first.IC - firstCycleDay * wholeC;
    const double jS = end.IS - first.IS - firstCycleDay * wholeS;
    double sumA = 0, sumB = 0, sumSquares = 0;
    int cycle = 0;
    // The cycles that end before the last days' averages differ: their raw sums are kept by
    // residue class (when the origins come in order); less the line, a cycle's vector is
    // 2 / P (R - Alpha W - Beta (a W + J)), whose sums over the cycles follow from those of R.
    if (!m_cycles.empty() && m_cycleDay == o.From - 1 && o.From - 1 >= firstCycleDay + period - 1) {
        const int lastEnd = o.From - 1 - ((o.From - 1 - (firstCycleDay - 1)) % period);
        const CycleSums& ring = m_cycles[m_cycleStart[p] + at(lastEnd % period)];
        const int kept = ring.Count;
        // The cycles kept are those ending at lastEnd, lastEnd - P, ...: every cycle from the
        // first day on, of which the test's are the last k; none end before firstCycleDay - 1
        // + P as firstCycleDay is at most P.
        const double offsetC = o.Alpha * wholeC + o.Beta * jC;
        const double offsetS = o.Alpha * wholeS + o.Beta * jS;
        // sum over the cycles of the start day a of each: firstCycleDay + j P for j < kept.
        const double starts = kept * static_cast<double>(firstCycleDay) +
                              static_cast<double>(period) * kept * (kept - 1) / 2;
        const double dC = kept * offsetC + o.Beta * wholeC * starts;
        const double dS = kept * offsetS + o.Beta * wholeS * starts;
        const double factor = 2.0 / period;
        sumA = factor * (ring.C - dC);
        sumB = factor * (ring.S - dS);
        // sum of (R - off - Beta W a)^2 with the small W a terms kept to first order.
        sumSquares = factor * factor *
                     (ring.Squares - 2 * (offsetC * ring.C + offsetS * ring.S) +
                      kept * (offsetC * offsetC + offsetS * offsetS));
        cycle = kept;
    }
    double beforeC = 0, beforeS = 0;
    rawTo(firstCycleDay + cycle * period - 1, beforeC, beforeS);
    for (; cycle < k; ++cycle) {
        const int start = firstCycleDay + cycle * period;
        const int last = start + period - 1;
        double endC = 0, endS = 0;
        rawTo(last, endC, endS);
        const double cycleCos = endC - beforeC - o.Alpha * wholeC - o.Beta * (start * wholeC + jC);
        const double cycleSin = endS - beforeS - o.Alpha * wholeS - o.Beta * (start * wholeS + jS);
        const double a = 2 * cycleCos / period;
        const double b = 2 * cycleSin / period;
        sumA += a;
        sumB += b;
        sumSquares += a * a + b * b;
        beforeC = endC;
        beforeS = endS;
    }
    // It passes when Bartels' figure times the periods scanned is below the level.
    if (!figures && (peak.Cycles < MinScanCycles ||
                     !bartelsMayBeBelow(k, sumA, sumB, sumSquares,
                                        ScanSignificanceLevel / o.Periods))) {
        peak.Significant = false;
        return;
    }
    peak.Bartels = bartelsProbability(k, sumA, sumB, sumSquares);
    peak.FalseAlarm = std::min(1.0, peak.Bartels * o.Periods);
    peak.Significant = peak.Cycles >= MinScanCycles && peak.FalseAlarm < ScanSignificanceLevel;
}

CycleScan PrefixScan::scanAt(int t) const
{
    Origin o = origin(t, true);
    if (o.Flat)
        return scanCloses(m_closes.first(at(t)), m_length);
    for (ScanPeak& peak : o.Peaks)
        judge(o, peak);
    orderByStrength(o.Peaks);
    o.Scan.Peaks = std::move(o.Peaks);
    return std::move(o.Scan);
}

std::vector<ScanPeak> PrefixScan::strongestSignificant(int t, int count) const
{
    std::vector<ScanPeak> picked;
    picked.reserve(at(count));
    Origin o = origin(t, false);
    if (o.Flat) {
        for (const ScanPeak& peak : scanCloses(m_closes.first(at(t)), m_length).Peaks)
            if (peak.Significant && static_cast<int>(picked.size()) < count)
                picked.push_back(peak);
        return picked;
    }
    std::vector<ScanPeak>& peaks = o.Peaks;
    orderByStrength(peaks);
    for (std::size_t next = 0; next < peaks.size(); ++next) {
        if (static_cast<int>(picked.size()) >= count)
            break;
        ScanPeak& peak = peaks[next];
        judge(o, peak, false);
        if (peak.Significant) {
            placePeak(o, peak);
            picked.push_back(peak);
        }
    }
    return picked;
}
