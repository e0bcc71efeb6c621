#include "settings/QuoteRange.h"

#include <algorithm>
#include <optional>

#include "platform/Dates.h"

namespace {

// The counts as far as the tables hold them, so that a count out of step can never read or
// write past the tables.
int loadedCount(const ProgramState& state)
{
    return std::clamp(state.TotalQuotes, 0, MaxQuotes);
}

// A record's date as the date lists show it; a text that is not a date is shown as it stands.
std::string shownDate(const std::string& text)
{
    const std::optional<Date> date = parseDate(text);
    return date ? formatDate(*date) : text;
}

void takeFullRange(ProgramState& state, QuoteRangeFields& fields)
{
    const int total = loadedCount(state);
    for (int i = 1; i <= total; ++i)
        state.Quotes[slot(i)] = state.AllQuotes[slot(i)];
    state.NumQuotes = total;
    state.StartDate = state.AllQuotes[1].Date;
    state.EndDate = state.AllQuotes[slot(total)].Date;
    fields.StartText = state.StartDate;
    fields.EndText = state.EndDate;
}

bool sameDay(const std::string& text, const Date& date, int thisYear)
{
    const std::optional<Date> parsed = parseDate(text, thisYear);
    return parsed && *parsed == date;
}

// The walk over the loaded quotes: every quote from the start date on is taken, up to the quote
// of the end date; once a quote has been taken, one past the end date ends the walk before it,
// so that an end date between two quotes ends the range at the last quote before it. Records
// whose date cannot be read are passed over. Nothing is written when no quote falls between the
// two dates, so the range never becomes empty.
void takeRange(ProgramState& state, const Date& start, const Date& end, int thisYear)
{
    const int total = loadedCount(state);
    std::vector<int> taken;
    for (int i = 1; i <= total; ++i) {
        const std::optional<Date> date = parseDate(state.AllQuotes[slot(i)].Date, thisYear);
        if (!date)
            continue;
        if (*date > end) {
            if (!taken.empty())
                break;
            continue;
        }
        if (*date >= start)
            taken.push_back(i);
        if (*date == end)
            break;
    }
    if (taken.empty())
        return;
    int counter = 0;
    for (const int i : taken)
        state.Quotes[slot(++counter)] = state.AllQuotes[slot(i)];
    state.NumQuotes = counter;
    state.StartDate = state.Quotes[1].Date;
    state.EndDate = state.Quotes[slot(counter)].Date;
}

} // namespace

std::vector<std::string> loadedQuoteDates(const ProgramState& state)
{
    std::vector<std::string> dates;
    const int total = loadedCount(state);
    dates.reserve(slot(total));
    for (int i = 1; i <= total; ++i)
        dates.push_back(shownDate(state.AllQuotes[slot(i)].Date));
    return dates;
}

QuoteRangeFields workingRangeFields(const ProgramState& state)
{
    QuoteRangeFields fields;
    const int count = WorkingQuoteCount(state);
    if (loadedCount(state) != 0 && count != 0) {
        fields.StartText = shownDate(state.Quotes[1].Date);
        fields.EndText = shownDate(state.Quotes[slot(count)].Date);
    }
    fields.NumQuotesText = std::to_string(state.NumQuotes);
    return fields;
}

void restoreFullRangeTexts(const ProgramState& state, QuoteRangeFields& fields)
{
    const int total = loadedCount(state);
    if (total == 0)
        return;
    fields.StartText = state.AllQuotes[1].Date;
    fields.EndText = state.AllQuotes[slot(total)].Date;
}

void AdjustQuoteDateRange(ProgramState& state, QuoteRangeFields& fields)
{
    // The typed dates and the loaded ones are all read in one window.
    const int thisYear = todaysYear();
    const std::optional<Date> start = parseDate(fields.StartText, thisYear);
    const std::optional<Date> end = parseDate(fields.EndText, thisYear);
    const bool loaded = WorkingQuoteCount(state) != 0 && loadedCount(state) != 0;
    if (loaded && start && end) {
        if (*end <= *start) {
            takeFullRange(state, fields);
        } else if (!(sameDay(state.Quotes[1].Date, *start, thisYear) &&
                     sameDay(state.Quotes[slot(WorkingQuoteCount(state))].Date, *end, thisYear))) {
            takeRange(state, *start, *end, thisYear);
        }
    }
    fields.NumQuotesText = std::to_string(state.NumQuotes);
}
