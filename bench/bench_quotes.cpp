// The quote file reader over a full 500-record file, from a text and from the disk, and the
// writer's line formatting.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "model/basQuotes.h"
#include "platform/Dates.h"

namespace {
// 500 records as the program writes them, dates running from 01/02/02.
std::string fullQuoteText()
{
    // Built once per benchmark run, so its cost stays outside the timed loop.
    const Date first{std::chrono::year{2002} / 1 / 2};
    std::string text;
    for (int i = 0; i < MaxQuotes; ++i) {
        QuoteRecord quote;
        quote.Date = formatDate(addDays(first, i));
        // Prices move in quarter steps, which two decimals hold exactly: the last record, i = 499,
        // opens at 200 + 124.75 = 324.75.
        quote.Open = 200 + i * 0.25;
        quote.High = quote.Open + 2.5;
        quote.Low = quote.Open - 1.75;
        quote.Close = quote.Open + 0.5;
        quote.Volume = 10000 + i;
        quote.OpenInterest = 5000 + 2 * i;
        text += quoteLine(quote, "####0.00") + "\r\n";
    }
    return text;
}

// 500 records as the market scanner's test folder holds them (tests/data/markets/make_markets.py):
// weekdays from 01/02/20, a random walk about 100 with two decimals, so that the prices take two
// or three digits before the point as they cross 100, a volume of four digits and a fixed open
// interest, LF line ends.
std::string marketQuoteText()
{
    std::mt19937 random(22);
    std::normal_distribution<double> step(0.0, 0.01);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> volume(1000, 9999);
    std::string text;
    double close = 100;
    Date day{std::chrono::year{2020} / 1 / 2};
    for (int i = 0; i < MaxQuotes; ++i) {
        while (dayOfWeek(day) == 1 || dayOfWeek(day) == 7)
            day = addDays(day, 1);
        close *= std::exp(step(random));
        const double spread = close * 0.004;
        const double high = close + spread * unit(random);
        const double low = close - spread * unit(random);
        const double open = low + (high - low) * unit(random);
        char line[128];
        std::snprintf(line, sizeof line, "%s, %.2f, %.2f, %.2f, %.2f, %d, %d\n",
                      formatDate(day).c_str(), open, high, low, close, volume(random), 50000);
        text += line;
        day = addDays(day, 1);
    }
    return text;
}

// A quote file with `text` in a temporary folder, removed when done.
class TemporaryQuoteFile {
public:
    explicit TemporaryQuoteFile(const std::string& text)
    {
        const int fd = ::mkstemp(m_name);
        m_written =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0)
            ::close(fd);
    }
    ~TemporaryQuoteFile() { ::unlink(m_name); }
    TemporaryQuoteFile(const TemporaryQuoteFile&) = delete;
    TemporaryQuoteFile& operator=(const TemporaryQuoteFile&) = delete;

    bool written() const { return m_written; }
    const char* name() const { return m_name; }

private:
    char m_name[32] = "/tmp/ondara-bench-quotes-XXXXXX";
    bool m_written = false;
};

void BM_ParseQuoteText(benchmark::State& state)
{
    const std::string text = fullQuoteText();
    // The extra slot is there because records are numbered from 1. The array lives on the heap and
    // is reused by every pass, so its allocation is not timed.
    auto into = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
    for (auto _ : state) {
        const int count = parseQuoteText(text, "####0.00", *into);
        // The count is not used otherwise; without this the optimiser could drop work whose result
        // nobody reads.
        benchmark::DoNotOptimize(count);
    }
    // Both totals cover all iterations; the library divides them by the elapsed time to report
    // rates.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * MaxQuotes);
}
BENCHMARK(BM_ParseQuoteText);

// A quote file of 500 records holding `text`, read from the disk (the page cache after the first
// round) the way the market scanner reads each of its files.
void readQuoteFileRounds(benchmark::State& state, const std::string& text)
{
    const TemporaryQuoteFile file(text);
    if (!file.written()) {
        state.SkipWithError("cannot write the quote file");
        return;
    }
    for (auto _ : state) {
        const Reported<QuoteHistory> read = ReadQuoteHistory(file.name(), "####0.00", MaxQuotes);
        benchmark::DoNotOptimize(read.Value.Quotes.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * MaxQuotes);
}

// Records as the program writes them.
void BM_ReadQuoteHistory(benchmark::State& state)
{
    readQuoteFileRounds(state, fullQuoteText());
}
BENCHMARK(BM_ReadQuoteHistory);

// One of the files `ondara markets` scans.
void BM_ReadQuoteHistoryOfAMarketFile(benchmark::State& state)
{
    readQuoteFileRounds(state, marketQuoteText());
}
BENCHMARK(BM_ReadQuoteHistoryOfAMarketFile);

void BM_QuoteLine(benchmark::State& state)
{
    const QuoteRecord quote{"01/02/02", 205.25, 207.5, 204, 206.75, 812, 678};
    for (auto _ : state) {
        // The string is made and destroyed inside the loop, so its memory handling is part of the
        // measured time.
        std::string line = quoteLine(quote, "####0.00");
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_QuoteLine);
} // namespace
