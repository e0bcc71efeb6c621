#include "support/States.h"

ChartSeries analysed(ProgramState& state)
{
    ChartSeries series = AnalyseWorkingRange(state);
    StoreSeries(state, series);
    return series;
}
