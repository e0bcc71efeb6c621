#pragma once
// Builders of the program state the core tests start from, and the analysis as the main window's
// refresh runs it.
#include "analysis/basAnalysis.h"
#include "model/basConst.h"

// Runs the analysis of the working range and stores it in the state, as the refresh does before
// it draws; returns the series for the drawing routines.
ChartSeries analysed(ProgramState& state);
