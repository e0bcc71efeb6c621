#include "charts/basPlot.h"

#include "charts/FittedScale.h"
#include "platform/Conversions.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The full turn the cycles are computed with, to the digits the program has always used.
constexpr double TwoPi = 6.28318530717958;

// Price chart constants, in twips.
constexpr double CandleHalfWidth = 50;
constexpr double BarTickLength = 50;
constexpr double BarTickHalfThickness = 5;
constexpr double ShadowOffset = 0.5;
constexpr double ResidualBarWidth = 50;
constexpr double TickWidth = 5;

std::size_t slot(int i)
{
    return static_cast<std::size_t>(i);
}

// NumQuotes kept inside the tables' capacity, so that no loop can run past a table.
int quoteCount(const ProgramState& state)
{
    return std::clamp(state.NumQuotes, 0, MaxQuotes);
}

// The day count of the frame: the quotes, or 100 without any.
int frameDays(const ProgramState& state)
{
    const int count = quoteCount(state);
    return count == 0 ? 100 : count;
}

bool isActive(const CycleRecord& cycle)
{
    return cycle.Weight != 0 && cycle.Period != 0;
}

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

// One dash of a day step's third at every step s while x stays within the width.
void drawDashedLine(Surface& panel, double y, double step)
{
    const double width = panel.width();
    for (double x = 0; x <= width; x += step) {
        panel.point(x, y);
        panel.lineTo(x + step / 3, y);
        // A panel without width has no step to advance by: its one dash at x = 0 is all.
        if (!(step > 0))
            break;
    }
}

void drawCandlesticks(const ProgramState& state, Surface& panel, const FittedScale& y, double step)
{
    for (int i = 1; i <= quoteCount(state); ++i) {
        const QuoteRecord& quote = state.Quotes[slot(i)];
        const double x = i * step;
        const bool down = quote.Open > quote.Close;
        const double bodyTop = down ? quote.Open : quote.Close;
        const double bodyBottom = down ? quote.Close : quote.Open;
        panel.rectangle(x, y(quote.High), x + ShadowOffset, y(bodyTop), true);
        panel.rectangle(x, y(quote.Low), x + ShadowOffset, y(bodyBottom), true);
        // A down day has a hollow body; an up day and a day that closes where it opened a
        // filled one.
        panel.rectangle(x - CandleHalfWidth, y(quote.Open), x + CandleHalfWidth, y(quote.Close),
                        !down);
    }
}

void drawDailyBars(const ProgramState& state, Surface& panel, const FittedScale& y, double step)
{
    for (int i = 1; i <= quoteCount(state); ++i) {
        const QuoteRecord& quote = state.Quotes[slot(i)];
        const double x = i * step;
        // The high-low bar is a filled rectangle of no width, which shows as a vertical line.
        panel.rectangle(x, y(quote.High), x, y(quote.Low), true);
        panel.rectangle(x - BarTickLength, y(quote.Open) + BarTickHalfThickness, x + ShadowOffset,
                        y(quote.Open) - BarTickHalfThickness, true);
        panel.rectangle(x, y(quote.Close) + BarTickHalfThickness, x + BarTickLength + ShadowOffset,
                        y(quote.Close) - BarTickHalfThickness, true);
    }
}

void drawCloseLine(const ProgramState& state, Surface& panel, const FittedScale& y, double step)
{
    panel.point(step, y(state.Quotes[1].Close));
    for (int i = 2; i <= quoteCount(state); ++i)
        panel.line((i - 1) * step, y(state.Quotes[slot(i - 1)].Close), i * step,
                   y(state.Quotes[slot(i)].Close));
}

} // namespace

void ClearChartPanel(ProgramState& state, Surface& panel)
{
    const int days = frameDays(state);
    panel.clear();
    const double width = panel.width();
    const double height = panel.height();
    const double step = width / days;
    drawDashedLine(panel, height / 4, step);
    panel.line(0, height / 2, width, height / 2);
    drawDashedLine(panel, 3 * height / 4, step);
}

void DrawDayTicks(ProgramState& state, Surface& panel)
{
    try {
        const int days = frameDays(state);
        const double height = panel.height();
        const double step = panel.width() / (days + 1);
        panel.setColor(Colors::Black);
        for (int i = 1; i <= days; ++i) {
            const double x = i * step;
            double top = 0.93 * height;
            if (i % 10 == 0)
                top = 0.89 * height;
            else if (i % 5 == 0)
                top = 0.91 * height;
            panel.rectangle(x, height, x + TickWidth, top, true);
        }
    } catch (const std::exception& failure) {
        ShowErrorDescription(failure);
    }
}

void DrawPriceLabels(ProgramState& state, Surface& panel, double top, double bottom)
{
    const double height = panel.height();
    panel.setColor(Colors::Black);
    panel.setFont("Arial", 8, true);
    panel.setCurrentPoint(0, 0);
    panel.print(formatNumber(top, state.CurrencyFormat));
    panel.setCurrentPoint(0, 0.4551 * height);
    panel.print(formatNumber((top + bottom) / 2, state.CurrencyFormat));
    panel.setCurrentPoint(0, 0.89 * height);
    panel.print(formatNumber(bottom, state.CurrencyFormat));
}

bool HasActiveCycle(ProgramState& state)
{
    try {
        for (int row = 1; row <= MaxCycles; ++row)
            if (isActive(state.Cycles[slot(row)]))
                return true;
    } catch (const std::exception& failure) {
        ShowErrorDescription(failure);
    }
    return false;
}

void DrawPriceChart(ProgramState& state, Surface& panel)
{
    try {
        if (state.QuoteFileName.empty())
            return;
        const int count = quoteCount(state);
        double highest = -9999999;
        double lowest = 9999999;
        for (int i = 1; i <= count; ++i) {
            const QuoteRecord& quote = state.Quotes[slot(i)];
            if (quote.High > highest)
                highest = quote.High;
            if (quote.Low < lowest)
                lowest = quote.Low;
        }
        const WidenedRange range = widenRange(highest, lowest);
        state.PriceScaleMax = range.hi;
        state.PriceScaleMin = range.lo;
        // A range without height fails here, before the panel is touched; so does one too wide
        // to draw (the refresh has left the panel cleared with its grid).
        const FittedScale y(range.lo, range.hi, panel.height());
        y.requireFinite();
        requireFinite({range.hi, range.lo, (range.hi + range.lo) / 2});
        const double step = panel.width() / (count + 1);

        ClearChartPanel(state, panel);
        panel.setColor(Colors::Black);
        if (state.ChartType == "Candlestick Chart")
            drawCandlesticks(state, panel, y, step);
        else if (state.ChartType == "Daily Bar Chart")
            drawDailyBars(state, panel, y, step);
        else
            drawCloseLine(state, panel, y, step);
        DrawMovingAverage(state, panel);
        DrawPriceLabels(state, panel, range.hi, range.lo);
    } catch (const std::exception& failure) {
        ShowErrorDescription(failure);
    }
}

void DrawMovingAverage(ProgramState& state, Surface& panel)
{
    try {
        const std::int16_t length = computeMovingAverage(state);
        if (length == 0)
            return;
        const int count = quoteCount(state);
        const FittedScale y(state.PriceScaleMin, state.PriceScaleMax, panel.height());
        y.requireFinite();
        const double step = panel.width() / (count + 1);
        panel.setColor(Colors::Magenta);
        panel.point(step, y(state.MovingAverage[1]));
        for (int i = 2; i <= count; ++i)
            panel.lineTo(i * step, y(state.MovingAverage[slot(i)]));
    } catch (const std::exception& failure) {
        ShowErrorDescription(failure);
    }
}

void DrawComponentCycles(ProgramState& state, Surface& panel)
{
    computeComponentCycles(state);
    const int count = quoteCount(state);
    const int days = count < 1 ? 100 : count;
    const double height = panel.height();
    const double step = panel.width() / (days + 1);
    const auto y = [height](double value) { return height / 2 - value * height / 210; };
    // No colour of its own: the lines take the panel's current one.
    for (int row = 1; row <= MaxCycles; ++row) {
        const CycleRecord& cycle = state.Cycles[slot(row)];
        if (!isActive(cycle))
            continue;
        panel.point(step, y(cycle.DayValues[1]));
        for (int d = 1; d <= days; ++d)
            panel.lineTo(d * step, y(cycle.DayValues[slot(d)]));
    }
}

void DrawCompositeCycle(ProgramState& state, Surface& panel)
{
    if (!HasActiveCycle(state))
        return;
    const int count = quoteCount(state);
    const double height = panel.height();
    const double step = panel.width() / (count + 1);
    const auto y = [height](double value) { return height / 2 - value * height / 220; };
    panel.setColor(Colors::Blue);
    panel.point(step, y(state.Composite[1]));
    if (count < 1)
        return;
    for (int d = 1; d <= count; ++d)
        panel.lineTo(d * step, y(state.Composite[slot(d)]));
}

void DrawResidual(ProgramState& state, Surface& panel)
{
    if (state.QuoteFileName.empty() || !HasActiveCycle(state) || state.NumQuotes == 0)
        return;
    ClearChartPanel(state, panel);
    // A price scale too wide to draw was reported by the price chart; the residual on it is no
    // number, and the panel stays cleared with its grid.
    if (!std::isfinite(state.PriceScaleMax - state.PriceScaleMin))
        return;
    panel.setColor(Colors::Red);
    computeResidual(state);

    const int count = quoteCount(state);
    double highest = -999999;
    double lowest = 999999;
    for (int d = 1; d <= count; ++d) {
        const double value = state.Residual[slot(d)];
        if (value > highest)
            highest = value;
        if (value < lowest)
            lowest = value;
    }
    if (highest == 0)
        return;
    const WidenedRange range = widenRange(highest, lowest);
    const double height = panel.height();
    const FittedScale y(range.lo, range.hi, height);
    const double step = panel.width() / (count + 1);
    // Every bar starts at the middle line, whatever height the scale gives the value 0.
    for (int d = 1; d <= count; ++d)
        panel.rectangle(d * step, height / 2, d * step + ResidualBarWidth,
                        y(state.Residual[slot(d)]), true);
}

std::int16_t computeMovingAverage(ProgramState& state)
{
    const std::int16_t length = textToInt16(state.MovingAverageIndex);
    const int count = quoteCount(state);
    if (length < 2) {
        for (int i = 1; i <= count; ++i)
            state.MovingAverage[slot(i)] = state.Quotes[slot(i)].Close;
        return length;
    }
    const int half = IntQuotient(length, 2);
    for (int i = 1; i <= count; ++i) {
        // The window shrinks symmetrically towards both ends of the series.
        const int width = std::min({half, i - 1, count - i});
        double sum = 0;
        for (int j = i - width; j <= i + width; ++j)
            sum += state.Quotes[slot(j)].Close;
        state.MovingAverage[slot(i)] = sum / (2 * width + 1);
    }
    return length;
}

void computeComponentCycles(ProgramState& state)
{
    if (!HasActiveCycle(state))
        return;
    const int count = quoteCount(state);
    const int days = (count < 1 ? 100 : count) + ForecastDays;
    for (int d = 1; d <= days; ++d)
        state.Composite[slot(d)] = 0;
    for (int row = 1; row <= MaxCycles; ++row) {
        CycleRecord& cycle = state.Cycles[slot(row)];
        if (!isActive(cycle))
            continue;
        const double omega = TwoPi / cycle.Period;
        const double phase = cycle.Shift == 0 ? 0 : TwoPi / cycle.Shift;
        for (int d = 1; d <= days; ++d) {
            const double value = cycle.Weight * std::sin(d * omega + phase);
            cycle.DayValues[slot(d)] = value;
            state.Composite[slot(d)] += value;
        }
    }
}

void computeResidual(ProgramState& state)
{
    const double span = state.PriceScaleMax - state.PriceScaleMin;
    if (span == 0)
        throw RuntimeError("Division by zero");
    const double factor = 200 / span;
    const double offset = -(state.PriceScaleMin + state.PriceScaleMax) * factor / 2;
    for (int d = 1; d <= quoteCount(state); ++d)
        state.Residual[slot(d)] =
            factor * state.MovingAverage[slot(d)] + offset - state.Composite[slot(d)];
}

void drawMainPanels(ProgramState& state, Surface& pic1, Surface& pic2, Surface& pic3, Surface& pic4)
{
    Surface* const panels[] = {&pic1, &pic2, &pic3, &pic4};
    for (Surface* panel : panels)
        ClearChartPanel(state, *panel);
    DrawPriceChart(state, pic1);
    DrawComponentCycles(state, pic2);
    DrawCompositeCycle(state, pic3);
    DrawResidual(state, pic4);
    for (Surface* panel : panels)
        DrawDayTicks(state, *panel);
}
