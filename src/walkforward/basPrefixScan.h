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
//   - removing the mean and the least-squares line of days 1..t from it changes the terms by
//     alpha + beta i, so the normal sums of x ~ A cos(i w) + B sin(i w) are the running sums of
//     the average times cos and sin, less alpha and beta times the sums of cos, i cos, sin and
//     i sin, which are closed sums over one period's table (the cosine of a whole period repeats);
//   - Bartels' per-cycle vectors are the same sums over single cycles, differences of the running
//     sums, and are formed only for the peaks.
// The result equals scanCloses(closes[0, t), length) up to rounding (about 1e-12 of the
// amplitudes; the tests hold it to 1e-9). A series that is flat up to rounding once its mean and
// line are removed is handed to scanCloses itself, whose test of flatness looks at every day.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "analysis/basScan.h"

class PrefixScan {
public:
    // `closes` position i - 1 holds day i; the moving average of `length` as the refresh takes
    // it. The closes are read, not copied: they must outlive the scan. A scan keeps sums that
    // its calls advance, so one scan serves one thread at a time; calls for origins in
    // increasing order are the fast ones. `step` is how far apart the origins asked will be:
    // a day apart, Bartels' sums are kept by residue class and advanced a day at a time (a pass
    // over the periods each day, repaid by an origin every day); further apart, each origin
    // sums its peaks' cycles alone, so that the cost follows the origins asked.
    PrefixScan(std::span<const double> closes, int length, int step = 1);

    // scanCloses(closes[0, t), length) for 1 <= t <= the series' length.
    CycleScan scanAt(int t) const;

    // The strongest significant peaks of scanAt(t), strongest first, up to `count`: Bartels'
    // test is made only for the peaks, in order of strength, until `count` have passed it.
    std::vector<ScanPeak> strongestSignificant(int t, int count) const;

private:
    // What the sums give at origin t before the peaks are judged.
    struct Origin {
        bool Flat = false; // hand the origin to scanCloses
        int Days = 0;
        int From = 0;              // the first day whose average differs from the whole series'
        std::vector<double> Delta; // those days' averages less the whole series'
        double Alpha = 0;          // x(i) = y(i) - Alpha - Beta i
        double Beta = 0;
        int Periods = 0;
        std::vector<ScanPeak> Peaks;      // period order until judged, Bartels not yet made
        CycleScan Scan;                   // everything but the peaks' tests; the spectrum
                                          // only WithPhases (scanAt)
        bool WithPhases = false;          // the phase of every point, not only of the peaks
        // The cos and sin coefficient of every period, side by side.
        std::array<double, 2 * (ScanLongestPeriod - ScanShortestPeriod + 1)> Coefficients;
    };
    Origin origin(int t, bool withPhases) const;
    // Bartels' test of a peak at the origin. Where `figures` is false only whether the peak
    // passes is sure to be right: one that cannot pass may be left with Bartels' figure unset.
    void judge(const Origin& at, ScanPeak& peak, bool figures = true) const;
    // The phase, Shift and days off of a peak, from its coefficients.
    static void placePeak(const Origin& at, ScanPeak& peak);
    // Adds the whole cycles ending on the days up to `day` to their residue classes' sums.
    void advanceCycles(int day) const;

    std::span<const double> m_closes;
    int m_length;
    int m_days;
    int m_half;
    int m_longest;
    double m_offset = 0; // taken from the average before summing, to keep the sums small
    std::vector<double> m_average;
    std::vector<double> m_y, m_sumY, m_sumIY, m_sumYY, m_sumClose, m_level; // index = day
    // Per period P (index P - ShortestPeriod): cos and sin of day r w for r = 0..P-1, and their
    // partial sums over days 1..r for r = 0..P of c, s, cc, ss, cs, i c, i s.
    struct Partial {
        double C = 0, S = 0, CC = 0, SS = 0, CS = 0, IC = 0, IS = 0;
    };
    struct Table {
        std::vector<double> Cos, Sin;
        // (cos, sin) of day r w side by side for r = 0 .. P + SweepDays - 1: the table repeated,
        // so that the days of one block of the sweep read on without wrapping.
        std::vector<double> Waves;
        std::vector<Partial> Sums;
    };
    // The sums over days 1..t of c, s, ... and of i c, i s.
    static Partial sumsTo(const Table& table, int period, int t);
    // The tables of the first `count` periods the scan can fit, each made once for every scan
    // on first need (they depend on the period alone); threads that need them at once make
    // them side by side.
    static const std::vector<Table>& tablesOfPeriods(std::size_t count);
    static void makeTable(Table& table, int period);
    std::span<const Table> m_tables; // m_width of them

    // Running sums of y(i) cos(i w) and y(i) sin(i w) over days 1..i, day after day, and on
    // each day period after period, the cosine's and sine's side by side: an origin reads every
    // period's on one day, Bartels' cycles read one period's a period apart.
    // (Left unset when made: every entry is written before it is read.)
    std::unique_ptr<double[]> m_running;
    std::size_t m_periods = 0;
    std::size_t m_width = 0; // periods a day holds: m_periods rounded up to whole sweep lanes
    void sweepRunningSums();
    // The running sums of period index p over days 1..day.
    void rawSums(std::size_t p, int day, double& sc, double& ss) const
    {
        const double* sums = m_running.get() + 2 * (static_cast<std::size_t>(day) * m_width + p);
        sc = sums[0];
        ss = sums[1];
    }

    // For Bartels' test at origins that come in order: per period and residue class r, the sums
    // over the whole cycles ending on days d = r (mod P), d <= m_cycleDay, of their raw vectors
    // (the running sums' differences) and squared lengths. The walk-forward's origins advance
    // them a day at a time; an origin out of order sums its cycles one by one instead. This is
    // what makes a scan usable by one thread at a time only.
    struct CycleSums {
        double C = 0, S = 0, Squares = 0;
        int Count = 0;
    };
    mutable std::vector<CycleSums> m_cycles;
    std::vector<std::size_t> m_cycleStart;
    mutable int m_cycleDay = 0;
};
