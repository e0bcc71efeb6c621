// Automatic cycle fitting over a full working range of 500 quotes: three waves on a rising
// trend, smoothed by the three-day moving average, fitted with Automate Three Cycles. The
// panel is the tests' table of texts, so the figure is that of the fitting alone.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "analysis/basAnalysis.h"
#include "analysis/basAutomate.h"
#include "main/basData.h"
#include "support/TablePanel.h"

namespace {

std::unique_ptr<ProgramState> threeWaveState()
{
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "BENCH.Txt";
    state->MovingAverageIndex = "3";
    for (int i = 1; i <= MaxQuotes; ++i) {
        QuoteRecord& quote = state->Quotes[static_cast<std::size_t>(i)];
        quote.Close = 200 + 0.04 * i + 12 * std::sin(TwoPi * i / 45) +
                      6 * std::sin(TwoPi * i / 18 + 1) + 3 * std::sin(TwoPi * i / 8 + 2);
        quote.Open = quote.High = quote.Low = quote.Close;
    }
    state->NumQuotes = MaxQuotes;
    state->TotalQuotes = MaxQuotes;
    return state;
}

void runAutomate(benchmark::State& bench, int count)
{
    auto state = threeWaveState();
    auto series = std::make_unique<ChartSeries>();
    computeMovingAverage(*state, *series);
    TablePanel panel;
    for (auto _ : bench) {
        const FittedCycles fitted = AutomateCycles(*state, series->MovingAverage, count);
        ShowFittedCycles(panel, fitted);
        benchmark::DoNotOptimize(fitted.FitSeries[MaxQuotes]);
    }
    // A fit that failed would make the figure meaningless.
    if (panel.cell(1, count) == "0")
        bench.SkipWithError("the fit did not complete");
}

void BM_AutomateThreeCycles(benchmark::State& bench)
{
    runAutomate(bench, 3);
}
BENCHMARK(BM_AutomateThreeCycles)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_AutomateOneCycle(benchmark::State& bench)
{
    runAutomate(bench, 1);
}
BENCHMARK(BM_AutomateOneCycle)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
