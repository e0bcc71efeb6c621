/*
 * Fills a ProgramState with made-up quotes, so that tests can start from known prices and dates.
 * Quotes are stored from slot 1, and the counts are set to the number loaded. Some loaders fill
 * only the working range in Quotes, while others fill AllQuotes as well and set StartDate and
 * EndDate from it.
 */
#include "support/States.h"

#include <chrono>

#include "platform/Dates.h"

void loadPriceDays(ProgramState& state, const std::vector<PriceDay>& days,
                   const std::function<std::string(std::size_t)>& dateOf)
{
    for (std::size_t i = 0; i < days.size(); ++i) {
        // days counts from 0 but the table from 1, so days[0] goes to slot 1 and dateOf gets 1 for
        // it. Volume and open interest keep their earlier values.
        QuoteRecord& quote = state.Quotes[i + 1];
        quote.Date = dateOf(i + 1);
        quote.Open = days[i].open;
        quote.High = days[i].high;
        quote.Low = days[i].low;
        quote.Close = days[i].close;
    }
    state.NumQuotes = static_cast<int>(days.size());
    state.TotalQuotes = state.NumQuotes;
}

AnalysedState chartState(const std::string& fileName, const std::string& movingAverage)
{
    AnalysedState analysed;
    analysed->CurrencyFormat = "####0.00";
    analysed->ChartType = "Line Chart";
    analysed->QuoteFileName = fileName;
    analysed->MovingAverageIndex = movingAverage;
    return analysed;
}

void loadChartDays(ProgramState& state, const std::vector<PriceDay>& days)
{
    // Day 28 gives "03/28/02" and day 29 gives "03/1/02": the day has no leading zero, and dates
    // repeat in longer lists.
    loadPriceDays(state, days,
                  [](std::size_t i) { return "03/" + std::to_string((i - 1) % 28 + 1) + "/02"; });
}

void loadDatedDays(ProgramState& state, const std::vector<DatedDay>& days, double volume,
                   double openInterest)
{
    int i = 0;
    for (const DatedDay& day : days) {
        ++i;
        state.AllQuotes[slot(i)] = {day.date,  day.open, day.high,    day.low,
                                    day.close, volume,   openInterest};
        state.Quotes[slot(i)] = state.AllQuotes[slot(i)];
    }
    state.TotalQuotes = i;
    state.NumQuotes = i;
    // Without days, slot 1 may still hold an earlier load's quote, so the dates are emptied
    // instead of read from it.
    state.StartDate = i > 0 ? state.AllQuotes[1].Date : std::string();
    state.EndDate = i > 0 ? state.AllQuotes[slot(i)].Date : std::string();
}

void loadWeekdayQuotes(ProgramState& state, int count)
{
    using namespace std::chrono;
    sys_days day = sys_days{year{2002} / January / 2};
    for (int i = 1; i <= count; ++i) {
        // Day numbers 1 and 7 are the weekend. Quote 3 falls on Friday 01/04/02, so quote 4 moves
        // on from Saturday to Monday 01/07/02.
        while (dayOfWeek(Date{day}) == 1 || dayOfWeek(Date{day}) == 7)
            day += days{1};
        QuoteRecord& quote = state.AllQuotes[slot(i)];
        quote = {formatDate(Date{day}),
                 100.0 + i,
                 110.0 + i,
                 90.0 + i,
                 105.0 + i,
                 1000.0 + i,
                 5000.0 + i};
        state.Quotes[slot(i)] = quote;
        day += days{1};
    }
    state.TotalQuotes = count;
    state.NumQuotes = count;
    // Both dates are read back from the table, so count must be at least 1 for them to come from
    // this load.
    state.StartDate = state.AllQuotes[1].Date;
    state.EndDate = state.AllQuotes[slot(count)].Date;
    state.QuoteFileName = "TEST.Txt";
}

ChartSeries analysed(const ProgramState& state)
{
    return AnalyseWorkingRange(state);
}
