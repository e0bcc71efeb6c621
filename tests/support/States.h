#pragma once
// Builders of the program state the tests start from, and the analysis as the main window's
// refresh runs it.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "model/basConst.h"

// One trading day's prices.
struct PriceDay {
    double open;
    double high;
    double low;
    double close;
};

// Puts the days into Quotes 1..N with the dates dateOf(1)..dateOf(N) and makes N both counts;
// AllQuotes and the file name stay as they are.
void loadPriceDays(ProgramState& state, const std::vector<PriceDay>& days,
                   const std::function<std::string(std::size_t)>& dateOf);

// One dated trading day.
struct DatedDay {
    const char* date;
    double open;
    double high;
    double low;
    double close;
};

// The days as the loaded data set and its working range: both tables, both counts, StartDate
// and EndDate (empty without days); every day with that volume and open interest.
void loadDatedDays(ProgramState& state, const std::vector<DatedDay>& days, double volume,
                   double openInterest);

// `count` quotes on consecutive weekdays from Wednesday 01/02/02, every field of quote i telling
// i apart (open 100 + i, high 110 + i, low 90 + i, close 105 + i, volume 1000 + i, open interest
// 5000 + i), loaded as a file "TEST.Txt" is: both tables, both counts, StartDate and EndDate.
void loadWeekdayQuotes(ProgramState& state, int count);

// The analysis of the working range after no earlier one, as the first refresh runs it before it
// draws; the series for the drawing routines.
ChartSeries analysed(const ProgramState& state);
