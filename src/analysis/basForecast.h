#pragma once
// The 25-day forecast: the estimates of the active cycles past the end of the working range, the
// forecast window's chart (the last 25 quotes in the left half, the estimates in the right), its
// five price labels, and the lines of its two lists.
//
// The estimate for forecast day k is the last close C plus 4 * sin(Shift * 4pi / N + (N + k) *
// 2pi / Period) for every active row (N = NumQuotes): each cycle swings 4 price units either way,
// whatever its Weight; Decay takes no part. Forecast days are the weekdays after the last quote.
#include <string>
#include <vector>

#include "model/basConst.h"
#include "platform/Dates.h"
#include "platform/Surface.h"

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

// Fills ForecastValues 1 to 25 from the active rows of Cycles and the last close. Throws
// "Subscript out of range" when NumQuotes is outside 1..MaxQuotes, before anything is written.
void ComputeForecast(ProgramState& state);

// The 25 forecast dates after the last quote's date: one day on, and from a Saturday two more,
// then from a Sunday one more, each from the one before; so Monday to Friday only.
std::vector<Date> forecastDates(const Date& lastQuoteDate);

// One list line: the number (a one-digit number with one space in front), the date as
// "  mm/dd/yy " and the value under "###.####": " 1  01/07/02 250.25", "25  01/04/02 .5".
std::string forecastListLine(int number, const Date& date, double value);

// The five label texts of the forecast chart from top to bottom: top, (3 top + bottom) / 4,
// the middle, (top + 3 bottom) / 4 and bottom, each under " ##.###".
std::vector<std::string> forecastLabelTexts(double top, double bottom);

// Prints the five labels at x = 0 and the heights 0, 0.235, 0.485, 0.74 and 0.97 of the panel, in
// black bold 8-point Arial.
void DrawForecastLabels(ProgramState& state, Surface& panel, double top, double bottom);

// The forecast chart on the window's panel: lets pending events run once, clears the panel with
// its frame (ClearChartPanel), prints the labels, draws the last 25 quotes as blue bars in the
// left half, computes ForecastValues (ComputeForecast) and draws them as red bars as tall as the
// largest daily range of the working range in the right half. The range shown is that of the
// last 25 highs and lows, widened by 2% and centred on the last close. Throws the
// too-few-quotes message (ForecastTooFewQuotesMessage) below 25 quotes and "Division by zero"
// for a range without height, both before the panel is touched.
void DrawForecastChart(ProgramState& state, Surface& panel);

// The lines of the "Previous Closes" list: the last 25 quotes numbered 1 to 25 with their dates
// and closes. A quote date that is no date is shown as it stands. Throws as DrawForecastChart
// below 25 quotes.
std::vector<std::string> previousClosesLines(const ProgramState& state);

// The lines of the "Estimated Values" list: ForecastValues 1 to 25 (as last computed) with the
// forecast dates after the last quote. Throws as DrawForecastChart below 25 quotes and "Type
// mismatch" when the last quote's date is no date.
std::vector<std::string> estimatedValuesLines(const ProgramState& state);
