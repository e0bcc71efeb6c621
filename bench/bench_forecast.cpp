// One forecast as the forecast window computes it on every activation: the 25 estimates of ten
// active cycles over a full working range of 500 quotes, and the lines of both lists (the
// weekday dating of the forecast days and the number formatting included). The chart's drawing
// is left out: it is 125 rectangles on the window's picture box.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "analysis/basForecast.h"

namespace {

std::unique_ptr<ProgramState> fullState()
{
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "BENCH.Txt";
    state->CurrencyFormat = "####0.00";
    Date day = *parseDate("01/04/02");
    for (int i = MaxQuotes; i >= 1; --i) {
        QuoteRecord& quote = state->Quotes[static_cast<std::size_t>(i)];
        const double base = 200 + 0.05 * i + 12 * std::sin(i / 17.0) + 5 * std::sin(i / 5.3);
        quote.Date = formatDate(day);
        quote.Open = base;
        quote.Close = base + 1.5 * std::sin(i * 1.7);
        quote.High = base + 2.25;
        quote.Low = base - 2.0;
        do
            day = addDays(day, -1);
        while (dayOfWeek(day) == 1 || dayOfWeek(day) == 7);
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

void BM_ForecastWithLists(benchmark::State& bench)
{
    auto state = fullState();
    std::array<double, ForecastDays + 1> values{};
    for (auto _ : bench) {
        computeForecastValues(*state, values);
        std::vector<std::string> previous = previousClosesLines(*state);
        std::vector<std::string> estimated = estimatedValuesLines(*state, values);
        benchmark::DoNotOptimize(previous.data());
        benchmark::DoNotOptimize(estimated.data());
    }
}
BENCHMARK(BM_ForecastWithLists)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The estimates alone.
void BM_ComputeForecast(benchmark::State& bench)
{
    auto state = fullState();
    std::array<double, ForecastDays + 1> values{};
    for (auto _ : bench) {
        computeForecastValues(*state, values);
        benchmark::DoNotOptimize(values[ForecastDays]);
    }
}
BENCHMARK(BM_ComputeForecast)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
