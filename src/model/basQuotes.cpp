#include "model/basQuotes.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/FieldGroups.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

namespace {
constexpr std::size_t FieldsPerQuote = 7;

// No quote file is loaded after a refused or failed read.
void unloadQuoteFile(ProgramState& state)
{
    state.QuoteFileName.clear();
    state.TotalQuotes = 0;
    state.NumQuotes = 0;
}
} // namespace

int parseQuoteText(std::string_view text, const std::string& currencyFormat,
                   std::array<QuoteRecord, MaxQuotes + 1>& into, bool* more)
{
    if (more != nullptr)
        *more = false;
    FieldGroupReader reader(text, FieldsPerQuote);
    std::vector<std::string> fields;
    int count = 0;
    // One year for the whole file, so that all its two-digit years share one window.
    const int thisYear = todaysYear();
    while (reader.next(fields)) {
        // Records are not resynchronised at line ends: a group whose first field is no date
        // (a header line, a shifted group) is passed over whole.
        const std::optional<Date> date = parseDate(fields[0], thisYear);
        if (!date)
            continue;
        // Prices are held rounded to the number format; a zero, missing or non-numeric price,
        // one that rounds to zero, or a negative product drops the record, so that every price
        // held is positive and every line the writer makes reads back as a record.
        const double open = roundToPattern(leadingNumber(fields[1]), currencyFormat);
        const double high = roundToPattern(leadingNumber(fields[2]), currencyFormat);
        const double low = roundToPattern(leadingNumber(fields[3]), currencyFormat);
        const double close = roundToPattern(leadingNumber(fields[4]), currencyFormat);
        if (!(open * high * low * close > 0))
            continue;
        if (++count > MaxQuotes) {
            count = MaxQuotes;
            if (more != nullptr)
                *more = true;
            break;
        }
        QuoteRecord& quote = into[slot(count)];
        quote.Date = formatDate(*date);
        quote.Open = open;
        quote.High = high;
        quote.Low = low;
        quote.Close = close;
        quote.Volume = roundToPattern(leadingNumber(fields[5]), currencyFormat);
        quote.OpenInterest = roundToPattern(leadingNumber(fields[6]), currencyFormat);
    }
    return count;
}

std::string moreThanMaxQuotesMessage(const std::string& firstDate, const std::string& lastDate)
{
    return "This file holds more than " + std::to_string(MaxQuotes) + " daily quotes. The first " +
           std::to_string(MaxQuotes) + " were loaded, from " + firstDate + " to " + lastDate +
           ".\r\n\r\nTo analyse the latest quotes, convert the vendor's file again with \"" +
           "Keep only the latest 500 quotes\" checked.";
}

int ReadQuoteFile(ProgramState& state)
{
    int count = 0;
    bool more = false;
    try {
        const std::string text = readTextFile(state.DataPath + state.QuoteFileName);
        count = parseQuoteText(text, state.CurrencyFormat, state.AllQuotes, &more);
    } catch (const std::exception& failure) {
        ShowErrorDescription(failure);
        unloadQuoteFile(state);
        return 0;
    }
    std::copy_n(state.AllQuotes.begin() + 1, count, state.Quotes.begin() + 1);

    if (count < MinQuotes) {
        MsgBox("A minimum of 25 daily quotes is required to perform cyclical analysis", Buttons::OK,
               Icon::Information, "ONX Requirements");
        unloadQuoteFile(state);
        return 0;
    }
    state.StartDate = state.AllQuotes[1].Date;
    state.EndDate = state.AllQuotes[slot(count)].Date;
    state.TotalQuotes = count;
    state.NumQuotes = count;
    // Reading keeps the first records of the file; the user is told which ones, since a
    // trader would expect the latest.
    if (more)
        MsgBox(moreThanMaxQuotesMessage(state.StartDate, state.EndDate), Buttons::OK,
               Icon::Information, "ONX");
    return count;
}

std::string quoteLine(const QuoteRecord& quote, const std::string& currencyFormat)
{
    // The date is written "mm/dd/yy" whatever form it is held in; a text that is no date is
    // written as it stands.
    const std::optional<Date> date = parseDate(quote.Date);
    std::string line = date ? formatDate(*date) : quote.Date;
    for (const double value :
         {quote.Open, quote.High, quote.Low, quote.Close, quote.Volume, quote.OpenInterest}) {
        line += ", ";
        line += formatNumber(value, currencyFormat);
    }
    return line;
}

bool WriteQuoteFile(ProgramState& state, const std::string& fileName)
{
    const int count = WorkingQuoteCount(state);
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 64);
    for (int i = 1; i <= count; ++i) {
        text += quoteLine(state.Quotes[slot(i)], state.CurrencyFormat);
        text += "\r\n";
    }
    try {
        writeFileAtomically(state.DataPath + fileName, text);
    } catch (const std::exception& failure) {
        ShowErrorDescription(failure);
        return false;
    }

    // Only a file safely written makes the working range the whole data set.
    std::copy_n(state.Quotes.begin() + 1, count, state.AllQuotes.begin() + 1);
    state.StartDate = count > 0 ? state.AllQuotes[1].Date : std::string();
    state.EndDate = count > 0 ? state.AllQuotes[slot(count)].Date : std::string();
    state.TotalQuotes = count;
    state.NumQuotes = count;
    return true;
}
