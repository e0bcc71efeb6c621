#include "main/basRefresh.h"

#include "charts/basPlot.h"

void RefreshMainPanels(ProgramState& state, ParameterPanel& parameters, Surface& pic1,
                       Surface& pic2, Surface& pic3, Surface& pic4)
{
    Surface* const panels[] = {&pic1, &pic2, &pic3, &pic4};
    for (Surface* panel : panels)
        ClearChartPanel(state, *panel);
    ApplyParameterPanel(state, parameters);
    const ChartSeries series = AnalyseWorkingRange(state, AnalysisExtent::MainPanels);
    StoreSeries(state, series);
    DrawPriceChart(state, series, pic1);
    DrawComponentCycles(state, series, pic2);
    DrawCompositeCycle(state, series, pic3);
    DrawResidual(state, series, pic4);
    for (Surface* panel : panels)
        DrawDayTicks(state, *panel);
}
