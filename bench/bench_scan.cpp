// The cycle scan over a full working range of 500 quotes: three waves on a rising trend with
// noise, smoothed by the three-day moving average, scanned at every whole period from 4 to 166
// days (least-squares amplitude and Bartels' test at each): what the Cycle Scan command computes
// before its window opens.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <random>

#include "analysis/basScan.h"

namespace {

std::unique_ptr<ProgramState> noisyWaveState()
{
    constexpr double TwoPi = 6.28318530717958;
    auto state = std::make_unique<ProgramState>();
    state->QuoteFileName = "BENCH.Txt";
    state->MovingAverageIndex = "3";
    std::mt19937 generator(5);
    std::normal_distribution<double> noise(0, 2);
    for (int i = 1; i <= MaxQuotes; ++i) {
        QuoteRecord& quote = state->Quotes[static_cast<std::size_t>(i)];
        quote.Close = 200 + 0.04 * i + 12 * std::sin(TwoPi * i / 45) +
                      6 * std::sin(TwoPi * i / 18 + 1) + 3 * std::sin(TwoPi * i / 8 + 2) +
                      noise(generator);
        quote.Open = quote.High = quote.Low = quote.Close;
    }
    state->NumQuotes = MaxQuotes;
    state->TotalQuotes = MaxQuotes;
    return state;
}

void BM_ScanCycles500Quotes(benchmark::State& bench)
{
    auto state = noisyWaveState();
    std::size_t periods = 0;
    for (auto _ : bench) {
        const CycleScan scan = ScanCycles(*state);
        periods = scan.Spectrum.size();
        benchmark::DoNotOptimize(scan.Peaks.data());
    }
    if (periods != 163)
        bench.SkipWithError("the scan did not cover periods 4 to 166");
}
BENCHMARK(BM_ScanCycles500Quotes)->Unit(benchmark::kMicrosecond);

} // namespace
