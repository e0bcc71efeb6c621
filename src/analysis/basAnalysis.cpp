/*
 * Turns the working quotes, the cycle table and the settings into the series the charts show.
 * AnalyseWorkingRange starts a fresh result from the previous series and runs the analyse steps on
 * it, each reading what earlier ones left: the price scale decides whether the average runs, and
 * the residual needs scale, average and composite. The work sits in local helpers that throw on
 * failure; the analyse steps catch and record it, while the compute functions let it through.
 * Averages and price scales of other runs of quotes go through the same helpers, so both follow
 * one rule.
 */
#include "analysis/basAnalysis.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "analysis/basForecast.h"
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"

namespace {

// A value range widened by a tenth at the top, then by a tenth of the raised span at the bottom.
struct WidenedRange {
    double hi;
    double lo;
};

// The bottom margin is a tenth of the span already raised at the top, so it is slightly larger:
// 110 and 100 give hi 111 and lo 100 - 11 / 10 = 98.9. Equal inputs come back equal, which the
// callers test for as a range without height.
WidenedRange widenRange(double highest, double lowest)
{
    WidenedRange range{};
    range.hi = highest + (highest - lowest) / 10;
    range.lo = lowest - (range.hi - lowest) / 10;
    return range;
}

// Raises highest to the highest high and lowers lowest to the lowest low of the quotes.
void extremesInto(std::span<const QuoteRecord> quotes, double& highest, double& lowest)
{
    // An empty run leaves both values as they came in, so the caller's starting extremes survive.
    for (const QuoteRecord& quote : quotes) {
        if (quote.High > highest)
            highest = quote.High;
        if (quote.Low < lowest)
            lowest = quote.Low;
    }
}

// The centred mean of close(1..count) at every day into out(i): the window 2 * (length div 2) + 1
// shrinks symmetrically towards both ends of the series; a length below 2 copies the closes.
// The one home of the rule, for the working range and for longer histories alike.
// Days before `from` are left out (their values are those of any longer run's average).
template <typename Close, typename Out>
void centredMeanInto(int count, int length, Close&& close, Out&& out, int from = 1)
{
    if (length < 2) {
        for (int i = from; i <= count; ++i)
            out(i, close(i));
        return;
    }
    const int half = IntQuotient(length, 2);
    // Each window is summed afresh from its first day instead of sliding a running total, so a
    // day's value depends on its own window alone. Prefix averages rely on this to match bit for
    // bit.
    for (int i = from; i <= count; ++i) {
        // With count 5 and length 5, half is 2: day 1 has width 0 and is its own close, day 2
        // averages days 1 to 3, day 3 averages all five. Length 4 gives the same windows.
        const int width = std::min({half, i - 1, count - i});
        double sum = 0;
        for (int j = i - width; j <= i + width; ++j)
            sum += close(j);
        out(i, sum / (2 * width + 1));
    }
}

// Reads the length before writing anything, so that an unreadable one leaves `into` whole.
std::int16_t movingAverageInto(const ProgramState& state, QuoteSeries& into)
{
    const std::int16_t length = textToInt16(state.MovingAverageIndex);
    centredMeanInto(
        WorkingQuoteCount(state), length, [&](int i) { return state.Quotes[slot(i)].Close; },
        [&](int i, double value) { into[slot(i)] = value; });
    return length;
}

// HasActiveCycle without its failure box, which the pass never needs: looking at the rows
// cannot fail.
bool anyActiveCycle(const ProgramState& state)
{
    for (int row = 1; row <= MaxCycles; ++row)
        if (IsActiveCycle(state.Cycles[slot(row)]))
            return true;
    return false;
}

// The day values of every active row and their sum into Composite.
void componentCyclesInto(const ProgramState& state, ChartSeries& series)
{
    // Leaving before anything is cleared keeps the previous day values and composite.
    if (!anyActiveCycle(state))
        return;
    CycleSeries& composite = series.Composite;
    const int count = WorkingQuoteCount(state);
    // Without quotes the cycles still cover 100 days plus the 25 forecast days, 125 in all.
    const int days = (count < 1 ? 100 : count) + ForecastDays;
    // Composite may still hold the previous result, and the rows below add to it, so it has to
    // start from 0. The rows' own values are overwritten and need no clearing, but an inactive row
    // keeps its old ones.
    for (int d = 1; d <= days; ++d)
        composite[slot(d)] = 0;
    for (int row = 1; row <= MaxCycles; ++row) {
        const CycleRecord& cycle = state.Cycles[slot(row)];
        if (!IsActiveCycle(cycle))
            continue;
        CycleSeries& values = series.DayValues[slot(row)];
        for (int d = 1; d <= days; ++d) {
            const double value = cycleDayValue(cycle, d);
            values[slot(d)] = value;
            composite[slot(d)] += value;
        }
    }
}

void residualInto(const ProgramState& state, double scaleMax, double scaleMin,
                  const QuoteSeries& movingAverage, const CycleSeries& composite, QuoteSeries& into)
{
    const double span = scaleMax - scaleMin;
    // Checked before the first write, so a failure leaves the previous residual whole.
    if (span == 0)
        throw RuntimeError("Division by zero");
    // Maps scaleMin to -100 and scaleMax to +100. For a scale of 100 to 120 the factor is 10 and
    // the offset -1100, so an average of 110 becomes 0 before the composite is subtracted.
    const double factor = 200 / span;
    const double offset = -(scaleMin + scaleMax) * factor / 2;
    for (int d = 1; d <= WorkingQuoteCount(state); ++d)
        into[slot(d)] = factor * movingAverage[slot(d)] + offset - composite[slot(d)];
}

} // namespace

void analysePriceScale(const ProgramState& state, ChartSeries& series)
{
    // Slot 0 holds no quote, so the run starts at position 1.
    extremesInto(
        std::span<const QuoteRecord>(state.Quotes).subspan(1, slot(WorkingQuoteCount(state))),
        series.HighestHigh, series.LowestLow);
    // Without a quote file the scale keeps the values already in the series; only the extremes are
    // new.
    if (state.QuoteFileName.empty())
        return;
    const WidenedRange range = widenRange(series.HighestHigh, series.LowestLow);
    series.PriceScaleMax = range.hi;
    series.PriceScaleMin = range.lo;
    // The flat scale stays stored, so a later residual step finds a zero span and fails the same
    // way.
    if (range.hi - range.lo == 0)
        series.PriceScaleFailure = "Division by zero";
}

void analyseMovingAverage(const ProgramState& state, ChartSeries& series)
{
    series.MovingAverageFailure.clear();
    try {
        // If the length cannot be read, the exception comes before either assignment, so both the
        // average and MovingAverageLength stay as they were.
        series.MovingAverageLength = movingAverageInto(state, series.MovingAverage);
    } catch (const std::exception& failure) {
        series.MovingAverageFailure = failure.what();
    }
}

void analyseResidual(const ProgramState& state, ChartSeries& series)
{
    series.ResidualShown =
        !state.QuoteFileName.empty() && anyActiveCycle(state) && state.NumQuotes != 0;
    if (!series.ResidualShown)
        return;
    try {
        residualInto(state, series.PriceScaleMax, series.PriceScaleMin, series.MovingAverage,
                     series.Composite, series.Residual);
    } catch (const std::exception& failure) {
        series.ResidualFailure = failure.what();
        return;
    }
    // Starting values outside the expected residuals, so that the first day replaces both.
    double highest = -999999;
    double lowest = 999999;
    for (int d = 1; d <= WorkingQuoteCount(state); ++d) {
        const double value = series.Residual[slot(d)];
        if (value > highest)
            highest = value;
        if (value < lowest)
            lowest = value;
    }
    // A highest value of exactly 0 ends the step with no bar range and no failure recorded.
    series.ResidualBars = highest != 0;
    if (!series.ResidualBars)
        return;
    const WidenedRange range = widenRange(highest, lowest);
    series.ResidualScaleMax = range.hi;
    series.ResidualScaleMin = range.lo;
    // Reached when every residual is the same nonzero value; ResidualBars is still true then.
    if (range.hi - range.lo == 0)
        series.ResidualFailure = "Division by zero";
}

void analyseCycles(const ProgramState& state, ChartSeries& series)
{
    componentCyclesInto(state, series);
}

void analyseForecast(const ProgramState& state, ChartSeries& series)
{
    try {
        // The range comes first because it can throw: the forecast values are then untouched. The
        // range fields are set only once both calls have succeeded.
        const ForecastRange range = forecastChartRange(state);
        computeForecastValues(state, series.ForecastValues);
        series.ForecastTop = range.top;
        series.ForecastBottom = range.bottom;
        series.ForecastDailyRange = range.dailyRange;
    } catch (const std::exception& failure) {
        series.ForecastFailure = failure.what();
    }
}

ChartSeries AnalyseWorkingRange(const ProgramState& state, const ChartSeries& previous,
                                AnalysisExtent extent)
{
    ChartSeries series;
    series.NumQuotes = state.NumQuotes;
    // Only series and the price scale are carried over. Failures, flags and extremes start from
    // their defaults, so an old high or low cannot outlast its quotes.
    series.PriceScaleMax = previous.PriceScaleMax;
    series.PriceScaleMin = previous.PriceScaleMin;
    series.MovingAverage = previous.MovingAverage;
    series.DayValues = previous.DayValues;
    series.Composite = previous.Composite;
    series.Residual = previous.Residual;
    series.ForecastValues = previous.ForecastValues;
    analysePriceScale(state, series);
    if (!state.QuoteFileName.empty() && series.PriceScaleFailure.empty())
        analyseMovingAverage(state, series);
    // Must run before the residual, which subtracts the composite computed here.
    analyseCycles(state, series);
    analyseResidual(state, series);
    if (extent == AnalysisExtent::Everything)
        analyseForecast(state, series);
    return series;
}

ChartSeries AnalyseWorkingRange(const ProgramState& state, AnalysisExtent extent)
{
    return AnalyseWorkingRange(state, ChartSeries{}, extent);
}

// Returns the length without storing it in MovingAverageLength.
std::int16_t computeMovingAverage(const ProgramState& state, ChartSeries& series)
{
    return movingAverageInto(state, series.MovingAverage);
}

void computeComponentCycles(const ProgramState& state, ChartSeries& series)
{
    componentCyclesInto(state, series);
}

void computeResidual(const ProgramState& state, ChartSeries& series)
{
    residualInto(state, series.PriceScaleMax, series.PriceScaleMin, series.MovingAverage,
                 series.Composite, series.Residual);
}

std::int16_t movingAverageLength(const ProgramState& state)
{
    return textToInt16(state.MovingAverageIndex);
}

std::vector<double> centredMovingAverage(std::span<const double> closes, int length)
{
    std::vector<double> average(closes.size());
    centredMeanInto(
        static_cast<int>(closes.size()), length,
        [&](int i) { return closes[static_cast<std::size_t>(i - 1)]; },
        [&](int i, double value) { average[static_cast<std::size_t>(i - 1)] = value; });
    return average;
}

std::vector<double> closesOf(std::span<const QuoteRecord> quotes)
{
    std::vector<double> closes;
    closes.reserve(quotes.size());
    for (const QuoteRecord& quote : quotes)
        closes.push_back(quote.Close);
    return closes;
}

void prefixMovingAverageInto(std::span<const double> closes, std::span<const double> average,
                             int length, int t, int from, std::span<double> into)
{
    const int half = length < 2 ? 0 : IntQuotient(length, 2);
    // Days up to t - half have windows ending by day t, so the full average holds for them. With t
    // 10 and length 5, days up to 8 are copied and days 9 and 10 averaged anew with shrinking
    // windows. A length below 2 copies everything; a start after t writes nothing.
    const int firstNew = std::max(from, t - half + 1);
    for (int i = from; i < firstNew; ++i)
        into[static_cast<std::size_t>(i - from)] = average[static_cast<std::size_t>(i - 1)];
    centredMeanInto(
        t, length, [&](int i) { return closes[static_cast<std::size_t>(i - 1)]; },
        [&](int i, double value) { into[static_cast<std::size_t>(i - from)] = value; },
        std::max(firstNew, 1));
}

PriceRange priceScaleOf(std::span<const QuoteRecord> quotes)
{
    PriceRange scale;
    extremesInto(quotes, scale.HighestHigh, scale.LowestLow);
    return priceScaleOf(scale.HighestHigh, scale.LowestLow);
}

// A range without height is not reported here: Max and Min simply come out equal.
PriceRange priceScaleOf(double highestHigh, double lowestLow)
{
    PriceRange scale;
    scale.HighestHigh = highestHigh;
    scale.LowestLow = lowestLow;
    const WidenedRange range = widenRange(highestHigh, lowestLow);
    scale.Max = range.hi;
    scale.Min = range.lo;
    return scale;
}

double cycleDayValue(const CycleRecord& cycle, int d)
{
    const double omega = TwoPi / cycle.Period;
    // Shift divides the full circle, so 0 needs its own case. With Period 20 and Weight 10, day 5
    // gives 10 for Shift 0, and about 0 for Shift 4, whose phase is a quarter turn.
    const double phase = cycle.Shift == 0 ? 0 : TwoPi / cycle.Shift;
    return cycle.Weight * std::sin(d * omega + phase);
}

void addCycleDayValues(const CycleRecord& cycle, int firstDay, std::span<double> values,
                       Arithmetic how)
{
    if (how == Arithmetic::Exact) {
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] += cycleDayValue(cycle, firstDay + static_cast<int>(k));
        return;
    }
    const double omega = TwoPi / cycle.Period;
    const double phase = cycle.Shift == 0 ? 0 : TwoPi / cycle.Shift;
    // The angle of the first day, phase included, is worked out directly; later days only add
    // omega to it.
    addSinesByRotation(cycle.Weight, firstDay * omega + phase, omega, values);
}

void addSinesByRotation(double amplitude, double start, double step, std::span<double> values)
{
    double sine = std::sin(start);
    double cosine = std::cos(start);
    const double stepSine = std::sin(step);
    const double stepCosine = std::cos(step);
    for (double& value : values) {
        value += amplitude * sine;
        // The new sine waits in next because the cosine line still needs the old one. Starting at
        // angle 0 with a quarter-turn step, the pair (0, 1) becomes (1, 0), then (0, -1). Each
        // step builds on the last, so rounding grows with the length of the run.
        const double next = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = next;
    }
}
