#pragma once
// The chart panels of the main window: the shared frame (reference lines, day ticks, price
// labels), the price chart with its moving average, the component and composite cycles and the
// residual. Every routine draws what the analysis of the working range (analysis/basAnalysis)
// computed; none of them computes a series or changes the state.
//
// Panels are drawn in twips: day i of N sits at x = i * W / (N + 1); the fitted scale of a range
// lo..hi puts a value v at y = k * v + c with k = (10 - H) / (hi - lo) and
// c = (H - (hi + lo) * k) / 2, leaving 5 twips above hi and below lo.
#include "analysis/basAnalysis.h"
#include "model/basConst.h"
#include "platform/Messages.h"
#include "platform/Surface.h"

// Clears the panel to its background and draws its frame: dashed lines at a quarter and three
// quarters of the height, one dash a third of a day step long at every step of W / N (N =
// NumQuotes, or 100 without quotes), and a solid middle line. The drawing colour ends black.
void ClearChartPanel(const ProgramState& state, Surface& panel);

// One black tick per day along the bottom edge at x = i * W / (N + 1) (N as above), every tenth
// the longest and every fifth a middle one. A failure ends the routine and its description is
// returned.
Messages DrawDayTicks(const ProgramState& state, Surface& panel);

// Prints top, their middle and bottom at the left edge (at 0, 0.4551 and 0.89 of the height)
// in black bold 8-point Arial through the CurrencyFormat pattern.
void DrawPriceLabels(const ProgramState& state, Surface& panel, double top, double bottom);

// Draws the price panel in the ChartType style ("Candlestick Chart", "Daily Bar Chart", any
// other text a line through the closes) on the series' price scale, and then the moving average
// and the price labels. Does nothing while no quote file is loaded. The price scale's failure (a
// range without height: "Division by zero") ends the routine, leaving the panel untouched by it.
// Returns the failures' descriptions: the moving average's, then the chart's own.
Messages DrawPriceChart(const ProgramState& state, const ChartSeries& series, Surface& panel);

// Draws the series' MovingAverage in magenta over the panel on its price scale; a window length
// of 0 draws no line. The moving average's failure (a MovingAverageIndex that is no 16-bit
// number) or the scale's ends the routine; its description is returned.
Messages DrawMovingAverage(const ProgramState& state, const ChartSeries& series, Surface& panel);

// Draws the day values of each active cycle in the panel's current colour on the scale
// -105..+105 over NumQuotes (or 100) days.
void DrawComponentCycles(const ProgramState& state, const ChartSeries& series, Surface& panel);

// Draws Composite in blue on the scale -110..+110 over NumQuotes days (a single point at the
// right edge without quotes). Nothing when no cycle is active.
void DrawCompositeCycle(const ProgramState& state, const ChartSeries& series, Surface& panel);

// With a quote file, an active cycle and quotes: clears the panel and draws the residual as red
// bars 50 twips wide from the middle line on the widened range of the residuals (no bars when
// the highest residual is 0). The residual's failure ("Division by zero" for a price range or a
// residual range without height) is thrown after the clearing, to the caller.
void DrawResidual(const ProgramState& state, const ChartSeries& series, Surface& panel);
