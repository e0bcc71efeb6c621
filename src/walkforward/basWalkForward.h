#pragma once
// The walk-forward test: how well the cycles fitted on the past projected what followed.
//
// For every origin t from the first origin to N - h, only quotes 1..t are used: their moving
// average (the refresh's rule, computed on those quotes alone, so its last values shrink as they
// do at the end of the working range), the cycles fitted to it by the chosen method, and from them
// two projections of the h days after t:
//   - the composite continued in price units, scaled as the residual panel scales it: the
//     composite's change from day t to t + k times the span of the price scale of quotes 1..t
//     over 200, added to the moving average at t;
//   - the forecast window's own estimate from quotes 1..t (the last close plus 4 price units of
//     every cycle).
// Each is compared with what followed: the closes at t + 1 .. t + h, and the moving average of
// the whole range at those days (the target may use any data; the inputs of origin t do not).
//
// The origins run from the first origin (WalkSettings::FirstOrigin, at least WalkShortestHistory)
// to N - h, every day or every OriginStep days (first, first + step, ... up to N - h); with a
// step of h every origin's horizon is its own, and the origins are the independent ones the
// binomial test counts. An origin must also hold three times the longest period fitted: one whose
// fit has a period P with 3 P > t gets no projection and is counted (WalkSkip::LongPeriod), as are
// those where the method fits nothing (for the scan: no significant peak) and those whose price
// scale has no height. The scan never fits such a period (it scans up to t / 3).
//
// Changes are measured from t. A projection's change is its value at t + k less where it starts:
// the composite from the moving average of quotes 1..t at t, the forecast from the close at t. A
// target's change is its value at t + k less its level at t: the close at t for the closes, and
// for the moving average the moving average of quotes 1..t at t (the whole range's average at t
// already reads the days after t). The errors are those of the changes, |projected - actual| at
// t + h, against two naive projections: no change (0), and the last straight line: the slope of
// the least-squares line through the target's last h inputs up to t (closes t - h + 1 .. t, or
// the moving average of quotes 1..t on those days) times h.
//
// Whether that beats chance is judged on surrogate series that keep the distribution of the
// daily returns but hold no cycle: the daily changes cut into blocks shorter than the shortest
// period the method can fit and shuffled (fixed seed), each surrogate run through the same
// procedure. A p-value is the share of surrogates (plus the series itself) that score at least
// as well. The hit rate is also given an exact binomial test on origins at least h apart, whose
// horizons do not overlap.
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/basConst.h"
#include "platform/Messages.h"

enum class WalkMethod { Automate1, Automate2, Automate3, Scan };

// The horizons offered, in days.
inline constexpr std::array<int, 3> WalkHorizons = {5, 10, 25};
inline constexpr int WalkDefaultHorizon = 25;
// The earliest origin: at least this many quotes, and three times the longest period fitted.
inline constexpr int WalkShortestHistory = 100;
inline constexpr int WalkDefaultSurrogates = 200;
// The level of the verdict (see walkForwardBetter).
inline constexpr double WalkSignificanceLevel = 0.05;
// Up to this many of the strongest significant scan peaks are fitted by the scan method.
inline constexpr int WalkScanCycles = 3;

struct WalkSettings {
    WalkMethod Method = WalkMethod::Automate3;
    int Horizon = WalkDefaultHorizon;
    int FirstOrigin = WalkShortestHistory; // the day of the first origin, 1-based
    int OriginStep = 1;                    // days from one origin to the next, at least 1
    int MovingAverageLength = 1;           // as the settings give it
    int Surrogates = WalkDefaultSurrogates;
    std::uint64_t Seed = 1;
};

// The two projections, and the two things they are compared with.
enum class WalkProjection { Composite, Forecast };
enum class WalkTarget { Close, MovingAverage };

// What one origin projected and what followed; index k - 1 holds day t + k.
struct WalkOrigin {
    int Day = 0;         // t, 1-based
    bool Fitted = false; // false: no cycle could be fitted from quotes 1..t (no projection)
    std::vector<double> Composite;
    std::vector<double> Forecast;
    std::vector<CycleRecord> Cycles; // the rows fitted from quotes 1..t (Decay 0)
    double MovingAverage = 0;        // the moving average of quotes 1..t at t
};

// Why an origin has no projection.
enum class WalkSkip {
    None,
    NoCycle,    // the method fitted no cycle (for the scan: no significant peak)
    LongPeriod, // a period fitted is longer than a third of the t quotes
    FlatScale,  // the price scale of quotes 1..t has no height
};

// How one projection scored against one target over every origin, at the full horizon.
struct WalkScore {
    int Origins = 0;        // origins with a projection
    double HitRate = 0;     // share whose change from t to t + h has the sign of the actual
    double Correlation = 0; // of projected and actual changes t -> t + h
    double MeanAbsoluteError = 0;
    double NoChangeError = 0;     // the naive projection: the level at t stays
    double StraightLineError = 0; // the naive projection: the last h days' line continued
    double ErrorRatio = 0;        // MeanAbsoluteError over the smaller of the two naive errors
    // A series (the quotes or a surrogate) without any projection scores worst in both p-values
    // below, so that they hold their level whether or not the method finds cycles in noise.
    // The share of the series (the surrogates and this one) whose hits stand at least as far
    // above a half, in standard units (hits - n/2) / sqrt(n/4): with the same number of
    // projections, a hit rate at least as high.
    double HitRateP = 1;
    double ErrorRatioP = 1; // share of surrogates with an error ratio at least as low
    int SpacedOrigins = 0;  // origins h apart, for the binomial test
    int SpacedHits = 0;
    double BinomialP = 1; // one-sided exact binomial test of SpacedHits against a half
};

struct WalkForwardResult {
    WalkSettings Settings;
    int Days = 0;                    // N
    std::vector<WalkOrigin> Origins; // first origin to N - h, OriginStep apart
    // Scores[projection][target].
    std::array<std::array<WalkScore, 2>, 2> Scores{};
    // The hit rate by horizon day 1..h against the closes, for each projection (index k - 1),
    // and the band within which 95 % of the surrogates' hit rates for that day fall.
    std::array<std::vector<double>, 2> HitRateByDay;
    std::vector<double> ChanceLow;
    std::vector<double> ChanceHigh;
    bool Complete = false; // false: cancelled, and nothing of it is to be shown

    // The moving average of the whole range (index i - 1 holds day i), the second target.
    std::vector<double> MovingAverage;
    int Skipped[4] = {0, 0, 0, 0}; // origins without a projection, by WalkSkip
    int ShortestPeriod = 0;        // the shortest and longest periods fitted at any origin
    int LongestPeriod = 0;
    int BlockLength = 0; // the surrogates' blocks of returns, in days
};

// The settings' first origin at the least: WalkShortestHistory quotes and three times the longest
// period the method may fit. "" when `days` quotes allow a test with these settings, else the
// message saying why not (the range too short for the first origin and the horizon).
std::string walkForwardProblem(int days, const WalkSettings& settings);

// The first origin the settings give: their FirstOrigin, at least WalkShortestHistory.
int walkFirstOrigin(const WalkSettings& settings);
// The days between origins the settings give: their OriginStep, at least 1.
int walkOriginStep(const WalkSettings& settings);

// The one-sided exact binomial chance of `hits` or more in `trials` tosses of a fair coin.
double binomialUpperTail(int hits, int trials);

// Runs the test on `quotes` (position i - 1 is day i) on the machine's cores. `done` counts the
// series finished (the series itself and each surrogate) out of settings.Surrogates + 1; once
// `cancel` reads true the run stops soon and returns a result with Complete false. Reads nothing
// but its arguments. The problem of walkForwardProblem is returned as a warning with no result.
Reported<WalkForwardResult> RunWalkForward(std::span<const QuoteRecord> quotes,
                                           const WalkSettings& settings,
                                           std::atomic<int>* done = nullptr,
                                           const std::atomic<bool>* cancel = nullptr);

// The method's name as the window and the command line show it ("Automate Three Cycles",
// "Cycle Scan").
std::string walkMethodName(WalkMethod method);

// True when the direction of some projection against some target beats chance by both tests:
// its hit rate's surrogate p-value is below WalkSignificanceLevel / 4 (so that the four
// comparisons together hold the level) and the binomial test of its origins h apart is below
// WalkSignificanceLevel. Each test holds the level alone; asking both keeps false alarms on a
// random walk rare.
bool walkForwardBetter(const WalkForwardResult& result);

// The report as lines: per projection and target, the figures above, and the verdict "Verdict:
// better than chance ..." or "Verdict: not better than chance ..." of walkForwardBetter. The error
// ratio is given with its p-value beside it: a composite may turn the right way and still
// overshoot (its price units are the price scale's).
std::vector<std::string> walkForwardLines(const WalkForwardResult& result);

// The report as CSV: one row per origin (day, date, projections at t + h, actual close and
// moving average at t + h), then the scores.
std::string walkForwardCsv(const WalkForwardResult& result, std::span<const QuoteRecord> quotes);
