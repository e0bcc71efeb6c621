// The market scanner over a folder of generated quote files of 500 quotes (a third with a 20-day
// cycle, a third with a 33-day cycle, a third random walks): every file read from the disk (the
// page cache after the first round), scanned, its turns, regime and walk-forward hit rate, as
// the window and `ondara markets` wait for them. 100 and 1,000 files on every core, and 1,000 on
// one; the counters give the cost per file, the speed-up over one core, the machine's cores and
// the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "markets/basMarkets.h"
#include "platform/Parallel.h"

namespace {
namespace fs = std::filesystem;

constexpr int Quotes = 500;

// The folder of `count` files, written once per count and removed at the end of the run.
class Folder {
public:
    explicit Folder(int count)
    {
        char name[] = "/tmp/ondara-bench-markets-XXXXXX";
        m_path = ::mkdtemp(name);
        std::mt19937_64 random(static_cast<unsigned>(count));
        std::normal_distribution<double> gauss(0, 1);
        std::uniform_real_distribution<double> uniform(0, 2 * M_PI);
        for (int f = 0; f < count; ++f) {
            const int kind = f % 3;
            const double period = kind == 0 ? 20 : 33;
            const double phase = uniform(random);
            double level = 100;
            std::string text;
            for (int i = 0, day = 0; i < Quotes; ++day) {
                if (day % 7 >= 5)
                    continue; // weekdays only
                double close;
                if (kind == 2) {
                    level *= std::exp(0.01 * gauss(random));
                    close = level;
                } else {
                    level *= std::exp(0.001 * gauss(random));
                    close = level * (1 + 0.03 * std::sin(2 * M_PI * i / period + phase)) +
                            0.4 * gauss(random);
                }
                char line[128];
                std::snprintf(line, sizeof line,
                              "%02d/%02d/%02d, %.2f, %.2f, %.2f, %.2f, 1000, 5000\n",
                              1 + (day / 28) % 12, 1 + day % 28, 10 + day / 336, close,
                              close * 1.004, close * 0.996, close);
                text += line;
                ++i;
            }
            char file[32];
            std::snprintf(file, sizeof file, "/Market_%04d.Txt", f + 1);
            std::ofstream(m_path + file) << text;
        }
        m_files = marketFiles(m_path).Value;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::vector<std::string>& files() const { return m_files; }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

const Folder& folderOf(int count)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& folder = folders[count];
    if (!folder)
        folder = std::make_unique<Folder>(count);
    return *folder;
}

MarketSettings settings()
{
    MarketSettings chosen;
    chosen.MovingAverageLength = 3; // the settings' default
    chosen.CurrencyFormat = "####0.00";
    return chosen;
}

double peakResidentMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// One scan of the 1,000 files on one worker, timed once, for the speed-up of the others.
double oneWorkerSeconds()
{
    static const double seconds = [] {
        const Folder& folder = folderOf(1000);
        const ParallelLimit one(1);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ScanMarkets(folder.files(), settings()).Rows.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }();
    return seconds;
}

void BM_Markets(benchmark::State& bench)
{
    const int count = static_cast<int>(bench.range(0));
    const int workers = static_cast<int>(bench.range(1));
    const Folder& folder = folderOf(count);
    const ParallelLimit limit(workers > 0 ? workers : parallelWorkers());
    std::size_t scanned = 0;
    double total = 0;
    int rounds = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        const MarketScan scan = ScanMarkets(folder.files(), settings());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++rounds;
        scanned = 0;
        for (const MarketRow& row : scan.Rows)
            scanned += row.Quotes == Quotes ? 1 : 0;
        benchmark::DoNotOptimize(scan.Rows.data());
    }
    if (scanned != static_cast<std::size_t>(count))
        bench.SkipWithError("a generated file was not read whole");
    const double seconds = total / rounds;
    bench.counters["files"] = count;
    bench.counters["ms_per_file"] = 1000 * seconds / count;
    bench.counters["workers"] = parallelWorkers();
    bench.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    bench.counters["peak_rss_MB"] = peakResidentMegabytes();
    if (count == 1000 && workers == 0) {
        const double speedUp = oneWorkerSeconds() / seconds;
        bench.counters["speedup"] = speedUp;
        bench.counters["speedup_per_worker"] = speedUp / parallelWorkers();
    }
}

} // namespace

// Files, workers (0 for every core).
BENCHMARK(BM_Markets)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
