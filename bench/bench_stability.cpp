// The cycle stability map: the cycle scan of a sliding window of half the range ending at every
// day, over 500 quotes (the working range the window loads), over 5,000 (a whole file) on every
// core and on one, and over 50,000 (the longest whole file read). What the Cycle Stability window
// computes before it draws its map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "platform/Parallel.h"
#include "stability/basStability.h"

namespace {

std::vector<QuoteRecord> noisyWaves(int days)
{
    constexpr double TwoPi = 6.28318530717958;
    std::mt19937 generator(5);
    std::normal_distribution<double> noise(0, 2);
    std::vector<QuoteRecord> quotes(static_cast<std::size_t>(days));
    for (int i = 1; i <= days; ++i) {
        QuoteRecord& quote = quotes[static_cast<std::size_t>(i - 1)];
        quote.Date = "01/02/2020";
        quote.Close = 200 + 0.004 * i + 12 * std::sin(TwoPi * i / 45) +
                      6 * std::sin(TwoPi * i / 18 + 1) + 3 * std::sin(TwoPi * i / 8 + 2) +
                      noise(generator);
        quote.Open = quote.High = quote.Low = quote.Close;
    }
    return quotes;
}

void runMap(benchmark::State& bench, int days, int workers)
{
    const std::vector<QuoteRecord> quotes = noisyWaves(days);
    StabilitySettings settings;
    settings.Window = defaultStabilityWindow(days);
    settings.MovingAverageLength = 3;
    const ParallelLimit limit(workers > 0 ? workers : parallelWorkers());
    std::size_t columns = 0;
    for (auto _ : bench) {
        const Reported<StabilityMap> map = RunStability(quotes, settings);
        columns = map.Value.Columns.size();
        benchmark::DoNotOptimize(map.Value.Columns.data());
    }
    if (columns != static_cast<std::size_t>(days - settings.Window + 1))
        bench.SkipWithError("the map did not cover every end day");
    bench.counters["workers"] = parallelWorkers();
    bench.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_Stability500Quotes(benchmark::State& bench)
{
    runMap(bench, 500, 0);
}
void BM_Stability5000Quotes(benchmark::State& bench)
{
    runMap(bench, 5000, 0);
}
void BM_Stability5000QuotesOneCore(benchmark::State& bench)
{
    runMap(bench, 5000, 1);
}

BENCHMARK(BM_Stability500Quotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stability5000Quotes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Stability5000QuotesOneCore)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Stability50000Quotes(benchmark::State& bench)
{
    runMap(bench, 50000, 0);
}
BENCHMARK(BM_Stability50000Quotes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
