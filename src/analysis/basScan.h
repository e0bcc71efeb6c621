#pragma once
// The cycle scan: which whole periods carry power in the moving average, how strong each is and
// whether it stands out of the noise.
//
// The series is the one the automatic fit starts from (the moving average of the working range
// less its mean) with its least-squares straight line also removed, so that a trend does not pose
// as a long cycle. For every whole period P from 4 days to a third of the working range (at most
// 250) the scan fits the least-squares sine of that period, x(i) ~ a cos(i w) + b sin(i w) with
// w = 2pi / P, from the same two normal equations the automatic fit solves (a periodogram by
// least squares, not by the discrete Fourier transform, so that it holds for any length and
// period; cf. Lomb 1976, Astrophys. Space Sci. 39, 447, of which it is the fixed-offset case).
// The cosines and sines of a period come from one rotation per day, so the scan costs one pass
// of a few multiplications per period and day. The amplitude sqrt(a^2 + b^2) is given as a
// percentage of the mean close; a peak is a period whose amplitude is above the one before it
// and not below the one after it.
//
// Significance is Bartels' test (Bartels 1935, Terr. Magn. Atmos. Electr. 40, 1): the last
// K = N div P whole cycles of the series are fitted one by one, giving K amplitude vectors v(k);
// a real cycle keeps its phase from cycle to cycle, noise does not. The ratio
// R = K |mean v|^2 / mean |v|^2 is compared with what vectors of random phase give: for K
// independent Gaussian vectors P(R >= r) = (1 - r / K)^(K - 1) exactly (the squared length of
// their mean over the mean squared length follows a Beta(1, K - 1) law; for many cycles this is
// Bartels' exp(-r)). Because each cycle is one sample, the test holds its level on a smoothed,
// strongly autocorrelated series, where a white-noise false-alarm probability on the days
// would not. Many periods are tested at once, so the chance of a false alarm anywhere in the
// scan is bounded by Bonferroni: a peak's false-alarm chance is its Bartels probability times
// the number of periods scanned (at most 1), and a peak is significant when that is below 5 %.
//
// The fitted a cos + b sin is A sin(d w + t) with t = atan2(a, b); the shift written is the
// whole number whose phase lies nearest to t (shiftForPhase), and the days by which the panel's
// cycle then peaks after the fitted one are reported with it.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/basShift.h"
#include "model/basConst.h"

inline constexpr int ScanShortestPeriod = 4;
inline constexpr int ScanLongestPeriod = 250;
inline constexpr int ScanListedPeaks = 10;
// The chance of a false alarm anywhere in the scan below which a peak counts as significant.
inline constexpr double ScanSignificanceLevel = 0.05;
// Below this fraction of the price level a series is rounding noise, not a swing.
inline constexpr double ScanFlatFraction = 1e-9;

inline constexpr const char* ScanFlatMessage =
    "The moving average has no swing once its mean and its straight-line trend are removed, so "
    "it holds no cycle to find.";
inline constexpr const char* ScanNoPeakMessage =
    "No period of the scan stands above its neighbours, so the moving average shows no cycle.";
inline constexpr const char* ScanNoPickMessage = "Tick at least one peak to use.";

// One whole period of the scan.
struct ScanPoint {
    int Period = 0;
    double Amplitude = 0; // percent of the mean close
    double Phase = 0;     // t of A sin(i w + t), radians in -pi..pi
};

// One peak of the scan.
struct ScanPeak {
    int Period = 0;
    double Amplitude = 0;  // percent of the mean close
    double Phase = 0;      // radians in -pi..pi
    int Shift = 0;         // the panel's Shift nearest to Phase
    double OffBy = 0;      // days the panel's cycle peaks after (+) or before (-) the fitted one
    int Cycles = 0;        // whole cycles in Bartels' test
    double Bartels = 1;    // chance that K cycles of random phase line up as well
    double FalseAlarm = 1; // Bartels times the number of periods scanned, at most 1
    bool Significant = false;
};

struct CycleScan {
    int Days = 0;         // length of the series
    double MeanClose = 0; // the amplitudes are percentages of it
    int ShortestPeriod = 0;
    int LongestPeriod = 0;           // 0 when the series is too short to scan
    std::vector<ScanPoint> Spectrum; // one point per period, shortest first
    std::vector<ScanPeak> Peaks;     // every peak, strongest first
    std::string Message;             // why there is no peak; empty when there is one
};

// One period's least-squares sine and what Bartels' test takes from it, as the scan fits them:
// the terms of a cos(i w) + b sin(i w), the whole cycles tested, and the sums over those cycles
// of their own least-squares vectors (a, b) and of a^2 + b^2. The probability is made from the
// sums for the peaks alone (bartelsProbability), the only periods whose figure is read.
struct ScanPeriodFit {
    double CosCoef = 0;
    double SinCoef = 0;
    int Cycles = 0;
    double SumA = 0;
    double SumB = 0;
    double SumSquares = 0;
};

// Bartels' chance that `cycles` whole cycles of random phase line up as well as vectors whose
// sums are these: with the mean vector (A, B) and the ratio r = K (A^2 + B^2) / (mean of
// a^2 + b^2), (1 - r / K)^(K - 1). 1 for fewer than two cycles or cycles of no size.
double bartelsProbability(int cycles, double sumA, double sumB, double sumSquares);
// False when bartelsProbability of these sums is sure to be at least `level`, found without its
// power: most peaks of a noisy series are told apart so, where only whether one passes counts.
bool bartelsMayBeBelow(int cycles, double sumA, double sumB, double sumSquares, double level);

// Sorts peaks in order of strength, the largest amplitude first; peaks of the same amplitude
// keep their order (the shorter period first, as the scan finds them).
void orderByStrength(std::vector<ScanPeak>& peaks);

// The scan of a series of `days` days from the fits of its periods ShortestPeriod to
// longestScanPeriod(days), in order: the spectrum, the peaks and their significance. For a
// computation that fits the periods its own way (the stability map slides them from window to
// window); scanPreparedSeries is this on the fits of one series.
CycleScan scanOfFits(int days, double meanClose, std::span<const ScanPeriodFit> fits);

// The longest period scanned for a series of n days: n div 3, at most 250; 0 when that is shorter
// than the shortest period scanned (n below 12), so that nothing is scanned.
int longestScanPeriod(int n);

// Values 1..n of the moving average (slot 0 not read) less their mean and least-squares line,
// in positions 0..n-1 (position i - 1 holds day i).
std::vector<double> scanSeries(std::span<const double> movingAverage, int n);

// Scans a prepared series (position i - 1 is day i) whose amplitudes are percentages of
// `meanClose`. A series that is zero everywhere up to rounding of `level` (the size of the
// prices it came from) gives no peak and ScanFlatMessage; one without a local maximum gives
// ScanNoPeakMessage. Series shorter than 12 days scan no period.
CycleScan scanPreparedSeries(std::span<const double> series, double meanClose, double level);

// The scan of any run of closes (position i - 1 holds day i, at least one), smoothed by the
// moving average of `movingAverageLength` as the refresh smooths the working range: the scan of a
// long history, or of the first t days of one. For the working range it is ScanCycles.
CycleScan scanCloses(std::span<const double> closes, int movingAverageLength);

// The scan of the working range: the moving average of the quotes as the refresh derives it (a
// MovingAverageIndex that cannot be read throws, as computeMovingAverage), scanned. Changes
// nothing in the state. Throws "Subscript out of range" for a NumQuotes outside 1..MaxQuotes.
CycleScan ScanCycles(const ProgramState& state);

// The scan as seen from day `days` + 1 of its series: a sine A sin(i w + t) of day i is
// A sin(d w + t + days w) of day d = i - days, so every phase is advanced by `days` w and each
// peak's Shift and days off are found again for the new phase (as the scan finds them). For the
// scan of a whole quote file whose record `days` + 1 is the working range's first day: the
// shifts it lists, and Use writes, are then those the panel draws on the working range.
void moveScanOrigin(CycleScan& scan, int days);

// Where the working range lies in a quote file's records: the 0-based index of the record that is
// its first day, when the working range is one run of those records (the same dates and closes,
// in order); nullopt when it is not (the file was changed since it was loaded, or the range
// skipped a record).
std::optional<int> workingRangeStart(std::span<const QuoteRecord> records,
                                     const ProgramState& state);

// The days by which a cycle of `period` drawn with `shift` peaks after one of phase `phase`.
double shiftOffByDays(double phase, int shift, int period);

// Weights of the picked peaks in proportion to their amplitudes, normalised to 100 as the panel
// does (nearest whole number, halves to even), at least 1 so that every picked peak stays.
std::vector<int> scanWeights(const std::vector<ScanPeak>& picked);

// The peak list: period, amplitude, shift, days off, false-alarm chance and the verdict, as
// headings and fields ("20", "1.75%", "-3", "0.1", "0.22%" or "<0.01%", "yes"), and as lines
// of right-aligned columns under scanListHeader().
inline constexpr int ScanListColumns = 6;
std::array<std::string, ScanListColumns> scanListHeadings();
std::array<std::string, ScanListColumns> scanListFields(const ScanPeak& peak);
std::string scanListHeader();
std::string scanListLine(const ScanPeak& peak);
// The line under the list that says what was scanned and how significance is judged, or that
// the series was too short to scan.
std::string scanSummary(const CycleScan& scan);
