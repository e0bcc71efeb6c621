#pragma once
// The 25-day forecast: the estimates of the active cycles past the end of the working range, the
// range of the forecast window's chart and the lines of its two lists. The chart itself is drawn
// by charts/basForecastChart.
//
// The estimate for forecast day k is the last close C plus 4 * sin(Shift * 4pi / N + (N + k) *
// 2pi / Period) for every active row (N = NumQuotes): each cycle swings 4 price units either way,
// whatever its Weight; Decay takes no part. Forecast days are the weekdays after the last quote.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "model/basConst.h"
#include "platform/Dates.h"

// The window's texts.
inline constexpr const char* PreviousClosesCaption = "Previous Closes";
inline constexpr const char* EstimatedValuesCaption = "Estimated Values";

// The message the Forecast command shows (as a warning) instead of the window when the working
// range is too short for the chart and the lists.
inline constexpr const char* ForecastTooFewQuotesMessage =
    "At least 25 quotes are needed in the working range to create a forecast";

// True when the working range holds the 25 quotes the forecast charts and lists. Otherwise false
// with `message` set to ForecastTooFewQuotesMessage (untouched on true).
bool forecastPossible(const ProgramState& state, std::string& message);

// The forecast window's caption: "ONX Forecast - [" QuoteFileName "]".
std::string forecastCaption(const ProgramState& state);

// The estimates for days count + 1 .. count + days (index k - 1 holds day count + k) from the
// active ones of `rows` after a run of `count` quotes ending at `lastClose`: the rule of the
// forecast window on any run of quotes, such as the first t days of a history. Quick: the sines
// stepped on from the first day's (addSinesByRotation).
std::vector<double> forecastEstimates(std::span<const CycleRecord> rows, int count,
                                      double lastClose, int days,
                                      Arithmetic how = Arithmetic::Exact);

// Fills `values` 1 to 25 (the estimates) from the active rows of Cycles and the last close.
// Throws "Subscript out of range" when NumQuotes is outside 1..MaxQuotes, before anything is
// written.
void computeForecastValues(const ProgramState& state, std::array<double, ForecastDays + 1>& values);

// The price range of the forecast chart and the height of its estimate bars.
struct ForecastRange {
    double top = 0;        // the last 25 highs and lows widened by 2% each way and made
    double bottom = 0;     // symmetric about the last close with the larger half-width
    double dailyRange = 0; // the largest High - Low of the whole working range
};

// The range the chart is drawn on. Throws ForecastTooFewQuotesMessage below 25 quotes,
// "Subscript out of range" above MaxQuotes and "Division by zero" for a range without height.
ForecastRange forecastChartRange(const ProgramState& state);

// The 25 forecast dates after the last quote's date: one day on, and from a Saturday two more,
// then from a Sunday one more, each from the one before; so Monday to Friday only.
std::vector<Date> forecastDates(const Date& lastQuoteDate);

// One list line: the number (a one-digit number with one space in front), the date as
// "  mm/dd/yy " and the value under "###.####": " 1  01/07/02 250.25", "25  01/04/02 .5".
std::string forecastListLine(int number, const Date& date, double value);

// The lines of the "Previous Closes" list: the last 25 quotes numbered 1 to 25 with their dates
// and closes. A quote date that is no date is shown as it stands. Throws the too-few-quotes
// message below 25 quotes.
std::vector<std::string> previousClosesLines(const ProgramState& state);

// The lines of the "Estimated Values" list: the estimates `values` 1 to 25 with the
// forecast dates after the last quote. Throws the too-few-quotes message below 25 quotes and
// "Type mismatch" when the last quote's date is no date.
std::vector<std::string> estimatedValuesLines(const ProgramState& state,
                                              const std::array<double, ForecastDays + 1>& values);
