#pragma once
// The cycle stability map: the cycle scan run on a sliding window of W quotes ending at every day
// from W to N, so that a cycle that fades, drifts or starts shows as such.
//
// Each window is scanned as scanCloses scans any run of closes: its own moving average (the
// refresh's rule on the window's quotes alone, so its last values shrink as they do at the end
// of the working range), less its own mean and straight line. Nothing before the window's first
// day and nothing after its last day enters its scan, so the column of day t is what a user
// would have seen on day t with the last W quotes loaded.
//
// Per end day the map keeps the spectrum (amplitude per whole period, percent of the window's
// mean close) and the peaks with their significance, and the ridge: the strongest significant
// peak of that day, or the strongest peak when none is significant.
//
// Which periods stayed: a window holds a period P when one of its significant peaks lies within
// the tolerance of P (a tenth of P, at least one day). A period is stable when at least half the
// windows hold it; it is significant only some of the time when some windows hold it but fewer
// than half. The periods named are picked greedily: the period held by the most windows, then the
// next one outside its tolerance, and so on, so that one wandering peak is named once.
#include <atomic>
#include <span>
#include <string>
#include <vector>

#include "analysis/basScan.h"
#include "model/basConst.h"
#include "platform/Messages.h"

// The shortest window the map scans.
inline constexpr int StabilityShortestWindow = 100;
// The share of the windows that must hold a period for it to be named stable.
inline constexpr double StabilityStableShare = 0.5;
// A peak lies at period P when it is within this fraction of P (at least one day) of it.
inline constexpr double StabilityPeriodTolerance = 0.1;
// The periods significant only some of the time that the lines name, most often held first.
inline constexpr int StabilityListedSometimes = 8;

struct StabilitySettings {
    int Window = StabilityShortestWindow; // W, quotes per window
    int MovingAverageLength = 1;          // as the settings give it
};

// The scan of the window that ends at one day, kept small enough for a whole file's windows:
// the amplitudes of the spectrum and, of its peaks, the ScanListedPeaks strongest (what the scan
// list shows) and every significant one.
struct StabilityColumn {
    int EndDay = 0; // 1-based day of the range; the window is EndDay - W + 1 .. EndDay
    double MeanClose = 0;
    std::vector<double> Amplitude; // period ShortestPeriod + k at k; empty for a flat window
    std::vector<ScanPeak> Peaks;   // strongest first
    std::string Message;           // the scan's, why it has no peak
    int RidgePeriod = 0;           // 0 when the scan has no peak
    double RidgeAmplitude = 0;
    bool RidgeSignificant = false;
};

// How often one period was held by a significant peak.
struct StabilityPeriod {
    int Period = 0;
    int Windows = 0;     // windows holding it
    int FirstEndDay = 0; // the first and last end days of those windows
    int LastEndDay = 0;
    double Share = 0; // Windows over the number of windows
};

struct StabilityMap {
    int Days = 0;   // N
    int Window = 0; // W
    int ShortestPeriod = 0;
    int LongestPeriod = 0;                  // of a window's scan, the same for every window
    std::vector<StabilityColumn> Columns;   // end days W..N in order
    std::vector<StabilityPeriod> Stable;    // by period
    std::vector<StabilityPeriod> Sometimes; // most often held first
    bool Complete = false;                  // false: cancelled, and nothing of it is to be shown
};

// Half the range, at least StabilityShortestWindow, at most the range.
int defaultStabilityWindow(int days);

// "" when a window of `window` quotes can slide over `days` quotes, else the message why not.
std::string stabilityWindowProblem(int days, int window);

// Whether `period` lies within the tolerance of `around`.
bool stabilityNear(int period, int around);

// The stable and the only-sometimes periods of the columns (fills map.Stable and map.Sometimes).
void summariseStability(StabilityMap& map);

// Runs the map on `quotes` (position i - 1 is day i) on the machine's cores. `done` counts the
// windows scanned out of N - W + 1; once `cancel` reads true the run stops soon and returns a
// result with Complete false. Reads nothing but its arguments. The problem of
// stabilityWindowProblem is returned as a warning with no result.
Reported<StabilityMap> RunStability(std::span<const QuoteRecord> quotes,
                                    const StabilitySettings& settings,
                                    std::atomic<int>* done = nullptr,
                                    const std::atomic<bool>* cancel = nullptr);

// What was scanned: the window, the range and how significance and stability are judged.
std::string stabilityWindowLine(const StabilityMap& map, std::span<const QuoteRecord> quotes);

// The summary as lines: the window line, then the stable periods and those significant only some
// of the time, each with its share of the windows and the first and last day it was held.
std::vector<std::string> stabilityLines(const StabilityMap& map,
                                        std::span<const QuoteRecord> quotes);

// The map as CSV, a table a spreadsheet opens: one row per end day (day, date, the ridge's
// period, amplitude and significance, the significant periods separated by blanks), then one
// column per period with that window's amplitude in percent of its mean close.
std::string stabilityCsv(const StabilityMap& map, std::span<const QuoteRecord> quotes);

// The date of day `day` (1-based) of `quotes` as the windows show dates ("mm/dd/yy"), the file's
// own text when it does not read as a date, or the day's number outside the quotes.
std::string shownDayDate(std::span<const QuoteRecord> quotes, int day);
