/*
 * Builds two comma-separated tables as strings; a separate step hands a finished string to the
 * file writer. The forecast table pairs the caller's estimates with computed dates, while the
 * analysis table walks the working range and then the forecast days, reading series the caller
 * must have filled. A value that is not shown still gets its comma, so the columns stay aligned. A
 * date that cannot be parsed throws while the text is being built, so no partial table is
 * returned.
 */
#include "analysis/basExport.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "analysis/basForecast.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {
constexpr const char* LineEnd = "\r\n";

Date quoteDate(const QuoteRecord& quote)
{
    const std::optional<Date> date = parseDate(quote.Date);
    if (!date)
        throw RuntimeError("Type mismatch");
    return *date;
}

void addValue(std::string& line, double value)
{
    line += ',';
    line += decimalText(value);
}
} // namespace

std::string isoDate(const Date& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string forecastCsvText(const ProgramState& state, const ForecastSeries& values)
{
    std::string message;
    if (!forecastPossible(state, message))
        throw RuntimeError(message);
    const std::vector<Date> dates = forecastDates(quoteDate(state.Quotes[slot(state.NumQuotes)]));
    std::string text = ForecastCsvHeader;
    text += LineEnd;
    for (int k = 1; k <= ForecastDays; ++k) {
        text += std::to_string(k);
        text += ',';
        text += isoDate(dates[slot(k - 1)]);
        addValue(text, values[slot(k)]);
        text += LineEnd;
    }
    return text;
}

std::string analysisCsvText(const ProgramState& state, const ChartSeries& series)
{
    // An out-of-range count is pulled to the nearest bound, which keeps the loops inside the
    // tables; a negative count yields just the header.
    const int count = std::clamp(state.NumQuotes, 0, MaxQuotes);
    // Row numbers are kept in table order, so header and values agree: active rows 1 and 3 give
    // the columns Cycle 1 and Cycle 3.
    std::vector<int> cycles;
    for (int row = 1; row <= MaxCycles; ++row)
        if (IsActiveCycle(state.Cycles[slot(row)]))
            cycles.push_back(row);
    // What the panels show: no line where a step failed or had nothing to draw.
    const bool movingAverage =
        series.PriceScaleFailure.empty() && series.MovingAverageFailure.empty();
    const bool composite = !cycles.empty();
    const bool residual = series.ResidualShown && series.ResidualFailure.empty();

    std::string text = "Date,Open,High,Low,Close,Volume,Open Interest,Moving Average,Composite,"
                       "Residual";
    for (const int row : cycles)
        text += ",Cycle " + std::to_string(row);
    text += LineEnd;

    // Writes the composite column alone; the cycles' own values come from addDayValues, after the
    // residual.
    const auto addCycles = [&](std::string& line, int day) {
        line += ',';
        if (composite)
            line += decimalText(series.Composite[slot(day)]);
    };
    const auto addDayValues = [&](std::string& line, int day) {
        for (const int row : cycles)
            addValue(line, series.DayValues[slot(row)][slot(day)]);
    };

    for (int day = 1; day <= count; ++day) {
        const QuoteRecord& quote = state.Quotes[slot(day)];
        std::string line = isoDate(quoteDate(quote));
        for (const double value :
             {quote.Open, quote.High, quote.Low, quote.Close, quote.Volume, quote.OpenInterest})
            addValue(line, value);
        line += ',';
        if (movingAverage)
            line += decimalText(series.MovingAverage[slot(day)]);
        addCycles(line, day);
        line += ',';
        if (residual)
            line += decimalText(series.Residual[slot(day)]);
        addDayValues(line, day);
        text += line;
        text += LineEnd;
    }
    // Without quotes there is no last date to count forecast days from.
    if (count == 0)
        return text;

    const std::vector<Date> dates = forecastDates(quoteDate(state.Quotes[slot(count)]));
    for (int k = 1; k <= ForecastDays; ++k) {
        // The composite and day values are read past the working range: with 100 quotes, positions
        // 101 to 125 must already be filled.
        const int day = count + k;
        // Date, then the seven columns of quotes and moving average left empty.
        std::string line = isoDate(dates[slot(k - 1)]) + ",,,,,,,";
        addCycles(line, day);
        // The residual column stays empty on forecast days, but its comma keeps the cycles under
        // their headings.
        line += ',';
        addDayValues(line, day);
        text += line;
        text += LineEnd;
    }
    return text;
}

void writeCsvFile(const std::string& path, const std::string& text)
{
    writeFileAtomically(path, text);
}
