#pragma once
// The chart panels of the main window: the shared frame (reference lines, day ticks, price
// labels), the price chart with its moving average, the component and composite cycles and the
// residual, and the computations of the analysis series they draw.
//
// Panels are drawn in twips: day i of N sits at x = i * W / (N + 1); the fitted scale of a range
// lo..hi puts a value v at y = k * v + c with k = (10 - H) / (hi - lo) and
// c = (H - (hi + lo) * k) / 2, leaving 5 twips above hi and below lo.
#include <cstdint>

#include "model/basConst.h"
#include "platform/Surface.h"

// Clears the panel to its background and draws its frame: dashed lines at a quarter and three
// quarters of the height, one dash a third of a day step long at every step of W / N (N =
// NumQuotes, or 100 without quotes), and a solid middle line. The drawing colour ends black.
void ClearChartPanel(ProgramState& state, Surface& panel);

// One black tick per day along the bottom edge at x = i * W / (N + 1) (N as above), every tenth
// the longest and every fifth a middle one. A failure is shown (ShowErrorDescription) and ends
// the routine.
void DrawDayTicks(ProgramState& state, Surface& panel);

// Prints top, their middle and bottom at the left edge (at 0, 0.4551 and 0.89 of the height)
// in black bold 8-point Arial through the CurrencyFormat pattern.
void DrawPriceLabels(ProgramState& state, Surface& panel, double top, double bottom);

// True when a cycle row 1 to 10 has Weight and Period both nonzero. A failure is shown and the
// answer is false.
bool HasActiveCycle(ProgramState& state);

// Draws the price panel in the ChartType style ("Candlestick Chart", "Daily Bar Chart", any
// other text a line through the closes), after setting PriceScaleMax/Min to the widened range of
// the highs and lows, and then the moving average and the price labels. Does nothing while no
// quote file is loaded. A failure (a range without height: "Division by zero") is shown and
// ends the routine, leaving the panel untouched by it.
void DrawPriceChart(ProgramState& state, Surface& panel);

// Computes MovingAverage and draws it in magenta over the panel on the PriceScaleMin..Max
// scale; a window length of 0 draws no line. A failure (a MovingAverageIndex that is no 16-bit
// number) is shown and ends the routine with MovingAverage unchanged.
void DrawMovingAverage(ProgramState& state, Surface& panel);

// Computes the day values of the active cycles and Composite, then draws each active cycle in
// the panel's current colour on the scale -105..+105 over NumQuotes (or 100) days. Failures
// travel to the caller.
void DrawComponentCycles(ProgramState& state, Surface& panel);

// Draws Composite in blue on the scale -110..+110 over NumQuotes days (a single point at the
// right edge without quotes). Nothing when no cycle is active. Failures travel to the caller.
void DrawCompositeCycle(ProgramState& state, Surface& panel);

// With a quote file, an active cycle and quotes: clears the panel, computes Residual and draws
// it as red bars 50 twips wide from the middle line on the widened range of the residuals (no
// bars when the highest residual is 0). Failures ("Division by zero" for a price range or a
// residual range without height) travel to the caller.
void DrawResidual(ProgramState& state, Surface& panel);

// The series computations the drawing routines run, for the routines that need them alone.

// Reads the window length L from MovingAverageIndex and fills MovingAverage 1..NumQuotes with
// the centred mean of the closes (window 2 * IntQuotient(L, 2) + 1, shrinking symmetrically at
// both ends); L below 2 copies the closes. Returns L. Throws "Type mismatch" or "Overflow" for
// a length that cannot be read, before anything is written.
std::int16_t computeMovingAverage(ProgramState& state);

// With an active cycle: DayValues 1..D + 25 (D = NumQuotes, or 100 when below 1) of every
// active row as Weight * sin(d * 2pi / Period + phase), phase 0 for Shift 0 else 2pi / Shift,
// and Composite as their sum in row order. Without an active cycle nothing changes.
void computeComponentCycles(ProgramState& state);

// Residual 1..NumQuotes: the moving average brought to the cycles' scale (PriceScaleMin..Max
// to -100..+100) minus Composite. Throws "Division by zero" when PriceScaleMax equals
// PriceScaleMin.
void computeResidual(ProgramState& state);

// The panel steps of the main window's redraw, in its order: ClearChartPanel on all four;
// DrawPriceChart(pic1); DrawComponentCycles(pic2); DrawCompositeCycle(pic3); DrawResidual(pic4);
// DrawDayTicks on all four. A failure of the untrapped routines travels to the caller and skips
// the steps after it. The caller copies the parameter panel into Cycles before.
void drawMainPanels(ProgramState& state, Surface& pic1, Surface& pic2, Surface& pic3,
                    Surface& pic4);
