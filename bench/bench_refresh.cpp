// The series of the main window's refresh, without any drawing: the moving average, ten
// component cycles, the composite and the residual over a full working range of 500 quotes.
// What the user waits for, the panels painted into the window, is measured by
// bench_gui_refresh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "analysis/basAnalysis.h"
#include "main/basRefresh.h"
#include "support/TablePanel.h"

namespace {

// 500 days of a drifting, swinging market and ten active cycles of different periods.
std::unique_ptr<ProgramState> fullState(const std::string& chartType)
{
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "BENCH.Txt";
    state->ChartType = chartType;
    state->MovingAverageIndex = "9";
    state->CurrencyFormat = "####0.00";
    for (int i = 1; i <= MaxQuotes; ++i) {
        QuoteRecord& quote = state->Quotes[static_cast<std::size_t>(i)];
        const double base = 200 + 0.05 * i + 12 * std::sin(i / 17.0) + 5 * std::sin(i / 5.3);
        quote.Date = "01/02/02";
        quote.Open = base;
        quote.Close = base + 1.5 * std::sin(i * 1.7);
        quote.High = std::max(quote.Open, quote.Close) + 1.25;
        quote.Low = std::min(quote.Open, quote.Close) - 1.0;
    }
    state->NumQuotes = MaxQuotes;
    state->TotalQuotes = MaxQuotes;
    for (int row = 1; row <= MaxCycles; ++row) {
        CycleRecord& cycle = state->Cycles[static_cast<std::size_t>(row)];
        cycle.Weight = 10;
        cycle.Period = 8.0 + 7.0 * row;
        cycle.Shift = row % 5;
    }
    return state;
}

// The three series alone, without any drawing.
void BM_ComputeSeries(benchmark::State& bench)
{
    auto state = fullState("Line Chart");
    auto series = std::make_unique<ChartSeries>();
    series->PriceScaleMax = 260;
    series->PriceScaleMin = 170;
    for (auto _ : bench) {
        computeMovingAverage(*state, *series);
        computeComponentCycles(*state, *series);
        computeResidual(*state, *series);
        benchmark::DoNotOptimize(series->Residual[MaxQuotes]);
    }
}
BENCHMARK(BM_ComputeSeries)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
