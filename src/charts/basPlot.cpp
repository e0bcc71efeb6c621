/*
 * Draws the main window's panels from numbers already worked out in the state and the series,
 * turning each into twips on the given surface. The price chart and the residual clear the panel
 * themselves, while day ticks, cycles, moving average and labels go over what is already there.
 * The panel's current colour and current point carry over between calls, so the order of drawing
 * decides what a line looks like and where it starts. Day ticks, price chart and moving average
 * hand their failures back as messages; the other routines let exceptions through to the caller.
 */
#include "charts/basPlot.h"

#include "charts/FittedScale.h"
#include "charts/PriceBars.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Price chart constants, in twips.
// The bars: a candle's body 100 wide, a daily bar's ticks 50 long and 10 thick, and the shadows
// half a twip.
constexpr PriceBarShape ScreenBars{.left = 0,
                                   .shadowWidth = 0.5,
                                   .bodyHalfWidth = 50,
                                   .barHalfWidth = 0,
                                   .tickReach = 50,
                                   .openTickInner = 0.5,
                                   .closeTickBeyond = 0.5,
                                   .tickHalfThickness = 5};
// Both widths are fixed and run to the right from the day's x, so a mark begins at its day instead
// of being centred on it, and it does not narrow as days are added.
constexpr double ResidualBarWidth = 50;
constexpr double TickWidth = 5;

// The day count of the frame: the quotes, or 100 without any.
int frameDays(const ProgramState& state)
{
    const int count = WorkingQuoteCount(state);
    return count == 0 ? 100 : count;
}

// Each segment names both of its ends, so nothing depends on the current point. Day 1 is drawn as
// a point first, which leaves a mark even when a single quote gives no segment.
void drawCloseLine(const ProgramState& state, Surface& panel, const FittedScale& y, double step)
{
    panel.point(step, y(state.Quotes[1].Close));
    for (int i = 2; i <= WorkingQuoteCount(state); ++i)
        panel.line((i - 1) * step, y(state.Quotes[slot(i - 1)].Close), i * step,
                   y(state.Quotes[slot(i)].Close));
}

} // namespace

void ClearChartPanel(const ProgramState& state, Surface& panel)
{
    const int days = frameDays(state);
    panel.clear();
    const double width = panel.width();
    const double height = panel.height();
    // This step spaces the dashes only. Days are placed with a divisor of N + 1, so the dashes do
    // not mark day positions.
    const double step = width / days;
    panel.dashedLine(height / 4, step);
    panel.line(0, height / 2, width, height / 2);
    panel.dashedLine(3 * height / 4, step);
}

Messages DrawDayTicks(const ProgramState& state, Surface& panel)
{
    try {
        const int days = frameDays(state);
        const double height = panel.height();
        // The extra step keeps the last day off the right edge: 100 days on a width of 10100 give
        // a step of 100, with ticks from 100 to 10000.
        const double step = panel.width() / (days + 1);
        panel.setColor(Colors::Black);
        for (int i = 1; i <= days; ++i) {
            const double x = i * step;
            double top = 0.93 * height;
            // Multiples of 10 are also multiples of 5, so they must be tested first. Heights count
            // downwards, so 0.89 gives a tick of 11% of the panel, against 9% and 7%.
            if (i % 10 == 0)
                top = 0.89 * height;
            else if (i % 5 == 0)
                top = 0.91 * height;
            panel.rectangle(x, height, x + TickWidth, top, true);
        }
    } catch (const std::exception& failure) {
        // Ticks drawn before the failure stay on the panel.
        return ErrorDescription(failure);
    }
    return {};
}

void DrawPriceLabels(const ProgramState& state, Surface& panel, double top, double bottom)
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

Messages DrawPriceChart(const ProgramState& state, const ChartSeries& series, Surface& panel)
{
    Messages told;
    try {
        if (state.QuoteFileName.empty())
            return told;
        // A range without height fails here, before the panel is touched; so does one too wide
        // to draw (the refresh has left the panel cleared with its grid).
        if (!series.PriceScaleFailure.empty())
            throw RuntimeError(series.PriceScaleFailure);
        // With a height of 4010 and prices from 10 to 20, k is -400 and c is 8005, so 20 lands at
        // 5 and 10 at 4005.
        const FittedScale y(series.PriceScaleMin, series.PriceScaleMax, panel.height());
        y.requireFinite();
        // These are the three numbers DrawPriceLabels will format. They are checked before the
        // panel is cleared, because a sum can overflow where the difference does not, as with
        // 1.2e308 and 1e308.
        requireFinite({series.PriceScaleMax, series.PriceScaleMin,
                       (series.PriceScaleMax + series.PriceScaleMin) / 2});
        const double step = panel.width() / (WorkingQuoteCount(state) + 1);

        ClearChartPanel(state, panel);
        panel.setColor(Colors::Black);
        if (state.ChartType == "Candlestick Chart" || state.ChartType == "Daily Bar Chart")
            DrawPriceBars(state, panel, WorkingQuoteCount(state), step, ScreenBars, y,
                          state.ChartType == "Candlestick Chart");
        else
            drawCloseLine(state, panel, y, step);
        // A failed average comes back as a message instead of an exception, so the labels are
        // still printed. They come last to lie on top of the curve, and set their own black after
        // its magenta.
        told.append(DrawMovingAverage(state, series, panel));
        DrawPriceLabels(state, panel, series.PriceScaleMax, series.PriceScaleMin);
    } catch (const std::exception& failure) {
        told.add(ErrorDescription(failure));
    }
    return told;
}

Messages DrawMovingAverage(const ProgramState& state, const ChartSeries& series, Surface& panel)
{
    try {
        if (!series.MovingAverageFailure.empty())
            throw RuntimeError(series.MovingAverageFailure);
        if (series.MovingAverageLength == 0)
            return {};
        const int count = WorkingQuoteCount(state);
        const FittedScale y(series.PriceScaleMin, series.PriceScaleMax, panel.height());
        y.requireFinite();
        const double step = panel.width() / (count + 1);
        panel.setColor(Colors::Magenta);
        // Sets the current point from which the lineTo calls continue; without it the curve would
        // start wherever the last drawing ended.
        panel.point(step, y(series.MovingAverage[1]));
        for (int i = 2; i <= count; ++i)
            panel.lineTo(i * step, y(series.MovingAverage[slot(i)]));
    } catch (const std::exception& failure) {
        return ErrorDescription(failure);
    }
    return {};
}

void DrawComponentCycles(const ProgramState& state, const ChartSeries& series, Surface& panel)
{
    const int count = WorkingQuoteCount(state);
    // Cycles can be drawn before any quotes are loaded, so DayValues must then hold values for
    // days 1 to 100.
    const int days = count < 1 ? 100 : count;
    const double height = panel.height();
    const double step = panel.width() / (days + 1);
    // Zero lies on the middle line, 105 on the top edge and -105 on the bottom. At a height of
    // 2100 a value of 50 is drawn at 550.
    const auto y = [height](double value) { return height / 2 - value * height / 210; };
    // No colour of its own: the lines take the panel's current one.
    for (int row = 1; row <= MaxCycles; ++row) {
        if (!IsActiveCycle(state.Cycles[slot(row)]))
            continue;
        const CycleSeries& values = series.DayValues[slot(row)];
        panel.point(step, y(values[1]));
        for (int d = 1; d <= days; ++d)
            panel.lineTo(d * step, y(values[slot(d)]));
    }
}

void DrawCompositeCycle(const ProgramState& state, const ChartSeries& series, Surface& panel)
{
    if (!HasActiveCycle(state))
        return;
    const int count = WorkingQuoteCount(state);
    const double height = panel.height();
    const double step = panel.width() / (count + 1);
    // The divisor is 220 here and 210 for the single cycles, so equal values stand at slightly
    // different heights in the two drawings.
    const auto y = [height](double value) { return height / 2 - value * height / 220; };
    panel.setColor(Colors::Blue);
    panel.point(step, y(series.Composite[1]));
    if (count < 1)
        return;
    for (int d = 1; d <= count; ++d)
        panel.lineTo(d * step, y(series.Composite[slot(d)]));
}

void DrawResidual(const ProgramState& state, const ChartSeries& series, Surface& panel)
{
    // Tested before the clearing, so a panel without a residual to show keeps its present content.
    if (!series.ResidualShown)
        return;
    ClearChartPanel(state, panel);
    // A price scale too wide to draw was reported by the price chart; the residual on it is no
    // number, and the panel stays cleared with its grid.
    if (!std::isfinite(series.PriceScaleMax - series.PriceScaleMin))
        return;
    panel.setColor(Colors::Red);
    // Thrown only once the panel is cleared, so a residual from an earlier range does not remain
    // beside the reported failure.
    if (!series.ResidualFailure.empty())
        throw RuntimeError(series.ResidualFailure);
    if (!series.ResidualBars)
        return;
    const int count = WorkingQuoteCount(state);
    const double height = panel.height();
    const FittedScale y(series.ResidualScaleMin, series.ResidualScaleMax, height);
    const double step = panel.width() / (count + 1);
    // Every bar starts at the middle line, whatever height the scale gives the value 0.
    for (int d = 1; d <= count; ++d)
        panel.rectangle(d * step, height / 2, d * step + ResidualBarWidth,
                        y(series.Residual[slot(d)]), true);
}
