#include "analysis/basAutomate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/basShift.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int MaxFittedCycles = 3;
constexpr int FittedWeights[MaxFittedCycles + 1] = {0, 50, 34, 16};
// Below this fraction of the price level a series is rounding noise, not a swing.
constexpr double FlatFraction = 1e-9;

double at(std::span<const double> series, int i)
{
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
    if (n < 0 || static_cast<std::size_t>(n) >= series.size())
        throw RuntimeError("Subscript out of range");
}

// Nearest 16-bit whole number of 2pi / divisor; false when it has none.
bool nearestQuotient(double divisor, int& result)
{
    if (divisor == 0 || !std::isfinite(divisor))
        return false;
    try {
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
    if (r == 1)
        return 0;
    if (r == -1)
        return Pi;
    if (!(r > -1 && r < 1))
        return NaN;
    return Pi / 2 - std::atan(r / std::sqrt(1 - r * r));
}

namespace {
// fitOneCycleChecked, leaving the cosines and sines at Omega in `waves` for the caller.
FitFailure fitOneCycleInto(std::span<const double> series, int n, FitResult& fit, DayWaves& waves)
{
    checkLength(series, n);
    fit = FitResult{NaN, NaN, NaN, NaN};
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(at(series, i)))
            return FitFailure::NotANumber;

    // The frequency: the mean arc cosine of the three-point ratios that lie in -1..1.
    double sum = 0;
    int count = 0;
    for (int j = 3; j <= n - 2; ++j) {
        const double a = 2 * at(series, j) + at(series, j - 2) + at(series, j + 2);
        const double b = 2 * (at(series, j - 1) + at(series, j + 1));
        if (b == 0)
            continue;
        const double r = a / b;
        if (r >= -1 && r <= 1) {
            sum += ArcCos(r);
            ++count;
        }
    }
    if (count == 0)
        return n < 5 ? FitFailure::TooShort : FitFailure::NoTurningPoints;
    fit.Omega = sum / count;
    if (fit.Omega == 0)
        return FitFailure::NoSwing;

    // The normal equations of x ~ CosCoef * cos(i * Omega) + SinCoef * sin(i * Omega).
    fillWaves(waves, n, fit.Omega);
    const NormalSums m = normalSums(series, n, waves);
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
    return fitOneCycleInto(series, n, fit, waves);
}

FitResult FitOneCycle(std::span<const double> series, int n)
{
    FitResult fit;
    fitOneCycleChecked(series, n, fit);
    return fit;
}

FitFailure cyclePeriod(const FitResult& fit, int& period)
{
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

CycleFit fitCycles(std::span<const double> movingAverage, int count)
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
            failure = fitOneCycleInto(series, n, fit, waves);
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
