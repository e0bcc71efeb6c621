#pragma once
// The cycle scan of the first t days of a series for every t, without scanning each afresh.
//
// scanCloses of days 1..t costs a pass over the t days for each of up to 247 periods; the
// walk-forward test needs it at thousands of origins of hundreds of series. Every sum the scan
// forms is a sum over days 1..t, so it is kept as a running sum over the whole series and read
// at t:
//   - the moving average of days 1..t equals that of the whole series up to day t - L div 2 (its
//     windows end by day t); only the last L div 2 days differ, and they are corrected term by
//     term;
//   - removing the mean and the least-squares line of days 1..t from it changes every term by
//     a + b i, so the normal sums of x ~ A cos(i w) + B sin(i w) are the sums of the average
//     times cos and sin, less a and b times the sums of cos, i cos, sin, i sin, which for a whole
//     period are closed sums of one period's table;
//   - Bartels' per-cycle vectors are the same sums over single cycles, differences of the running
//     sums, and are formed only for the peaks.
// The result equals scanCloses(closes[0, t), length) up to rounding (about 1e-12 of the
// amplitudes; the tests hold it to 1e-9).
#include <span>
#include <vector>

#include "analysis/basScan.h"

class PrefixScan {
public:
    // `closes` position i - 1 holds day i; the moving average of `length` as the refresh takes it.
    PrefixScan(std::span<const double> closes, int length);

    // scanCloses(closes[0, t), length) for 1 <= t <= the series' length.
    CycleScan scanAt(int t) const;

    // The strongest significant peaks of scanAt(t), strongest first, up to `count`: Bartels'
    // test is made only for the peaks until `count` have passed it.
    std::vector<ScanPeak> strongestSignificant(int t, int count) const;

private:
    std::span<const double> m_closes;
    int m_length;
    int m_days;
};
