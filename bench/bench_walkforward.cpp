// The walk-forward test as the user waits for it: the whole run with its 200 surrogates.
// Automate Three Cycles on the 500 quotes the window loads (the shipped S&P 500 sample), and the
// scan method on a history of 5,000 quotes (what "Use the whole file" reads from a long file: a
// random walk with a 60-day cycle), on every core and on one. The counters give the cores used.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/basQuotes.h"
#include "platform/Parallel.h"
#include "walkforward/basWalkForward.h"

namespace {

std::vector<QuoteRecord> sampleQuotes(std::size_t count)
{
    const Reported<QuoteHistory> read =
        ReadQuoteHistory(std::string(ONDARA_SHIPPED_DATA) + "/SP500.Txt", "");
    std::vector<QuoteRecord> quotes = read.Value.Quotes;
    if (quotes.size() > count)
        quotes.resize(count);
    return quotes;
}

std::vector<QuoteRecord> longHistory(int count)
{
    std::mt19937_64 generator(42);
    std::normal_distribution<double> step(0, 1);
    std::vector<QuoteRecord> quotes;
    double walk = 500;
    for (int i = 1; i <= count; ++i) {
        walk += step(generator);
        QuoteRecord quote;
        quote.Date = "01/01/00";
        quote.Close = walk + 8 * std::sin(TwoPi * i / 60);
        quote.Open = quote.Close;
        quote.High = quote.Close + 1.5;
        quote.Low = quote.Close - 1.5;
        quotes.push_back(quote);
    }
    return quotes;
}

void runWalk(benchmark::State& bench, const std::vector<QuoteRecord>& quotes, WalkMethod method,
             int workers)
{
    const ParallelLimit limit(workers);
    WalkSettings settings;
    settings.Method = method;
    settings.Horizon = 25;
    settings.MovingAverageLength = 3;
    settings.Surrogates = 200;
    for (auto _ : bench) {
        const Reported<WalkForwardResult> run = RunWalkForward(quotes, settings);
        if (!run.Value.Complete) {
            bench.SkipWithError("the run did not complete");
            return;
        }
        benchmark::DoNotOptimize(run.Value.Scores[0][0].HitRate);
    }
    bench.counters["cores"] = parallelWorkers();
    bench.counters["quotes"] = static_cast<double>(quotes.size());
    bench.SetLabel(std::to_string(parallelWorkers()) + " cores");
}

void BM_WalkForwardAutomateThree500(benchmark::State& bench)
{
    static const std::vector<QuoteRecord> quotes = sampleQuotes(500);
    runWalk(bench, quotes, WalkMethod::Automate3, static_cast<int>(bench.range(0)));
}
BENCHMARK(BM_WalkForwardAutomateThree500)
    ->Arg(15)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WalkForwardScan5000(benchmark::State& bench)
{
    static const std::vector<QuoteRecord> quotes = longHistory(5000);
    runWalk(bench, quotes, WalkMethod::Scan, static_cast<int>(bench.range(0)));
}
BENCHMARK(BM_WalkForwardScan5000)
    ->Arg(15)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
