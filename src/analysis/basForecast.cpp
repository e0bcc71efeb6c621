/*
 * Projects the active cycles past the last quote and prepares what the forecast window shows:
 * estimates, chart range, dates and list lines. forecastEstimates does the sine arithmetic on any
 * run of quotes, and computeForecastValues applies it to the working range and shifts the result
 * to indexes starting at 1. The caller passes those values on to estimatedValuesLines, which pairs
 * them with the weekdays from forecastDates. Functions that look back over the last quotes check
 * the range first, because their indexes are counted back from NumQuotes.
 */
#include "analysis/basForecast.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {

// Every active cycle swings this many price units either way in the estimate.
constexpr double ForecastAmplitude = 4;

// The chart and the lists reach back 24 quotes before the last one.
void requireForecastRange(const ProgramState& state)
{
    // The lower bound is tested first, so a short range gets the readable message. Callers then
    // index from NumQuotes - 24, which is at least 1 once this has passed.
    if (state.NumQuotes < ForecastDays)
        throw RuntimeError(ForecastTooFewQuotesMessage);
    if (state.NumQuotes > MaxQuotes)
        throw RuntimeError("Subscript out of range");
}

// The highs and lows of the last 25 quotes, widened by 2% each way and then made symmetric about
// the last close with the larger of the two half-widths.
ForecastRange chartRange(const ProgramState& state)
{
    const int count = state.NumQuotes;
    // Starting values far outside ordinary prices, so the first quote replaces both.
    double top = -99999;
    double bottom = 99999;
    for (int i = count - (ForecastDays - 1); i <= count; ++i) {
        const QuoteRecord& quote = state.Quotes[slot(i)];
        if (quote.High > top)
            top = quote.High;
        if (quote.Low < bottom)
            bottom = quote.Low;
    }
    // Example: highest high 110, lowest low 95, last close 100. Widening gives 112.2 and 93.1, so
    // the half-widths are 12.2 above and 6.9 below. The larger one wins and bottom becomes 200 -
    // 112.2 = 87.8.
    top = top * 1.02;
    bottom = bottom * 0.98;
    const double close = state.Quotes[slot(count)].Close;
    const double above = top - close;
    const double below = close - bottom;
    if (below >= above)
        top = 2 * close - bottom;
    else
        bottom = 2 * close - top;
    // The daily range stays 0 here; forecastChartRange fills it in.
    return {top, bottom, 0};
}

// The largest High - Low of the whole working range.
double largestDailyRange(const ProgramState& state)
{
    double largest = 0;
    for (int i = 1; i <= state.NumQuotes; ++i) {
        const QuoteRecord& quote = state.Quotes[slot(i)];
        if (quote.High - quote.Low > largest)
            largest = quote.High - quote.Low;
    }
    return largest;
}

// "mm/dd/yy" of a quote's date; a text that is no date stands as it is.
std::string quoteDateText(const QuoteRecord& quote)
{
    const std::optional<Date> date = parseDate(quote.Date);
    return date ? formatDate(*date) : quote.Date;
}

// Pads one digit to two places so that 1 to 25 line up: 7 gives " 7", 25 stays "25".
std::string numberColumn(int number)
{
    const std::string digits = std::to_string(number);
    return digits.size() == 1 ? " " + digits : digits;
}

} // namespace

bool forecastPossible(const ProgramState& state, std::string& message)
{
    if (state.NumQuotes >= ForecastDays)
        return true;
    message = ForecastTooFewQuotesMessage;
    return false;
}

std::string forecastCaption(const ProgramState& state)
{
    return "ONX Forecast - [" + state.QuoteFileName + "]";
}

std::vector<double> forecastEstimates(std::span<const CycleRecord> rows, int count,
                                      double lastClose, int days, Arithmetic how)
{
    // A negative day count is treated as 0 and gives an empty result.
    std::vector<double> values(static_cast<std::size_t>(std::max(days, 0)), 0.0);
    for (const CycleRecord& cycle : rows) {
        if (!IsActiveCycle(cycle))
            continue;
        // Shift is scaled by the length of the run, so the same Shift means a different angle when
        // count changes: Shift 25 over 100 quotes gives a phase of pi.
        const double omega = TwoPi / cycle.Period;
        const double phase = cycle.Shift * FourPi / count;
        if (how == Arithmetic::Quick) {
            // The starting angle is that of day count + 1, the same as k = 1 in the exact loop
            // below, so both ways fill the same days.
            addSinesByRotation(ForecastAmplitude, phase + (count + 1) * omega, omega, values);
            continue;
        }
        for (int k = 1; k <= days; ++k)
            values[slot(k - 1)] += ForecastAmplitude * std::sin(phase + (count + k) * omega);
    }
    // The close is added once, after all cycles have been summed around 0. Without an active row
    // every estimate is therefore the last close itself.
    for (double& value : values)
        value += lastClose;
    return values;
}

void computeForecastValues(const ProgramState& state, std::array<double, ForecastDays + 1>& values)
{
    const int count = state.NumQuotes;
    if (count < 1 || count > MaxQuotes)
        throw RuntimeError("Subscript out of range");
    // Row 0 of Cycles is skipped, since the rows in use are numbered from 1. The range check above
    // must come first because the last close is read here.
    const std::vector<double> estimates =
        forecastEstimates(std::span<const CycleRecord>(state.Cycles).subspan(1, MaxCycles), count,
                          state.Quotes[slot(count)].Close, ForecastDays);
    // Moves the estimates from indexes 0..24 to 1..25; values[0] is left as it was.
    for (int k = 1; k <= ForecastDays; ++k)
        values[slot(k)] = estimates[slot(k - 1)];
}

ForecastRange forecastChartRange(const ProgramState& state)
{
    requireForecastRange(state);
    ForecastRange range = chartRange(state);
    // The range is symmetric, so its height is twice the larger half-width and is 0 only when the
    // prices leave no width on either side of the close.
    if (range.top - range.bottom == 0)
        throw RuntimeError("Division by zero");
    range.dailyRange = largestDailyRange(state);
    return range;
}

std::vector<Date> forecastDates(const Date& lastQuoteDate)
{
    constexpr int Sunday = 1;
    constexpr int Saturday = 7;
    std::vector<Date> dates;
    dates.reserve(ForecastDays);
    Date day = lastQuoteDate;
    for (int k = 1; k <= ForecastDays; ++k) {
        // From Friday the next day is Saturday, and two more days lead to Monday, so the Sunday
        // test no longer applies. From Saturday the next day is Sunday, and one more leads to
        // Monday.
        day = addDays(day, 1);
        if (dayOfWeek(day) == Saturday)
            day = addDays(day, 2);
        if (dayOfWeek(day) == Sunday)
            day = addDays(day, 1);
        dates.push_back(day);
    }
    return dates;
}

std::string forecastListLine(int number, const Date& date, double value)
{
    return numberColumn(number) + "  " + formatDate(date) + " " + formatNumber(value, "###.####");
}

std::vector<std::string> previousClosesLines(const ProgramState& state)
{
    requireForecastRange(state);
    std::vector<std::string> lines;
    lines.reserve(ForecastDays);
    for (int j = 1; j <= ForecastDays; ++j) {
        // With 100 quotes, j = 1 reads quote 76 and j = 25 reads quote 100, so the oldest comes
        // first.
        const QuoteRecord& quote = state.Quotes[slot(state.NumQuotes - ForecastDays + j)];
        lines.push_back(numberColumn(j) + "  " + quoteDateText(quote) + " " +
                        formatNumber(quote.Close, "###.####"));
    }
    return lines;
}

std::vector<std::string> estimatedValuesLines(const ProgramState& state,
                                              const std::array<double, ForecastDays + 1>& values)
{
    requireForecastRange(state);
    const std::optional<Date> last = parseDate(state.Quotes[slot(state.NumQuotes)].Date);
    if (!last)
        throw RuntimeError("Type mismatch");
    const std::vector<Date> dates = forecastDates(*last);
    std::vector<std::string> lines;
    lines.reserve(ForecastDays);
    for (int k = 1; k <= ForecastDays; ++k)
        lines.push_back(forecastListLine(k, dates[slot(k - 1)], values[slot(k)]));
    return lines;
}
