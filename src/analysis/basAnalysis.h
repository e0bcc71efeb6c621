#pragma once
// The analysis of the working range: every series the windows show, derived in one pass from the
// quotes, the cycle table and the settings, before anything is drawn.
//
// The result is the only home of these series: the state holds what the user gave, the main
// window and the command line each hold their last result, and the correlation, the fitting,
// the forecast lists, the exports and the scan read it. A step that fails keeps the series of
// the previous result it is given and records the description of its failure, which the drawing
// step of that series reports at the point where the program has always reported it.
//
// The pass reads only its arguments and shares nothing: any thread may analyse its own copy of
// the inputs while others do the same.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/basConst.h"

// A value for each day of the working range, for each day and the 25 forecast days after it,
// and for each forecast day; slot 0 is never used.
using QuoteSeries = std::array<double, MaxQuotes + 1>;
using CycleSeries = std::array<double, MaxQuotes + ForecastDays + 1>;
using ForecastSeries = std::array<double, ForecastDays + 1>;

// Every table starts at 0, as before the first analysis.
struct ChartSeries {
    int NumQuotes = 0; // the working range the series were computed over, as the state held it

    // The highest high and the lowest low of the working range (-9999999 and 9999999 without
    // quotes).
    double HighestHigh = -9999999;
    double LowestLow = 9999999;

    // The price scale of the price chart: the extremes widened by a tenth at the top, then by a
    // tenth of the raised span at the bottom. Only computed while a quote file is loaded.
    double PriceScaleMax = 0;
    double PriceScaleMin = 0;
    std::string PriceScaleFailure; // "Division by zero" for a range without height

    // The centred moving average of the closes and its window length (0 draws no line).
    QuoteSeries MovingAverage{};
    std::int16_t MovingAverageLength = 0;
    std::string MovingAverageFailure; // "Type mismatch" or "Overflow" for an unreadable length

    // The day values of every cycle row and their sum over the active rows; computed only while
    // a row is active, otherwise the previous ones stay.
    std::array<CycleSeries, MaxCycles + 1> DayValues{};
    CycleSeries Composite{};

    // The residual and the range of its bars. ResidualShown: a quote file, an active row and
    // quotes, so the residual panel is drawn. ResidualBars: its highest value is not 0.
    bool ResidualShown = false;
    QuoteSeries Residual{};
    bool ResidualBars = false;
    double ResidualScaleMax = 0;
    double ResidualScaleMin = 0;
    std::string ResidualFailure; // "Division by zero" for a price or residual range without height

    // The 25-day forecast and the range of its chart: the last 25 highs and lows widened by 2%
    // and centred on the last close, and the largest daily range of the working range. Computed
    // only when the chart can be drawn; otherwise the previous estimates stay.
    ForecastSeries ForecastValues{};
    double ForecastTop = 0;
    double ForecastBottom = 0;
    double ForecastDailyRange = 0;
    std::string ForecastFailure; // too few quotes, "Subscript out of range" or "Division by zero"
};

// How far the pass goes: every series, or those of the main window's panels (the forecast then
// keeps its stored values, as the refresh has no use for them).
enum class AnalysisExtent { Everything, MainPanels };

// The whole analysis of the working range: starts from the series of `previous` (without its
// failures; its NumQuotes and extremes are found anew) and runs the steps below in the order the
// main window draws them, then (for Everything) the forecast. A series whose step does not run
// or fails is the previous one. The moving average is computed where the price chart draws it:
// with a quote file loaded and a price scale of some height. Throws nothing and shows nothing;
// a failure is recorded in its step's field.
ChartSeries AnalyseWorkingRange(const ProgramState& state, const ChartSeries& previous,
                                AnalysisExtent extent = AnalysisExtent::Everything);
// The same after no earlier analysis: every previous series 0.
ChartSeries AnalyseWorkingRange(const ProgramState& state,
                                AnalysisExtent extent = AnalysisExtent::Everything);

// The steps of the pass, each on the series as the steps before it left them.

// HighestHigh and LowestLow; with a quote file, the price scale (or its failure).
void analysePriceScale(const ProgramState& state, ChartSeries& series);
// MovingAverage and its length, or the failure to read the length (the series then stays).
void analyseMovingAverage(const ProgramState& state, ChartSeries& series);
// With an active row: DayValues of the active rows and Composite (see computeComponentCycles).
void analyseCycles(const ProgramState& state, ChartSeries& series);
// With a quote file, an active row and quotes: Residual from the series' moving average,
// composite and price scale, and the range of its bars (or the failure).
void analyseResidual(const ProgramState& state, ChartSeries& series);
// With 25 quotes and a chart range of some height: ForecastValues and the chart's range.
void analyseForecast(const ProgramState& state, ChartSeries& series);

// The steps alone, throwing their failure, for the routines and tests that need one of them.

// Reads the window length L from MovingAverageIndex and fills series.MovingAverage 1..NumQuotes
// with the centred mean of the closes (window 2 * IntQuotient(L, 2) + 1, shrinking symmetrically
// at both ends); L below 2 copies the closes. Returns L. Throws "Type mismatch" or "Overflow" for
// a length that cannot be read, before anything is written.
std::int16_t computeMovingAverage(const ProgramState& state, ChartSeries& series);

// With an active cycle: DayValues 1..D + 25 (D = NumQuotes, or 100 when below 1) of every
// active row as Weight * sin(d * 2pi / Period + phase), phase 0 for Shift 0 else 2pi / Shift,
// and Composite as their sum in row order. Without an active cycle nothing changes.
void computeComponentCycles(const ProgramState& state, ChartSeries& series);

// Residual 1..NumQuotes: the moving average brought to the cycles' scale (PriceScaleMin..Max
// to -100..+100) minus Composite, all of the series. Throws "Division by zero" when
// PriceScaleMax equals PriceScaleMin.
void computeResidual(const ProgramState& state, ChartSeries& series);

// The moving average's window length as the settings give it (MovingAverageIndex). Throws "Type
// mismatch" or "Overflow" for a length that cannot be read, as computeMovingAverage.
std::int16_t movingAverageLength(const ProgramState& state);

// The moving average of any run of closes (position i - 1 holds day i), by the rule of
// computeMovingAverage: for the closes of the working range the values are those of the refresh,
// bit for bit. Reads nothing but its arguments, so a history longer than the tables, or the
// first t days of one, is averaged as the program averages its working range.
std::vector<double> centredMovingAverage(std::span<const double> closes, int length);

// The closes of a run of quotes, position i - 1 holding quote i.
std::vector<double> closesOf(std::span<const QuoteRecord> quotes);

// The moving average of the first t closes of `closes` from `average`, the moving average of all
// of them by the same length: the two agree up to day t - length div 2, whose windows end by day
// t, so only the days after it are averaged anew, by the rule of centredMovingAverage on days
// 1..t alone. Writes days `from`..t (from >= 1) into into[day - from]. The value of every day is
// that of centredMovingAverage(closes[0, t), length), bit for bit; nothing after day t is read
// but through `average` at the days that do not depend on it.
void prefixMovingAverageInto(std::span<const double> closes, std::span<const double> average,
                             int length, int t, int from, std::span<double> into);

// The extremes of a run of quotes and the price scale the price chart and the residual panel
// give them (the rule of analysePriceScale).
struct PriceRange {
    double HighestHigh = -9999999;
    double LowestLow = 9999999;
    double Max = 0;
    double Min = 0;
};
PriceRange priceScaleOf(std::span<const QuoteRecord> quotes);
// The same from extremes already found (a run that grows a day at a time).
PriceRange priceScaleOf(double highestHigh, double lowestLow);

// How a routine that a surrogate test runs many times works out its sines, cosines and arc
// tangents. Exact: as the rule is written, through the library's functions day by day; every
// window, printout and export shows these figures. Quick: the same rule to within rounding (about
// 1e-12 of the figures' size), several times as fast, for the series that only make up a chance
// distribution.
enum class Arithmetic { Exact, Quick };

// The day value of one cycle row on day d: Weight * sin(d * 2pi / Period + phase), phase 0 for
// Shift 0 else 2pi / Shift (the composite is the sum over the active rows).
double cycleDayValue(const CycleRecord& cycle, int d);
// Adds cycleDayValue(cycle, firstDay + k) to values[k] for every k. Quick: the sines stepped on
// from the first day's (see addSinesByRotation).
void addCycleDayValues(const CycleRecord& cycle, int firstDay, std::span<double> values,
                       Arithmetic how);

// Adds amplitude * sin(start + k * step) to values[k] for every k, the sines stepped on from
// sin(start) and cos(start) by rotation through those of step: two products and a sum a day
// instead of a sine, and off by a few units in the last place a step.
void addSinesByRotation(double amplitude, double start, double step, std::span<double> values);
