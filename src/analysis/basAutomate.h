#pragma once
// Automatic cycle fitting: one to three sine waves estimated in the moving average, each on what
// is left after removing the least-squares curves found before it, returned as the first rows of
// the cycle model with the weights 50, 34 and 16 for the main window to show in its panel.
//
// A cycle's angular frequency is the mean arc cosine of the three-point ratio
// (2 x(j) + x(j - 2) + x(j + 2)) / (2 (x(j - 1) + x(j + 1))) over the series (for a pure sine of
// frequency w every ratio is cos w), and Period = nearest(2pi / Omega), halves to even. The
// least-squares cosine and sine at Omega are what is removed before the next cycle is fitted.
// The row's phase is that of the least-squares sine at the period the panel draws: over many
// days a period of 20.4 drawn as 20 drifts by half a turn, so the coefficients at Omega would
// put the drawn cycle out of step with the series. Shift is the whole number whose phase
// 2pi / Shift lies nearest that phase (shiftForPhase).
#include <array>
#include <span>
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "model/basConst.h"

// The result of one fit.
struct FitResult {
    double Omega = 0;   // angular frequency, radians per day, between 0 and pi
    double Phase = 0;   // arctan(SinCoef / CosCoef), strictly between -pi/2 and pi/2
    double CosCoef = 0; // least-squares coefficient of cos(Omega * i)
    double SinCoef = 0; // least-squares coefficient of sin(Omega * i)
};

// Why a fit could not be completed.
enum class FitFailure {
    None,
    Flat,             // the series to fit is 0 on every day, up to rounding
    TooShort,         // fewer than 5 values: no three-point ratio can be formed
    NoTurningPoints,  // no ratio has a nonzero denominator and a value in -1..1
    NoSwing,          // every ratio is 1 (a straight or flat series): Omega is 0
    NoSolution,       // the normal equations are singular (determinant 0)
    ZeroCosine,       // CosCoef is 0, so Phase cannot be formed (AutomateCycles goes on)
    ZeroPhase,        // Phase is 0, so 2pi / Phase has no value (AutomateCycles goes on)
    PeriodOutOfRange, // nearest(2pi / Omega) lies beyond -32768..32767
    NotANumber,       // a value of the series or of the fit is not a finite number
};

// The arc cosine of r for -1 <= r <= 1, in radians from 0 to pi: pi/2 - arctan(r / sqrt(1 - r^2)),
// 0 at 1 and pi at -1. Outside -1..1 the answer is NaN.
double ArcCos(double r);

// Fits one cycle to series positions 1 to n (slot 0 is not read). Fields that a fit which cannot
// be completed leaves without a value are NaN (all four when no ratio qualifies; the two
// coefficients and Phase for a singular system; Phase when CosCoef is 0). Throws
// RuntimeError("Subscript out of range") when n is negative or not below series.size().
FitResult FitOneCycle(std::span<const double> series, int n);

// As FitOneCycle, with the first reason the fit could not be completed (FitFailure::None when it
// could). The period is not checked here; see cyclePeriod.
FitFailure fitOneCycleChecked(std::span<const double> series, int n, FitResult& fit);

// Period = nearest(2pi / Omega) as a 16-bit whole number, halves to even. Returns
// PeriodOutOfRange, or NotANumber for a zero or non-finite Omega, and leaves period untouched
// when it cannot be formed.
FitFailure cyclePeriod(const FitResult& fit, int& period);

// The phase t of the least-squares sine of `period` days in series positions 1 to n:
// x(i) ~ C cos(i w) + S sin(i w) = R sin(i w + t) with w = 2pi / period, t = atan2(C, S) in
// -pi..pi (0 when the series has no part of that period). For a period of 2 days, whose sine is
// 0 on every whole day, the alternation alone decides: a quarter turn either way. NoSolution
// when the normal equations are singular, NotANumber for a zero period or a sum that is not
// finite; phase is then untouched. Throws RuntimeError("Subscript out of range") when n is
// negative or not below series.size().
FitFailure panelPhase(std::span<const double> series, int n, int period, double& phase);

// The warning shown when cycle `cycle` (1..3) cannot be fitted, e.g. "Cycle 2 could not be
// fitted: the series has no usable turning points." Empty for FitFailure::None.
std::string fitFailureMessage(int cycle, FitFailure failure);

// One fitted row of the cycle model.
struct FittedRow {
    int Weight = 0; // 50, 34 or 16
    int Period = 0;
    int Shift = 0;
};

// What a fit of one to three cycles found.
struct FittedCycles {
    bool Ran = false; // false: there was nothing to fit (no quotes) and nothing changed
    int Count = 0;    // rows fitted, 1..Count of Rows
    std::array<FittedRow, 4> Rows{};
    FitFailure Failure = FitFailure::None; // why row Count + 1 could not be fitted
    int FailedCycle = 0;                   // that row, or 0 when every asked row was fitted
    // The series the fits were made on: the mean-removed moving average, less the curve of every
    // fit but the last (0 when nothing ran).
    QuoteSeries FitSeries{};
};

// What the automatic fit found in any run of moving-average values.
struct CycleFit {
    int Count = 0; // rows fitted, 1..Count of Rows
    std::array<FittedRow, 4> Rows{};
    FitFailure Failure = FitFailure::None; // why row Count + 1 could not be fitted
    int FailedCycle = 0;                   // that row, or 0 when every asked row was fitted
    // The series the fits were made on, slot 0 unused and day i in slot i (see FitSeries).
    std::vector<double> FitSeries;
};

// The automatic fit of count cycles (1..3, others taken as the nearest) to the moving-average
// values of any run of days (position i - 1 holds day i, at least one): the rule AutomateCycles
// applies to the working range, which it calls; a history longer than the tables, or its first t
// days, is fitted as the program fits its working range.
// Quick, for the many series of a surrogate test: the arc cosines from a polynomial arc sine
// within a few units in the last place of ArcCos's, the waves at Omega by angle addition from the
// library's values every 16 days, the sums in four running parts (the same figures on every
// processor, in vector registers where it has them). The same rows as Exact unless a period or
// a shift lies within rounding of a half; FitSeries agrees to about 1e-12 of the series' size.
CycleFit fitCycles(std::span<const double> movingAverage, int count,
                   Arithmetic how = Arithmetic::Exact);

// Fits count cycles (1..3; other counts are taken as the nearest of these) to movingAverage
// 1..NumQuotes. With NumQuotes 0 nothing happens (Ran false). Otherwise: clears the
// cycle table (ClearCycleTable), sets FitSeries to the mean-removed moving average and fits row
// k (k = 1..count) with Weight 50, 34 or 16, Period = nearest(2pi / Omega) and
// Shift = shiftForPhase(panelPhase of FitSeries at that Period), removing each fit's
// least-squares curve at Omega from FitSeries before the next fit. The cycle table stays cleared;
// the main window shows the rows in its panel (ShowFittedCycles) and its refresh copies the
// panel into the table.
// A fit that cannot be completed stops the routine: the rows fitted before it are returned with
// the cycle and the reason (fitFailureMessage words them): the failures of fitOneCycleChecked
// other than ZeroCosine and ZeroPhase (the row does not take its phase from Phase), those of
// cyclePeriod and panelPhase, and a flat series (FitFailure::Flat: all its values lie within
// 1e-9 times the moving average's largest magnitude of 0): what is left of a single pure wave
// after its own curve is removed is rounding noise, and a cycle fitted to it would mean nothing.
// Throws RuntimeError("Subscript out of range") for a NumQuotes outside 0..MaxQuotes, before
// anything is changed.
FittedCycles AutomateCycles(ProgramState& state, const QuoteSeries& movingAverage, int count);
