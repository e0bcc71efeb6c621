// The market regime check as the user waits for it: on the 500 quotes of a working range when the
// cycle scan window opens, and on a long history when "Use the whole file" is ticked, where the
// window reads the file again, scans it, checks its regime and moves the shifts to the working
// range. The Hurst exponent's 199 shuffles run on the pool: on all cores and on one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "analysis/basRegime.h"
#include "analysis/basScan.h"
#include "model/basQuotes.h"
#include "platform/Parallel.h"

namespace {

constexpr double TwoPi = 6.28318530717958;

// A random walk of 1 % a day with a 60-day cycle.
std::vector<double> walkCloses(int count)
{
    std::mt19937_64 generator(17);
    std::normal_distribution<double> step(0, 0.01);
    std::vector<double> closes;
    double walk = 0;
    for (int i = 1; i <= count; ++i) {
        walk += step(generator);
        closes.push_back(1000 * std::exp(walk) + 20 * std::sin(TwoPi * i / 60));
    }
    return closes;
}

void BM_RegimeCheck(benchmark::State& bench)
{
    const int workers = static_cast<int>(bench.range(1));
    const ParallelLimit limit(workers == 0 ? parallelWorkers() : workers);
    const std::vector<double> closes = walkCloses(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        const RegimeCheck check = checkRegime(closes);
        benchmark::DoNotOptimize(check.HurstP);
    }
    bench.counters["cores"] = parallelWorkers();
}
BENCHMARK(BM_RegimeCheck)
    ->ArgNames({"closes", "workers"})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({5000, 0})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond);

// Ticking the box on a file of 50,000 quotes: read, scan, regime, the working range found and the
// shifts moved to it.
void BM_WholeFileTicked(benchmark::State& bench)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "ondara_bench_regime_long.Txt";
    {
        std::ofstream out(file);
        const std::vector<double> closes = walkCloses(MaxHistoryQuotes);
        for (std::size_t i = 0; i < closes.size(); ++i) {
            char line[160];
            // Calendar days from 1 January 1900, written mm/dd/yyyy.
            const int day = static_cast<int>(i);
            std::snprintf(line, sizeof line, "%02d/%02d/%04d, %.2f, %.2f, %.2f, %.2f, 1, 1\n",
                          1 + (day / 28) % 12, 1 + day % 28, 1900 + day / 336, closes[i],
                          closes[i] + 1, closes[i] - 1, closes[i]);
            out << line;
        }
    }
    const std::string path = file.string();
    auto state = std::make_unique<ProgramState>();
    state->MovingAverageIndex.assign(1, '5');
    const Reported<QuoteHistory> first = ReadQuoteHistory(path, state->CurrencyFormat);
    state->NumQuotes = MaxQuotes;
    for (int i = 1; i <= MaxQuotes; ++i)
        state->Quotes[static_cast<std::size_t>(i)] =
            first.Value.Quotes[static_cast<std::size_t>(i - 1)];
    for (auto _ : bench) {
        const Reported<QuoteHistory> read = ReadQuoteHistory(path, state->CurrencyFormat);
        const std::vector<double> closes = closesOf(read.Value.Quotes);
        CycleScan scan = scanCloses(closes, movingAverageLength(*state));
        if (const auto start = workingRangeStart(read.Value.Quotes, *state))
            moveScanOrigin(scan, *start);
        const RegimeCheck check = checkRegime(closes);
        benchmark::DoNotOptimize(check.HurstP);
        benchmark::DoNotOptimize(scan.Peaks.data());
    }
    bench.counters["cores"] = parallelWorkers();
    std::filesystem::remove(file);
}
BENCHMARK(BM_WholeFileTicked)->Unit(benchmark::kMillisecond);

} // namespace
