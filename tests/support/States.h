#pragma once
// Builders of the program state the tests start from, and the analysis as the main window's
// refresh runs it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "model/basConst.h"

// A state and the series of its last analysis, as the main window holds them.
struct AnalysedState {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<ChartSeries> last = std::make_unique<ChartSeries>();
    ProgramState* operator->() const { return state.get(); }
    ProgramState& operator*() const { return *state; }
};

// A state as the chart tests draw from, with no quotes and no last analysis: prices shown through
// "####0.00", a line chart, the quote file `fileName` (none when empty) and the moving average
// length `movingAverage` as the user typed it (none set when empty).
AnalysedState chartState(const std::string& fileName, const std::string& movingAverage = {});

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

// The days as the working range, as loadPriceDays puts them, day i dated in March 2002 on the
// day of the month 1..28, starting again at 1 after the 28th.
void loadChartDays(ProgramState& state, const std::vector<PriceDay>& days);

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
