// Speed of the number services on the quote file's hot path: every price read from a field
// and every price written through the currency format.
#include "platform/Numbers.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int valueCount = 4000;

std::vector<double> prices()
{
    std::vector<double> values;
    values.reserve(valueCount);
    for (int i = 0; i < valueCount; ++i)
        values.push_back(150.0 + (i % 997) * 0.3791 + (i % 13) * 0.001);
    return values;
}

void BM_FormatNumberCurrency(benchmark::State& state)
{
    const std::vector<double> values = prices();
    for (auto _ : state) {
        for (const double value : values)
            benchmark::DoNotOptimize(formatNumber(value, "####0.00"));
    }
    state.SetItemsProcessed(state.iterations() * valueCount);
}
BENCHMARK(BM_FormatNumberCurrency);

void BM_LeadingNumberField(benchmark::State& state)
{
    std::vector<std::string> fields;
    fields.reserve(valueCount);
    // Fields as the quote file gives them, after the blank that follows each comma.
    for (const double value : prices())
        fields.push_back(std::string(" ").append(formatNumber(value, "####0.00")));
    for (auto _ : state) {
        for (const std::string& field : fields)
            benchmark::DoNotOptimize(leadingNumber(field));
    }
    state.SetItemsProcessed(state.iterations() * valueCount);
}
BENCHMARK(BM_LeadingNumberField);

void BM_RoundToPatternCurrency(benchmark::State& state)
{
    const std::vector<double> values = prices();
    for (auto _ : state) {
        for (const double value : values)
            benchmark::DoNotOptimize(roundToPattern(value, "####0.00"));
    }
    state.SetItemsProcessed(state.iterations() * valueCount);
}
BENCHMARK(BM_RoundToPatternCurrency);

} // namespace
