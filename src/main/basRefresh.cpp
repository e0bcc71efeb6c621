/*
 * Redraws the four chart panels from the program state and the parameter panel, and runs the
 * automatic fitting. A refresh has two halves: the first clears the panels and normalises the
 * weights, the second copies them into Cycles, analyses into the caller's series and draws.
 * Pending events may run between the halves. Messages are gathered in the order of the steps and
 * returned, not shown.
 */
#include "main/basRefresh.h"

#include "analysis/basAutomate.h"
#include "charts/basPlot.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"

#include <exception>

namespace {

// Runs a step after `told` was told: a failure of the step carries what was told before it.
template <class Step> void stepAfter(const Messages& told, Step&& step)
{
    try {
        step();
    } catch (const std::exception& failure) {
        // With nothing told, the same exception travels on with its own type; otherwise a new one
        // carries its text and the messages.
        if (told.empty())
            throw;
        throw FailureAfterMessages(failure.what(), told);
    }
}

} // namespace

Messages RefreshMainPanels(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                           Surface& pic1, Surface& pic2, Surface& pic3, Surface& pic4)
{
    const bool copyPanel = BeginMainRefresh(state, parameters, pic1, pic2, pic3, pic4);
    if (copyPanel)
        DoEvents();
    return FinishMainRefresh(state, last, parameters, copyPanel, pic1, pic2, pic3, pic4);
}

bool BeginMainRefresh(ProgramState& state, ParameterPanel& parameters, Surface& pic1, Surface& pic2,
                      Surface& pic3, Surface& pic4)
{
    Surface* const panels[] = {&pic1, &pic2, &pic3, &pic4};
    for (Surface* panel : panels)
        ClearChartPanel(state, *panel);
    return NormaliseWeights(parameters);
}

Messages FinishMainRefresh(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                           bool copyPanel, Surface& pic1, Surface& pic2, Surface& pic3,
                           Surface& pic4)
{
    if (copyPanel)
        CopyPanelIntoCycles(state, parameters);
    last = AnalyseWorkingRange(state, last, AnalysisExtent::MainPanels);
    return DrawMainPanels(state, last, pic1, pic2, pic3, pic4);
}

Messages DrawMainPanels(const ProgramState& state, const ChartSeries& series, Surface& pic1,
                        Surface& pic2, Surface& pic3, Surface& pic4)
{
    Messages told = DrawPriceChart(state, series, pic1);
    // The price chart's messages are already in `told`, so a failure in these three drawings must
    // take them along.
    stepAfter(told, [&] {
        DrawComponentCycles(state, series, pic2);
        DrawCompositeCycle(state, series, pic3);
        DrawResidual(state, series, pic4);
    });
    // The ticks wait until all four charts are drawn, so they lie on top of them.
    for (Surface* panel : {&pic1, &pic2, &pic3, &pic4})
        told.append(DrawDayTicks(state, *panel));
    return told;
}

Messages AutomateMainPanels(ProgramState& state, ChartSeries& last, ParameterPanel& parameters,
                            int count, Surface& pic1)
{
    // Two and three cycles fit a freshly computed moving average; one cycle fits the one the
    // last refresh left.
    Messages told;
    if (count > 1) {
        last = AnalyseWorkingRange(state, last);
        told = DrawPriceChart(state, last, pic1);
        // The fit needs the moving average even where the price chart has none to draw.
        stepAfter(told, [&] { analyseMovingAverage(state, last); });
        told.append(DrawMovingAverage(state, last, pic1));
    }
    // The step appends to `told` itself, which puts the fit's warning behind the drawing's
    // messages.
    stepAfter(told, [&] {
        told.append(ShowFittedCycles(parameters, AutomateCycles(state, last.MovingAverage, count)));
    });
    return told;
}
