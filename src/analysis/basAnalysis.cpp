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

WidenedRange widenRange(double highest, double lowest)
{
    WidenedRange range{};
    range.hi = highest + (highest - lowest) / 10;
    range.lo = lowest - (range.hi - lowest) / 10;
    return range;
}

// Reads the length before writing anything, so that an unreadable one leaves `into` whole.
std::int16_t movingAverageInto(const ProgramState& state, QuoteSeries& into)
{
    const std::int16_t length = textToInt16(state.MovingAverageIndex);
    const int count = WorkingQuoteCount(state);
    if (length < 2) {
        for (int i = 1; i <= count; ++i)
            into[slot(i)] = state.Quotes[slot(i)].Close;
        return length;
    }
    const int half = IntQuotient(length, 2);
    for (int i = 1; i <= count; ++i) {
        // The window shrinks symmetrically towards both ends of the series.
        const int width = std::min({half, i - 1, count - i});
        double sum = 0;
        for (int j = i - width; j <= i + width; ++j)
            sum += state.Quotes[slot(j)].Close;
        into[slot(i)] = sum / (2 * width + 1);
    }
    return length;
}

// The day values of every active row through dayValuesOf(row) and their sum into composite.
template <class DayValuesOf>
void componentCyclesInto(const ProgramState& state, DayValuesOf dayValuesOf, CycleSeries& composite)
{
    if (!HasActiveCycle(state))
        return;
    const int count = WorkingQuoteCount(state);
    const int days = (count < 1 ? 100 : count) + ForecastDays;
    for (int d = 1; d <= days; ++d)
        composite[slot(d)] = 0;
    for (int row = 1; row <= MaxCycles; ++row) {
        const CycleRecord& cycle = state.Cycles[slot(row)];
        if (!IsActiveCycle(cycle))
            continue;
        CycleSeries& values = dayValuesOf(row);
        const double omega = TwoPi / cycle.Period;
        const double phase = cycle.Shift == 0 ? 0 : TwoPi / cycle.Shift;
        for (int d = 1; d <= days; ++d) {
            const double value = cycle.Weight * std::sin(d * omega + phase);
            values[slot(d)] = value;
            composite[slot(d)] += value;
        }
    }
}

void residualInto(const ProgramState& state, double scaleMax, double scaleMin,
                  const QuoteSeries& movingAverage, const CycleSeries& composite, QuoteSeries& into)
{
    const double span = scaleMax - scaleMin;
    if (span == 0)
        throw RuntimeError("Division by zero");
    const double factor = 200 / span;
    const double offset = -(scaleMin + scaleMax) * factor / 2;
    for (int d = 1; d <= WorkingQuoteCount(state); ++d)
        into[slot(d)] = factor * movingAverage[slot(d)] + offset - composite[slot(d)];
}

} // namespace

void analysePriceScale(const ProgramState& state, ChartSeries& series)
{
    for (int i = 1; i <= WorkingQuoteCount(state); ++i) {
        const QuoteRecord& quote = state.Quotes[slot(i)];
        if (quote.High > series.HighestHigh)
            series.HighestHigh = quote.High;
        if (quote.Low < series.LowestLow)
            series.LowestLow = quote.Low;
    }
    if (state.QuoteFileName.empty())
        return;
    const WidenedRange range = widenRange(series.HighestHigh, series.LowestLow);
    series.PriceScaleMax = range.hi;
    series.PriceScaleMin = range.lo;
    if (range.hi - range.lo == 0)
        series.PriceScaleFailure = "Division by zero";
}

void analyseMovingAverage(const ProgramState& state, ChartSeries& series)
{
    series.MovingAverageFailure.clear();
    try {
        series.MovingAverageLength = movingAverageInto(state, series.MovingAverage);
    } catch (const std::exception& failure) {
        series.MovingAverageFailure = failure.what();
    }
}

void analyseResidual(const ProgramState& state, ChartSeries& series)
{
    series.ResidualShown =
        !state.QuoteFileName.empty() && HasActiveCycle(state) && state.NumQuotes != 0;
    if (!series.ResidualShown)
        return;
    try {
        residualInto(state, series.PriceScaleMax, series.PriceScaleMin, series.MovingAverage,
                     series.Composite, series.Residual);
    } catch (const std::exception& failure) {
        series.ResidualFailure = failure.what();
        return;
    }
    double highest = -999999;
    double lowest = 999999;
    for (int d = 1; d <= WorkingQuoteCount(state); ++d) {
        const double value = series.Residual[slot(d)];
        if (value > highest)
            highest = value;
        if (value < lowest)
            lowest = value;
    }
    series.ResidualBars = highest != 0;
    if (!series.ResidualBars)
        return;
    const WidenedRange range = widenRange(highest, lowest);
    series.ResidualScaleMax = range.hi;
    series.ResidualScaleMin = range.lo;
    if (range.hi - range.lo == 0)
        series.ResidualFailure = "Division by zero";
}

void analyseCycles(const ProgramState& state, ChartSeries& series)
{
    componentCyclesInto(
        state, [&series](int row) -> CycleSeries& { return series.DayValues[slot(row)]; },
        series.Composite);
}

void analyseForecast(const ProgramState& state, ChartSeries& series)
{
    try {
        const ForecastRange range = forecastChartRange(state);
        computeForecastValues(state, series.ForecastValues);
        series.ForecastTop = range.top;
        series.ForecastBottom = range.bottom;
        series.ForecastDailyRange = range.dailyRange;
    } catch (const std::exception& failure) {
        series.ForecastFailure = failure.what();
    }
}

ChartSeries StoredSeries(const ProgramState& state)
{
    ChartSeries series;
    series.NumQuotes = state.NumQuotes;
    series.PriceScaleMax = state.PriceScaleMax;
    series.PriceScaleMin = state.PriceScaleMin;
    series.MovingAverage = state.MovingAverage;
    // Row 0 too, so that every table of the series holds a value.
    for (int row = 0; row <= MaxCycles; ++row)
        series.DayValues[slot(row)] = state.Cycles[slot(row)].DayValues;
    series.Composite = state.Composite;
    series.Residual = state.Residual;
    series.ForecastValues = state.ForecastValues;
    return series;
}

ChartSeries AnalyseWorkingRange(const ProgramState& state, AnalysisExtent extent)
{
    ChartSeries series = StoredSeries(state);
    analysePriceScale(state, series);
    if (!state.QuoteFileName.empty() && series.PriceScaleFailure.empty())
        analyseMovingAverage(state, series);
    analyseCycles(state, series);
    analyseResidual(state, series);
    if (extent == AnalysisExtent::Everything)
        analyseForecast(state, series);
    return series;
}

void StoreSeries(ProgramState& state, const ChartSeries& series)
{
    state.PriceScaleMax = series.PriceScaleMax;
    state.PriceScaleMin = series.PriceScaleMin;
    state.MovingAverage = series.MovingAverage;
    for (int row = 1; row <= MaxCycles; ++row)
        state.Cycles[slot(row)].DayValues = series.DayValues[slot(row)];
    state.Composite = series.Composite;
    state.Residual = series.Residual;
    state.ForecastValues = series.ForecastValues;
}

std::int16_t computeMovingAverage(ProgramState& state)
{
    return movingAverageInto(state, state.MovingAverage);
}

void computeComponentCycles(ProgramState& state)
{
    componentCyclesInto(
        state, [&state](int row) -> CycleSeries& { return state.Cycles[slot(row)].DayValues; },
        state.Composite);
}

void computeResidual(ProgramState& state)
{
    residualInto(state, state.PriceScaleMax, state.PriceScaleMin, state.MovingAverage,
                 state.Composite, state.Residual);
}
