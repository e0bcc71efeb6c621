#pragma once
// Nine repetitions of a benchmark reported as min, median and max (with Google Benchmark's mean
// and standard deviation), so every figure shows its spread.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

// Use as ->Apply(withSpread).
inline void withSpread(benchmark::internal::Benchmark* bench)
{
    bench->Repetitions(9)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics(
            "max",
            [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}
