// The quote file reader over a full 500-record file, from a text and from the disk, and the
// writer's line formatting.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/basQuotes.h"
#include "platform/Dates.h"

namespace {
// 500 records as the program writes them, dates running from 01/02/02.
std::string fullQuoteText()
{
    const Date first{std::chrono::year{2002} / 1 / 2};
    std::string text;
    for (int i = 0; i < MaxQuotes; ++i) {
        QuoteRecord quote;
        quote.Date = formatDate(addDays(first, i));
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

void BM_ParseQuoteText(benchmark::State& state)
{
    const std::string text = fullQuoteText();
    auto into = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
    for (auto _ : state) {
        const int count = parseQuoteText(text, "####0.00", *into);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * MaxQuotes);
}
BENCHMARK(BM_ParseQuoteText);

// A quote file of 500 records read from the disk (the page cache after the first round) the way
// the market scanner reads each of its files.
void BM_ReadQuoteHistory(benchmark::State& state)
{
    char name[] = "/tmp/ondara-bench-quotes-XXXXXX";
    const int fd = ::mkstemp(name);
    const std::string text = fullQuoteText();
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("cannot write the quote file");
        return;
    }
    ::close(fd);
    for (auto _ : state) {
        const Reported<QuoteHistory> read = ReadQuoteHistory(name, "####0.00", MaxQuotes);
        benchmark::DoNotOptimize(read.Value.Quotes.data());
    }
    ::unlink(name);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * MaxQuotes);
}
BENCHMARK(BM_ReadQuoteHistory);

void BM_QuoteLine(benchmark::State& state)
{
    const QuoteRecord quote{"01/02/02", 205.25, 207.5, 204, 206.75, 812, 678};
    for (auto _ : state) {
        std::string line = quoteLine(quote, "####0.00");
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_QuoteLine);
} // namespace
