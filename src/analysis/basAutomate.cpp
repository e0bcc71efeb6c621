#include "analysis/basAutomate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analysis/basShift.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int MaxFittedCycles = 3;
// Indexed by cycle number, so slot 0 is unused. The weights add up to 100, which keeps the sum of
// three such sines within -100 and +100.
constexpr int FittedWeights[MaxFittedCycles + 1] = {0, 50, 34, 16};
// Below this fraction of the price level a series is rounding noise, not a swing.
constexpr double FlatFraction = 1e-9;

double at(std::span<const double> series, int i)
{
    // The index is not checked here; the fitting functions call checkLength before they read
    // through it.
    return series[static_cast<std::size_t>(i)];
}

// The sums of the normal equations of x ~ a * cos(i * w) + b * sin(i * w) over days 1..n.
struct NormalSums {
    double Sxc = 0, Sxs = 0, Scc = 0, Sss = 0, Scs = 0;
};

// The cosines and sines of i * w for days 1..n (slot 0 unused), each exactly std::cos(i * w) and
// std::sin(i * w): worked out once where several sums need them.
struct DayWaves {
    std::vector<double> Cos;
    std::vector<double> Sin;
};

void fillWaves(DayWaves& waves, int n, double w)
{
    waves.Cos.resize(static_cast<std::size_t>(n) + 1);
    waves.Sin.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        waves.Cos[static_cast<std::size_t>(i)] = std::cos(i * w);
        waves.Sin[static_cast<std::size_t>(i)] = std::sin(i * w);
    }
}

// The waves by angle addition: cos((b + j) w) = cos(b w) cos(j w) - sin(b w) sin(j w), from the
// library's values at the first WaveBlock days and the block starts b stepped on from one to the
// next by the same rule, so that a day costs two products and a sum instead of a sine and a
// cosine. The block starts drift by a few units in the last place a step: up to day 50,000 the
// waves stay within about 2e-13 of the true cosine and sine, as the library's values, taken at
// i * w rounded, stay within about 4e-13.
constexpr int WaveBlock = 16;

void fillWavesQuickly(DayWaves& waves, int n, double w)
{
    waves.Cos.resize(static_cast<std::size_t>(n) + 1);
    waves.Sin.resize(static_cast<std::size_t>(n) + 1);
    double c[WaveBlock];
    double s[WaveBlock];
    for (int j = 0; j < WaveBlock; ++j) {
        c[j] = std::cos(j * w);
        s[j] = std::sin(j * w);
    }
    const double stepCos = std::cos(WaveBlock * w);
    const double stepSin = std::sin(WaveBlock * w);
    double blockCos = 1;
    double blockSin = 0;
    double* cosines = waves.Cos.data();
    double* sines = waves.Sin.data();
    for (int start = 0; start <= n; start += WaveBlock) {
        const int days = std::min(WaveBlock, n + 1 - start);
        for (int j = 0; j < days; ++j) {
            cosines[start + j] = blockCos * c[j] - blockSin * s[j];
            sines[start + j] = blockSin * c[j] + blockCos * s[j];
        }
        const double nextCos = blockCos * stepCos - blockSin * stepSin;
        blockSin = blockSin * stepCos + blockCos * stepSin;
        blockCos = nextCos;
    }
}

NormalSums normalSums(std::span<const double> series, int n, const DayWaves& waves)
{
    NormalSums sums;
    for (int i = 1; i <= n; ++i) {
        const double x = at(series, i);
        const double c = waves.Cos[static_cast<std::size_t>(i)];
        const double s = waves.Sin[static_cast<std::size_t>(i)];
        sums.Sxc += x * c;
        sums.Sxs += x * s;
        sums.Scc += c * c;
        sums.Sss += s * s;
        sums.Scs += s * c;
    }
    return sums;
}

// The quick sums run in Lanes parts, day i in part i % Lanes, added up at the end in one order: a
// loop of them fills a vector register, and the figures are the same whatever the processor's
// vector width.
constexpr int Lanes = 4;

// normalSums in Lanes parts.
NormalSums normalSumsQuickly(std::span<const double> series, int n, const DayWaves& waves)
{
    const double* x = series.data();
    const double* cosines = waves.Cos.data();
    const double* sines = waves.Sin.data();
    double sxc[Lanes] = {}, sxs[Lanes] = {}, scc[Lanes] = {}, sss[Lanes] = {}, scs[Lanes] = {};
    const auto add = [&](int i, int lane) {
        sxc[lane] += x[i] * cosines[i];
        sxs[lane] += x[i] * sines[i];
        scc[lane] += cosines[i] * cosines[i];
        sss[lane] += sines[i] * sines[i];
        scs[lane] += sines[i] * cosines[i];
    };
    int i = 1;
    for (; i + Lanes - 1 <= n; i += Lanes)
        for (int lane = 0; lane < Lanes; ++lane)
            add(i + lane, lane);
    for (int lane = 0; i <= n; ++i, ++lane)
        add(i, lane);
    const auto total = [](const double(&parts)[Lanes]) {
        return (parts[0] + parts[1]) + (parts[2] + parts[3]);
    };
    return {total(sxc), total(sxs), total(scc), total(sss), total(scs)};
}

// The waves of a whole period, kept by each thread for the periods it meets again (the fits of
// many origins or series of one history find the same few periods).
const DayWaves& periodWaves(int period, int n)
{
    struct Kept {
        int Period;
        DayWaves Waves;
    };
    // At most 64 periods, and about a million days of waves (16 MB) a thread on long histories.
    const std::size_t MostKept =
        std::clamp<std::size_t>((std::size_t{1} << 20) / (static_cast<std::size_t>(n) + 1), 4, 64);
    thread_local std::vector<Kept> kept;
    for (Kept& entry : kept)
        if (entry.Period == period) {
            if (static_cast<int>(entry.Waves.Cos.size()) <= n)
                fillWaves(entry.Waves, n, TwoPi / period);
            return entry.Waves;
        }
    if (kept.size() >= MostKept)
        kept.clear();
    kept.push_back({period, {}});
    fillWaves(kept.back().Waves, n, TwoPi / period);
    return kept.back().Waves;
}

void checkLength(std::span<const double> series, int n)
{
    // Days run from 1 to n, so n + 1 slots are needed: a series of 11 slots allows n up to 10.
    if (n < 0 || static_cast<std::size_t>(n) >= series.size())
        throw RuntimeError("Subscript out of range");
}

// Nearest 16-bit whole number of 2pi / divisor; false when it has none.
bool nearestQuotient(double divisor, int& result)
{
    // An infinite divisor would give a quotient of 0, which is no period, so it is refused along
    // with 0 and NaN.
    if (divisor == 0 || !std::isfinite(divisor))
        return false;
    try {
        // A conversion that throws leaves the result unset. A divisor of 0.0001 gives about 62832,
        // beyond the 16-bit limit of 32767.
        result = toInt16(TwoPi / divisor);
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

// NotANumber or Flat when the series to fit cannot carry a cycle, None otherwise. Both series
// hold day i in slot i.
FitFailure seriesFailure(std::span<const double> fitSeries, std::span<const double> movingAverage,
                         int n)
{
    double level = 0;
    double largest = 0;
    for (int i = 1; i <= n; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const double x = fitSeries[slot];
        if (!std::isfinite(x) || !std::isfinite(movingAverage[slot]))
            return FitFailure::NotANumber;
        level = std::max(level, std::abs(movingAverage[slot]));
        largest = std::max(largest, std::abs(x));
    }
    return largest <= FlatFraction * level ? FitFailure::Flat : FitFailure::None;
}

// Takes the least-squares curve of the last fit out of the series.
// `waves` are the cosines and sines at the fit's Omega.
void removeFittedCurve(std::span<double> fitSeries, int n, const FitResult& fit,
                       const DayWaves& waves)
{
    for (int i = 1; i <= n; ++i) {
        double& x = fitSeries[static_cast<std::size_t>(i)];
        x = x - fit.CosCoef * waves.Cos[static_cast<std::size_t>(i)] -
            fit.SinCoef * waves.Sin[static_cast<std::size_t>(i)];
    }
}
} // namespace

double ArcCos(double r)
{
    // At 1 and -1 the root below is 0 and would be divided by, so both ends are answered directly.
    if (r == 1)
        return 0;
    if (r == -1)
        return Pi;
    // Written as a negation so that NaN, which fails both comparisons, is caught as well.
    if (!(r > -1 && r < 1))
        return NaN;
    // For 0.5 the arctangent is pi / 6, which leaves pi / 3.
    return Pi / 2 - std::atan(r / std::sqrt(1 - r * r));
}

namespace {
// The sum and number of the arc cosines of the three-point ratios that lie in -1..1.
struct ArcCosines {
    double Sum = 0;
    int Count = 0;
};

ArcCosines ratioArcCosines(std::span<const double> series, int n)
{
    ArcCosines arcs;
    for (int j = 3; j <= n - 2; ++j) {
        const double a = 2 * at(series, j) + at(series, j - 2) + at(series, j + 2);
        const double b = 2 * (at(series, j - 1) + at(series, j + 1));
        if (b == 0)
            continue;
        const double r = a / b;
        if (r >= -1 && r <= 1) {
            arcs.Sum += ArcCos(r);
            ++arcs.Count;
        }
    }
    return arcs;
}

// The quick arc cosines work on Lanes days at once, in GCC's vector types (two 128-bit registers
// of any x86-64 processor, or one 256-bit register where it has them), and on one day in a
// double: the same steps, so that both give the same figure for a day.
using Quad = double __attribute__((vector_size(Lanes * sizeof(double))));

[[gnu::always_inline]] inline double select(bool chosen, double a, double b)
{
    return chosen ? a : b;
}
[[gnu::always_inline]] inline Quad select(decltype(Quad{} < Quad{}) chosen, Quad a, Quad b)
{
    return chosen ? a : b;
}
[[gnu::always_inline]] inline double squareRoot(double x)
{
    return std::sqrt(x);
}
[[gnu::always_inline]] inline Quad squareRoot(Quad x)
{
    Quad root;
    for (int lane = 0; lane < Lanes; ++lane)
        root[lane] = std::sqrt(x[lane]);
    return root;
}

// asin(r) for -1 <= r <= 1, within a few units in the last place: a polynomial for |r| <= 1/2,
// and asin(|r|) = pi/2 - 2 asin(sqrt((1 - |r|) / 2)) above. Every step is taken on every value
// and the results chosen after.
template <class Value>
[[gnu::always_inline]] inline Value quickArcSin(Value r)
{
    constexpr double HalfPiHigh = 1.5707963267948966;
    constexpr double HalfPiLow = 6.123233995736766e-17;
    const Value zero = r - r;
    const Value a = select(r < zero, -r, r);
    const auto folded = a > 0.5 + zero;
    const Value half = (1 - a) * 0.5; // exact for 1/2 <= a <= 1
    const Value z = select(folded, half, a * a);
    const Value x = select(folded, squareRoot(half), a);
    // (asin(x) - x) / x^3 as a polynomial in z = x^2: a Chebyshev fit on 0..1/4, off by less than
    // 2e-17 (tests/data/automate_arc_sine.py), evaluated by Estrin's scheme, whose short chains
    // of dependent steps keep the processor's pipelines full.
    const Value z2 = z * z;
    const Value z4 = z2 * z2;
    const Value z8 = z4 * z4;
    const Value p01 = 0.16666666666666669 + 0.07499999999998433 * z;
    const Value p23 = 0.04464285714635543 + 0.030381944138531247 * z;
    const Value p45 = 0.02237217294214989 + 0.017352392720869973 * z;
    const Value p67 = 0.013971212973552933 + 0.011479177415184906 * z;
    const Value p89 = 0.01032281435018578 + 0.005457506718640358 * z;
    const Value p1011 = 0.01740087944269402 - 0.014851887071247204 * z;
    const Value p0to3 = p01 + p23 * z2;
    const Value p4to7 = p45 + p67 * z2;
    const Value p8to11 = p89 + p1011 * z2;
    const Value p0to7 = p0to3 + p4to7 * z4;
    const Value p8to12 = p8to11 + 0.028757851367421566 * z4;
    const Value poly = p0to7 + p8to12 * z8;
    const Value arc = x + x * (z * poly);
    const Value y = select(folded, (HalfPiHigh - 2 * arc) + HalfPiLow, arc);
    return select(r < zero, -y, y);
}

// The arc cosine of the three-point ratio at day j of x, and whether it counts, for `Lanes` days
// from j in a Quad or for day j in a double. ArcCos's pi/2 - atan(r / sqrt(1 - r^2)) is
// pi/2 - asin(r).
template <class Value>
[[gnu::always_inline]] inline void ratioArcCosine(const double* x, int j, Value& arc, Value& used)
{
    const auto load = [&](int day) {
        Value v;
        std::memcpy(&v, x + day, sizeof v);
        return v;
    };
    const Value zero = arc - arc;
    const Value a = 2 * load(j) + load(j - 2) + load(j + 2);
    const Value b = 2 * (load(j - 1) + load(j + 1));
    const Value r = a / b;
    const auto counted = (b != zero) & (r >= -1 + zero) & (r <= 1 + zero);
    const Value u = select(counted, r, zero);
    const Value angle = Pi / 2 - quickArcSin(u);
    arc = select(counted, select(u == 1 + zero, zero, select(u == -1 + zero, Pi + zero, angle)),
                 zero);
    used = select(counted, 1 + zero, zero);
}

// ratioArcCosines with quickArcSin for ArcCos's arc tangent, day j added to part (j - 3) % Lanes.
[[gnu::always_inline]] inline ArcCosines arcCosinesOver(const double* x, int n)
{
    Quad sums{}, counts{};
    int j = 3;
    for (; j + Lanes - 1 <= n - 2; j += Lanes) {
        Quad arc{}, used{};
        ratioArcCosine(x, j, arc, used);
        sums += arc;
        counts += used;
    }
    for (int lane = 0; j <= n - 2; ++j, ++lane) {
        double arc = 0, used = 0;
        ratioArcCosine(x, j, arc, used);
        sums[lane] += arc;
        counts[lane] += used;
    }
    return {(sums[0] + sums[1]) + (sums[2] + sums[3]),
            static_cast<int>((counts[0] + counts[1]) + (counts[2] + counts[3]))};
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same steps in the 256-bit registers of processors that have them.
[[gnu::target("avx2")]] ArcCosines arcCosinesWide(const double* x, int n)
{
    return arcCosinesOver(x, n);
}
#endif

ArcCosines ratioArcCosinesQuickly(std::span<const double> series, int n)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        return arcCosinesWide(series.data(), n);
#endif
    return arcCosinesOver(series.data(), n);
}

// fitOneCycleChecked, leaving the cosines and sines at Omega in `waves` for the caller.
template <Arithmetic How>
FitFailure fitOneCycleInto(std::span<const double> series, int n, FitResult& fit, DayWaves& waves)
{
    checkLength(series, n);
    fit = FitResult{NaN, NaN, NaN, NaN};
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(at(series, i)))
            return FitFailure::NotANumber;

    // The frequency: the mean arc cosine of the three-point ratios that lie in -1..1.
    const ArcCosines arcs = How == Arithmetic::Exact ? ratioArcCosines(series, n)
                                                     : ratioArcCosinesQuickly(series, n);
    if (arcs.Count == 0)
        return n < 5 ? FitFailure::TooShort : FitFailure::NoTurningPoints;
    fit.Omega = arcs.Sum / arcs.Count;
    if (fit.Omega == 0)
        return FitFailure::NoSwing;

    // The normal equations of x ~ CosCoef * cos(i * Omega) + SinCoef * sin(i * Omega).
    NormalSums m;
    if constexpr (How == Arithmetic::Exact) {
        fillWaves(waves, n, fit.Omega);
        m = normalSums(series, n, waves);
    } else {
        fillWavesQuickly(waves, n, fit.Omega);
        m = normalSumsQuickly(series, n, waves);
    }
    const double d = m.Scs * m.Scs - m.Scc * m.Sss;
    if (d == 0)
        return FitFailure::NoSolution;
    const double cosCoef = (m.Scs * m.Sxs - m.Sss * m.Sxc) / d;
    const double sinCoef = (m.Scs * m.Sxc - m.Scc * m.Sxs) / d;
    if (!std::isfinite(cosCoef) || !std::isfinite(sinCoef))
        return FitFailure::NotANumber;
    fit.CosCoef = cosCoef;
    fit.SinCoef = sinCoef;
    if (cosCoef == 0)
        return FitFailure::ZeroCosine;

    fit.Phase = std::atan(sinCoef / cosCoef);
    if (fit.Phase == 0)
        return FitFailure::ZeroPhase;
    return FitFailure::None;
}
} // namespace

FitFailure fitOneCycleChecked(std::span<const double> series, int n, FitResult& fit)
{
    DayWaves waves;
    return fitOneCycleInto<Arithmetic::Exact>(series, n, fit, waves);
}

FitResult FitOneCycle(std::span<const double> series, int n)
{
    FitResult fit;
    // The reason is dropped, so callers have only the NaN fields to go by.
    fitOneCycleChecked(series, n, fit);
    return fit;
}

FitFailure cyclePeriod(const FitResult& fit, int& period)
{
    // A local result keeps the caller's period unchanged on failure. Since ArcCos never exceeds
    // pi, a fitted period is at least 2 days.
    int p = 0;
    if (!nearestQuotient(fit.Omega, p))
        return std::isfinite(fit.Omega) && fit.Omega != 0 ? FitFailure::PeriodOutOfRange
                                                          : FitFailure::NotANumber;
    period = p;
    return FitFailure::None;
}

FitFailure panelPhase(std::span<const double> series, int n, int period, double& phase)
{
    checkLength(series, n);
    if (period == 0)
        return FitFailure::NotANumber;
    const NormalSums m = normalSums(series, n, periodWaves(period, n));
    double cosCoef = 0;
    double sinCoef = 0;
    if (period == 2 || period == -2) {
        // A two-day sine is 0 on every whole day (up to rounding): the panel's cycle is the
        // alternation sin(phase) * (-1)^d, at its full size for a quarter turn either way.
        if (m.Scc == 0)
            return FitFailure::NoSolution;
        cosCoef = m.Sxc / m.Scc;
    } else {
        const double d = m.Scs * m.Scs - m.Scc * m.Sss;
        if (d == 0)
            return FitFailure::NoSolution;
        cosCoef = (m.Scs * m.Sxs - m.Sss * m.Sxc) / d;
        sinCoef = (m.Scs * m.Sxc - m.Scc * m.Sxs) / d;
    }
    if (!std::isfinite(cosCoef) || !std::isfinite(sinCoef))
        return FitFailure::NotANumber;
    // cosCoef cos(i w) + sinCoef sin(i w) = R sin(i w + phase).
    phase = std::atan2(cosCoef, sinCoef);
    return FitFailure::None;
}

std::string fitFailureMessage(int cycle, FitFailure failure)
{
    // Every case that breaks out of the switch must set this, as the last line appends it to a
    // string.
    const char* reason = nullptr;
    switch (failure) {
    case FitFailure::None:
        return {};
    case FitFailure::Flat:
        if (cycle <= 1)
            return "Cycle 1 could not be fitted: the moving average is the same on every day.";
        return "Cycle " + std::to_string(cycle) +
               " could not be fitted: nothing is left of the series after removing " +
               (cycle == 2 ? std::string("cycle 1.") : std::string("cycles 1 and 2."));
    case FitFailure::TooShort:
        reason = "the working range is too short (at least 5 quotes are needed).";
        break;
    case FitFailure::NoTurningPoints:
        reason = "the series has no usable turning points.";
        break;
    case FitFailure::NoSwing:
        reason = "the series runs in a straight line, so no period can be measured.";
        break;
    case FitFailure::NoSolution:
        reason = "no sine wave of the measured period can be fitted to the series.";
        break;
    case FitFailure::ZeroCosine:
        reason = "its phase cannot be determined (the cosine part of the fit is 0).";
        break;
    case FitFailure::ZeroPhase:
        reason = "its phase is 0, so no Shift can be given for it.";
        break;
    case FitFailure::PeriodOutOfRange:
        reason = "its period is too long to be shown (more than 32767 days).";
        break;
    case FitFailure::NotANumber:
        reason = "the calculation did not give a finite number.";
        break;
    }
    return "Cycle " + std::to_string(cycle) + " could not be fitted: " + reason;
}

namespace {
template <Arithmetic How>
CycleFit fitCyclesWith(std::span<const double> movingAverage, int count)
{
    const int n = static_cast<int>(movingAverage.size());
    if (count < 1)
        count = 1;
    if (count > MaxFittedCycles)
        count = MaxFittedCycles;
    CycleFit fitted;
    // Day i in slot i, as the fits read their series.
    std::vector<double> average(static_cast<std::size_t>(n) + 1);
    std::vector<double>& fitSeries = fitted.FitSeries;
    fitSeries.assign(static_cast<std::size_t>(n) + 1, 0.0);
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        average[slot(i)] = movingAverage[slot(i - 1)];
        fitSeries[slot(i)] = average[slot(i)];
        sum += fitSeries[slot(i)];
    }
    const double mean = sum / n;
    for (int i = 1; i <= n; ++i)
        fitSeries[slot(i)] -= mean;

    const std::span<const double> series(fitSeries);
    FitResult fit;
    DayWaves waves;
    for (int k = 1; k <= count; ++k) {
        if (k > 1)
            removeFittedCurve(fitSeries, n, fit, waves);
        FitFailure failure = seriesFailure(fitSeries, average, n);
        if (failure == FitFailure::None)
            failure = fitOneCycleInto<How>(series, n, fit, waves);
        // The row's phase is not the fit's Phase but that of the sine the panel draws, so a
        // fit without a usable Phase is complete here.
        if (failure == FitFailure::ZeroCosine || failure == FitFailure::ZeroPhase)
            failure = FitFailure::None;
        int period = 0;
        double phase = 0;
        if (failure == FitFailure::None)
            failure = cyclePeriod(fit, period);
        if (failure == FitFailure::None)
            failure = panelPhase(series, n, period, phase);
        if (failure != FitFailure::None) {
            fitted.Failure = failure;
            fitted.FailedCycle = k;
            return fitted;
        }
        fitted.Rows[slot(k)] = FittedRow{FittedWeights[k], period, shiftForPhase(phase)};
        fitted.Count = k;
    }
    return fitted;
}
} // namespace

CycleFit fitCycles(std::span<const double> movingAverage, int count, Arithmetic how)
{
    return how == Arithmetic::Exact ? fitCyclesWith<Arithmetic::Exact>(movingAverage, count)
                                    : fitCyclesWith<Arithmetic::Quick>(movingAverage, count);
}

FittedCycles AutomateCycles(ProgramState& state, const QuoteSeries& movingAverage, int count)
{
    const int n = state.NumQuotes;
    if (n < 0 || n > MaxQuotes)
        throw RuntimeError("Subscript out of range");
    FittedCycles fitted;
    if (n == 0)
        return fitted;
    fitted.Ran = true;

    ClearCycleTable(state);

    const CycleFit fit = fitCycles(
        std::span<const double>(movingAverage).subspan(1, static_cast<std::size_t>(n)), count);
    fitted.Count = fit.Count;
    fitted.Rows = fit.Rows;
    fitted.Failure = fit.Failure;
    fitted.FailedCycle = fit.FailedCycle;
    std::copy(fit.FitSeries.begin(), fit.FitSeries.end(), fitted.FitSeries.begin());
    return fitted;
}
