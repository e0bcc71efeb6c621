#pragma once
// The main window's redraw of its four chart panels, as one sequence for the window and the
// tests alike.
#include "analysis/basAnalysis.h"
#include "main/basData.h"
#include "model/basConst.h"
#include "platform/Surface.h"

// In order: ClearChartPanel on all four panels; the parameter panel normalised and copied into
// Cycles (ApplyParameterPanel); the analysis of the working range (AnalyseWorkingRange, without the
// forecast) stored into the state; DrawPriceChart(pic1); DrawComponentCycles(pic2);
// DrawCompositeCycle(pic3); DrawResidual(pic4); DrawDayTicks on all four. A failure of the
// untrapped steps (the residual's) travels to the caller and skips the steps after it; the analysis
// is stored by then.
void RefreshMainPanels(ProgramState& state, ParameterPanel& parameters, Surface& pic1,
                       Surface& pic2, Surface& pic3, Surface& pic4);
