#pragma once
// The analysis as tables for a spreadsheet: the 25 estimates of the forecast and the day-by-day
// series of the working range, as comma-separated text with a header line. Dates are ISO
// ("2002-01-07"); every value is written at full precision, the shortest decimal text that
// reads back to the same double. Lines end in CR LF, as in every file the program writes.
#include <string>

#include "analysis/basAnalysis.h"
#include "model/basConst.h"
#include "platform/Dates.h"

inline constexpr const char* ForecastCsvHeader = "Day,Date,Estimate";

// A date as the export writes it: "2002-01-07".
std::string isoDate(const Date& date);

// The forecast table: the header, then one line a forecast day, "1,2002-01-07,250.25", with
// the dates of the forecast window's list and the estimates `values` 1..25. Throws the
// too-few-quotes message below 25 quotes and "Type mismatch" when the last quote's date is no
// date.
std::string forecastCsvText(const ProgramState& state, const ForecastSeries& values);

// The analysis table: the header "Date,Open,High,Low,Close,Volume,Open Interest,Moving
// Average,Composite,Residual" and one "Cycle k" column per active row k; then one line per day of
// the working range with the quote, the moving average, the composite, the residual and each
// active cycle's day value; then the 25 forecast days (weekdays after the last quote) with the
// composite and the cycles only. The composite and the cycles are empty without an active
// row, the residual wherever the residual panel shows none. Throws "Type mismatch" when a
// quote's date is no date.
std::string analysisCsvText(const ProgramState& state, const ChartSeries& series);

// Writes a table through the program's whole-or-nothing writer; throws its failure.
void writeCsvFile(const std::string& path, const std::string& text);
