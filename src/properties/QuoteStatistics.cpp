/*
 * Turns the working quotes into display texts in one pass: the raw numbers are gathered first,
 * then formatted, with shown adding the trailing spaces. Quotes are counted from 1, so the last
 * one sits at index count.
 */
#include "properties/QuoteStatistics.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/Dates.h"
#include "platform/Numbers.h"

namespace {

// Every value text is followed by two spaces.
std::string shown(const std::string& text)
{
    return text + "  ";
}

std::string shownDate(const std::string& text)
{
    // A date that does not parse is shown as it is stored, not dropped.
    const std::optional<Date> date = parseDate(text);
    return shown(date ? formatDate(*date) : text);
}

} // namespace

QuoteStatistics quoteStatistics(const ProgramState& state)
{
    QuoteStatistics statistics;
    const int count = WorkingQuoteCount(state);
    statistics.QuoteFileName = shown(state.QuoteFileName);
    statistics.NumQuotes = shown(std::to_string(count));
    // Leaving here keeps the mean from dividing by zero and the infinite starting extremes from
    // reaching the texts.
    if (count == 0)
        return statistics;

    const QuoteRecord& first = state.Quotes[1];
    const QuoteRecord& last = state.Quotes[static_cast<std::size_t>(count)];
    // The running extremes start beyond any price, so that a data set priced above 99999
    // still shows its own lowest low.
    double highest = -std::numeric_limits<double>::infinity();
    double lowest = std::numeric_limits<double>::infinity();
    double sum = 0;
    for (int i = 1; i <= count; ++i) {
        const QuoteRecord& quote = state.Quotes[static_cast<std::size_t>(i)];
        sum += quote.Close;
        if (quote.High > highest)
            highest = quote.High;
        if (quote.Low < lowest)
            lowest = quote.Low;
    }

    const std::string& pattern = state.CurrencyFormat;
    statistics.StartDate = shownDate(first.Date);
    statistics.EndDate = shownDate(last.Date);
    statistics.Open = shown(formatNumber(first.Open, pattern));
    statistics.High = shown(decimalText(highest));
    statistics.Low = shown(decimalText(lowest));
    statistics.Close = shown(formatNumber(last.Close, pattern));
    // Spans the whole set: days of 9 to 11 and 10 to 14 give 5, though neither day alone moves
    // more than 4.
    statistics.Range = shown(formatNumber(highest - lowest, pattern));
    statistics.Mean = shown(formatNumber(sum / count, pattern));
    return statistics;
}
