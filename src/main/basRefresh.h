#pragma once
// The main window's redraw of its four chart panels, as one sequence for the window, the
// exports, the command line and the tests alike.
#include "analysis/basAnalysis.h"
#include "main/basData.h"
#include "model/basConst.h"
#include "platform/Surface.h"

// In order: ClearChartPanel on all four panels; the parameter panel normalised and copied into
// Cycles (ApplyParameterPanel); the analysis of the working range (AnalyseWorkingRange, without the
// forecast) from `last`, which it replaces; DrawMainPanels. Returns what the drawing steps told,
// in order. A failure of the untrapped steps (the residual's) travels to the caller and skips the
// steps after it; `last` is replaced by then, and what was told before it comes with it
// (FailureAfterMessages).
Messages RefreshMainPanels(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                           Surface& pic1, Surface& pic2, Surface& pic3, Surface& pic4);

// RefreshMainPanels in two parts, for a window that lets pending events run between them from its
// event loop. BeginMainRefresh clears the four panels and normalises the weights
// (NormaliseWeights); true when the pending events are to run now, before FinishMainRefresh.
// FinishMainRefresh copies the panel into Cycles when `copyPanel` (CopyPanelIntoCycles), then
// analyses into `last` and draws as RefreshMainPanels does.
bool BeginMainRefresh(ProgramState& state, ParameterPanel& parameters, Surface& pic1, Surface& pic2,
                      Surface& pic3, Surface& pic4);
Messages FinishMainRefresh(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                           bool copyPanel, Surface& pic1, Surface& pic2, Surface& pic3,
                           Surface& pic4);

// The drawing steps of the redraw on cleared panels: DrawPriceChart(pic1),
// DrawComponentCycles(pic2), DrawCompositeCycle(pic3), DrawResidual(pic4), then DrawDayTicks on
// all four. Messages and failures as in RefreshMainPanels.
Messages DrawMainPanels(const ProgramState& state, const ChartSeries& series, Surface& pic1,
                        Surface& pic2, Surface& pic3, Surface& pic4);

// The Automate commands once a quote file is loaded: for two and three cycles the price chart
// is drawn on pic1 from a fresh analysis (from and into `last`) and the moving average computed
// anew and drawn (one cycle fits the moving average of `last` as the last refresh left it); then
// AutomateCycles with the count and its rows shown in the parameter panel (ShowFittedCycles),
// whose warning is told after what the drawing told. A failure comes with what was told before
// it. The caller refreshes afterwards.
Messages AutomateMainPanels(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                            int count, Surface& pic1);
