#include "main/basRefresh.h"

#include "analysis/basAutomate.h"
#include "charts/basPlot.h"
#include "platform/Dialogs.h"

void RefreshMainPanels(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                       Surface& pic1, Surface& pic2, Surface& pic3, Surface& pic4)
{
    const bool copyPanel = BeginMainRefresh(state, parameters, pic1, pic2, pic3, pic4);
    if (copyPanel)
        DoEvents();
    FinishMainRefresh(state, last, parameters, copyPanel, pic1, pic2, pic3, pic4);
}

bool BeginMainRefresh(ProgramState& state, ParameterPanel& parameters, Surface& pic1, Surface& pic2,
                      Surface& pic3, Surface& pic4)
{
    Surface* const panels[] = {&pic1, &pic2, &pic3, &pic4};
    for (Surface* panel : panels)
        ClearChartPanel(state, *panel);
    return NormaliseWeights(parameters);
}

void FinishMainRefresh(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                       bool copyPanel, Surface& pic1, Surface& pic2, Surface& pic3, Surface& pic4)
{
    if (copyPanel)
        CopyPanelIntoCycles(state, parameters);
    last = AnalyseWorkingRange(state, last, AnalysisExtent::MainPanels);
    DrawMainPanels(state, last, pic1, pic2, pic3, pic4);
}

void DrawMainPanels(const ProgramState& state, const ChartSeries& series, Surface& pic1,
                    Surface& pic2, Surface& pic3, Surface& pic4)
{
    DrawPriceChart(state, series, pic1);
    DrawComponentCycles(state, series, pic2);
    DrawCompositeCycle(state, series, pic3);
    DrawResidual(state, series, pic4);
    for (Surface* panel : {&pic1, &pic2, &pic3, &pic4})
        DrawDayTicks(state, *panel);
}

Messages AutomateMainPanels(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                            int count, Surface& pic1)
{
    // Two and three cycles fit a freshly computed moving average; one cycle fits the one the
    // last refresh left.
    if (count > 1) {
        last = AnalyseWorkingRange(state, last);
        DrawPriceChart(state, last, pic1);
        // The fit needs the moving average even where the price chart has none to draw.
        analyseMovingAverage(state, last);
        DrawMovingAverage(state, last, pic1);
    }
    return ShowFittedCycles(parameters, AutomateCycles(state, last.MovingAverage, count));
}
