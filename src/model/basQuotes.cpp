#include "model/basQuotes.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Conversions.h"
#include "platform/Dates.h"
#include "platform/FieldGroups.h"
#include "platform/Fields.h"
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
    state.LoadedFrom = {};
}

// True when DataPath + fileName is the file the loaded quotes were read from, under whatever
// spelling of its name ("./", a link, another folder path): the files are compared, not texts.
bool isLoadedFile(const ProgramState& state, const std::string& fileName)
{
    if (state.LoadedFrom.Path.empty())
        return false;
    std::error_code failure;
    return std::filesystem::equivalent(state.LoadedFrom.Path, state.DataPath + fileName, failure);
}

// A record as the reader takes it from the text, before it is handed on.
struct ReadRecord {
    char DateText[8]; // the date as the program holds it, formatDate's "mm/dd/yy"
    double Values[6]; // open, high, low, close, volume and open interest, rounded
    bool Rounded;     // rounding to the number format changed one of them
};

// Fills the values of `record` from the six number fields of a group with a date, read as
// `read`; false for a group passed over. Prices are held rounded to the number format (`held`,
// by the format read once for the whole file); a zero, missing or non-numeric price, one that
// rounds to zero, or a negative product drops the record, so that every price held is positive
// and every line the writer makes reads back as a record.
bool takeValues(const double (&read)[6], const double (&held)[6], ReadRecord& record)
{
    if (!(held[0] * held[1] * held[2] * held[3] > 0))
        return false;
    record.Rounded = false;
    for (std::size_t i = 0; i < 6; ++i) {
        record.Values[i] = held[i];
        record.Rounded = record.Rounded || held[i] != read[i];
    }
    return true;
}

// The day's text as the program holds it, into the record.
void holdDateText(const Date& day, ReadRecord& record)
{
    const std::string text = formatDate(day);
    std::copy_n(text.begin(), sizeof record.DateText, record.DateText);
}

// takeQuoteFields on fields that are views into the file's text, into `record`: the day of a
// usable record, nullopt for a group passed over.
std::optional<Date> takeFields(std::span<const std::string_view> fields,
                               const PatternRounding& rounding, int thisYear, ReadRecord& record)
{
    if (fields.size() != FieldsPerQuote)
        return std::nullopt;
    // Records are not resynchronised at line ends: a group whose first field is no date
    // (a header line, a shifted group) is passed over whole.
    const std::optional<Date> date = parseDate(fields[0], thisYear);
    if (!date)
        return std::nullopt;
    double read[6];
    double held[6];
    for (std::size_t i = 0; i < 6; ++i) {
        read[i] = leadingNumber(fields[i + 1]);
        held[i] = rounding(read[i]);
    }
    if (!takeValues(read, held, record))
        return std::nullopt;
    holdDateText(*date, record);
    return date;
}

// Puts the record into `quote` as the tables hold it.
void holdRecord(const ReadRecord& record, QuoteRecord& quote)
{
    quote.Date.assign(record.DateText, sizeof record.DateText);
    quote.Open = record.Values[0];
    quote.High = record.Values[1];
    quote.Low = record.Values[2];
    quote.Close = record.Values[3];
    quote.Volume = record.Values[4];
    quote.OpenInterest = record.Values[5];
}

// What the quick reading of a record found: the characters its fields take (0 when the text
// ahead has another shape, left to the field reader) and whether the record is usable.
struct QuickRecord {
    std::size_t Length = 0;
    bool Usable = false;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isSeparator(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

// The quick reading of a record in the shape the program writes and nearly every vendor's file
// has: a date of digits and "/", "-" or "." (no blank) and a comma, then six plain decimal
// numbers (plainNumberAt), each after blanks or none, the first five followed by a comma, the
// last by a comma, a line end or the end of the text. The field reader makes exactly these
// seven texts the record's fields (nothing to trim, no quote, no separator inside), and
// leadingNumber reads each number as plainNumberAt does; so the record is the one takeFields
// makes of the fields. On any other shape nothing is read.
QuickRecord takeQuickRecord(std::string_view text, const PatternRounding& rounding, int thisYear,
                            ReadRecord& record)
{
    std::size_t pos = 0;
    while (pos < text.size() && ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '/' ||
                                 text[pos] == '-' || text[pos] == '.'))
        ++pos;
    if (pos == 0 || pos == text.size() || text[pos] != ',')
        return {};
    const std::string_view dateField = text.substr(0, pos);
    double read[6];
    double held[6];
    for (std::size_t i = 0; i < 6; ++i) {
        ++pos; // the comma
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        const PlainNumber number = plainNumberAt(text.substr(pos));
        if (number.Length == 0)
            return {};
        pos += number.Length;
        const bool ends = i < 5 ? pos < text.size() && text[pos] == ','
                                : pos == text.size() || isSeparator(text[pos]);
        if (!ends)
            return {};
        read[i] = number.Value;
        held[i] = rounding(number);
    }
    // A date in the held form is held as it stands, when parseDate reads it as a date:
    // formatDate gives back the text (hasHeldDateForm). Its parts are tested here, not made
    // into the optional date parseDate gives, which would pass through memory.
    if (hasHeldDateForm(dateField)) {
        const DateParts parts = heldDateParts(dateField, thisYear);
        if (!isCalendarDay(parts.Year, parts.Month, parts.Day) || !takeValues(read, held, record))
            return {pos, false};
        std::copy_n(dateField.begin(), sizeof record.DateText, record.DateText);
        return {pos, true};
    }
    const std::optional<Date> date = parseDate(dateField, thisYear);
    if (!date || !takeValues(read, held, record))
        return {pos, false};
    holdDateText(*date, record);
    return {pos, true};
}
} // namespace

std::optional<TakenQuote> takeQuoteFields(const std::vector<std::string>& fields,
                                          const std::string& currencyFormat, int thisYear)
{
    const std::vector<std::string_view> views(fields.begin(), fields.end());
    ReadRecord record;
    const std::optional<Date> day =
        takeFields(views, PatternRounding(currencyFormat), thisYear, record);
    if (!day)
        return std::nullopt;
    TakenQuote taken{*day, {}, record.Rounded};
    holdRecord(record, taken.Record);
    return taken;
}

std::optional<TakenQuote> readBackQuoteLine(std::string_view line,
                                            const std::string& currencyFormat)
{
    // The line is read as the file reader meets it, with its line end and something after
    // it: the seven fields must end exactly at the line end, so that the next line starts
    // the next record.
    constexpr std::string_view NextLine = "next";
    std::string text(line);
    text += "\r\n";
    text += NextLine;
    FieldReader reader(text);
    std::vector<std::string> fields;
    while (fields.size() < FieldsPerQuote && !reader.atEnd())
        fields.push_back(reader.next());
    if (fields.size() != FieldsPerQuote || reader.atEnd() || reader.next() != NextLine ||
        !reader.atEnd())
        return std::nullopt;
    std::optional<TakenQuote> taken = takeQuoteFields(fields, currencyFormat);
    if (!taken)
        return std::nullopt;
    // The reader takes the leading number of a price and a positive product of the four; a
    // writer's price is a number standing alone and above zero by itself.
    for (std::size_t i = 1; i <= 4; ++i)
        if (!strictNumber(fields[i]))
            return std::nullopt;
    const QuoteRecord& quote = taken->Record;
    if (!(quote.Open > 0 && quote.High > 0 && quote.Low > 0 && quote.Close > 0))
        return std::nullopt;
    return taken;
}

namespace {

// Hands every record ReadQuoteFile takes from `text` to `take` (its number from 1 and the
// ReadRecord) until `limit` are taken; past the limit the records are only counted, unless no one
// asked for the count. Returns what was found.
template <typename Take>
QuoteTextSummary readQuoteRecords(std::string_view text, const std::string& currencyFormat,
                                  int limit, bool countAll, QuoteReading reading, Take&& take)
{
    QuoteTextSummary found;
    FieldGroupReader reader(text, FieldsPerQuote);
    std::vector<std::string_view> fields;
    int count = 0;
    // One year for the whole file, so that all its two-digit years share one window.
    const int thisYear = todaysYear();
    const PatternRounding rounding(currencyFormat);
    ReadRecord record;
    for (;;) {
        bool usable = false;
        const QuickRecord quick = reading == QuoteReading::Quick
                                      ? takeQuickRecord(reader.rest(), rounding, thisYear, record)
                                      : QuickRecord{};
        if (quick.Length > 0) {
            reader.passOverRecord(quick.Length);
            usable = quick.Usable;
        } else if (reader.next(fields)) {
            usable = takeFields(fields, rounding, thisYear, record).has_value();
        } else {
            break;
        }
        if (!usable)
            continue;
        ++found.UsableRecords;
        // Past the capacity the records are only counted: a save over the file would lose them,
        // and the one who saves is told how many.
        if (count == limit) {
            if (!countAll)
                break;
            continue;
        }
        found.Rounded = found.Rounded || record.Rounded;
        ++count;
        take(count, record);
    }
    return found;
}

// How many times `c` occurs in the text, counted in byte-wide lanes of vector registers: a
// stretch of up to 255 characters at a time into a byte count that cannot overflow.
std::size_t occurrences(std::string_view text, char c)
{
    std::size_t total = 0;
    for (std::size_t start = 0; start < text.size(); start += 255) {
        const std::size_t end = std::min(text.size(), start + 255);
        unsigned char inStretch = 0;
        for (std::size_t i = start; i < end; ++i)
            inStretch = static_cast<unsigned char>(inStretch + (text[i] == c ? 1 : 0));
        total += inStretch;
    }
    return total;
}

// Room for the records of a text, from its line count (records usually stand one to a line),
// at most `limit`.
std::size_t expectedRecords(std::string_view text, int limit)
{
    std::size_t lines = occurrences(text, '\n');
    if (lines == 0) // the old Mac line end
        lines = occurrences(text, '\r');
    return std::min(lines + 1, static_cast<std::size_t>(std::max(limit, 0)));
}

const Message TooFewQuotesMessage{
    "A minimum of 25 daily quotes is required to perform cyclical analysis", Buttons::OK,
    Icon::Information, "ONX Requirements"};

} // namespace

int parseQuoteText(std::string_view text, const std::string& currencyFormat,
                   std::array<QuoteRecord, MaxQuotes + 1>& into, QuoteTextSummary* summary)
{
    int count = 0;
    const QuoteTextSummary found =
        readQuoteRecords(text, currencyFormat, MaxQuotes, summary != nullptr, QuoteReading::Quick,
                         [&](int number, const ReadRecord& record) {
                             holdRecord(record, into[slot(number)]);
                             count = number;
                         });
    if (summary != nullptr)
        *summary = found;
    return count;
}

std::vector<QuoteRecord> parseQuoteHistory(std::string_view text, const std::string& currencyFormat,
                                           int limit, QuoteTextSummary* summary,
                                           QuoteReading reading)
{
    std::vector<QuoteRecord> records;
    records.reserve(expectedRecords(text, limit));
    const QuoteTextSummary found = readQuoteRecords(
        text, currencyFormat, std::max(limit, 0), summary != nullptr, reading,
        [&](int, const ReadRecord& record) { holdRecord(record, records.emplace_back()); });
    if (summary != nullptr)
        *summary = found;
    return records;
}

Reported<QuoteHistory> ReadQuoteHistory(const std::string& path, const std::string& currencyFormat)
{
    return ReadQuoteHistory(path, currencyFormat, MaxHistoryQuotes);
}

Reported<QuoteHistory> ReadQuoteHistory(const std::string& path, const std::string& currencyFormat,
                                        int limit)
{
    Reported<QuoteHistory> read;
    QuoteTextSummary summary;
    try {
        read.Value.Quotes = parseQuoteHistory(readTextFile(path), currencyFormat, limit, &summary);
    } catch (const std::exception& failure) {
        read.Value = {};
        read.Told.add(ErrorDescription(failure));
        return read;
    }
    read.Value.FileQuotes = summary.UsableRecords;
    if (read.Value.Quotes.size() < static_cast<std::size_t>(MinQuotes)) {
        read.Value.Quotes.clear();
        read.Told.add(TooFewQuotesMessage);
        return read;
    }
    if (summary.UsableRecords > limit)
        read.Told.add("This file holds more than " + std::to_string(limit) +
                          " daily quotes. The first " + std::to_string(limit) +
                          " were used, from " + read.Value.Quotes.front().Date + " to " +
                          read.Value.Quotes.back().Date + ".",
                      Buttons::OK, Icon::Information, "ONX");
    return read;
}

std::string moreThanMaxQuotesMessage(const std::string& firstDate, const std::string& lastDate)
{
    return "This file holds more than " + std::to_string(MaxQuotes) + " daily quotes. The first " +
           std::to_string(MaxQuotes) + " were loaded, from " + firstDate + " to " + lastDate +
           ".\r\n\r\nTo analyse the latest quotes, convert the vendor's file again with \"" +
           "Keep only the latest 500 quotes\" checked.";
}

Reported<int> ReadQuoteFile(ProgramState& state)
{
    int count = 0;
    QuoteTextSummary summary;
    state.LoadedFrom = {};
    try {
        const std::string text = readTextFile(state.DataPath + state.QuoteFileName);
        count = parseQuoteText(text, state.CurrencyFormat, state.AllQuotes, &summary);
    } catch (const std::exception& failure) {
        unloadQuoteFile(state);
        return {0, ErrorDescription(failure)};
    }
    std::copy_n(state.AllQuotes.begin() + 1, count, state.Quotes.begin() + 1);

    if (count < MinQuotes) {
        unloadQuoteFile(state);
        return {0, TooFewQuotesMessage};
    }
    state.StartDate = state.AllQuotes[1].Date;
    state.EndDate = state.AllQuotes[slot(count)].Date;
    state.TotalQuotes = count;
    state.NumQuotes = count;
    state.LoadedFrom.Path = state.DataPath + state.QuoteFileName;
    state.LoadedFrom.Name = state.QuoteFileName;
    state.LoadedFrom.RoundedFormat = summary.Rounded ? state.CurrencyFormat : std::string();
    state.LoadedFrom.FileQuotes = summary.UsableRecords;
    state.LoadedFrom.LoadedQuotes = count;
    // Reading keeps the first records of the file; the user is told which ones, since a
    // trader would expect the latest.
    Reported<int> read{count, {}};
    if (summary.UsableRecords > count)
        read.Told.add(moreThanMaxQuotesMessage(state.StartDate, state.EndDate), Buttons::OK,
                      Icon::Information, "ONX");
    return read;
}

Reported<std::vector<QuoteRecord>> QuotesToAnalyse(const ProgramState& state, bool wholeFile)
{
    Reported<std::vector<QuoteRecord>> chosen;
    if (!wholeFile) {
        const auto first = state.Quotes.begin() + 1;
        chosen.Value.assign(first, first + WorkingQuoteCount(state));
        return chosen;
    }
    Reported<QuoteHistory> read =
        ReadQuoteHistory(state.DataPath + state.QuoteFileName, state.CurrencyFormat);
    chosen.Told = std::move(read.Told);
    chosen.Value = std::move(read.Value.Quotes);
    return chosen;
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

std::string replaceLoadedFileQuestion(const ProgramState& state, const std::string& fileName)
{
    const QuoteFileOrigin& origin = state.LoadedFrom;
    const int left = origin.FileQuotes - origin.LoadedQuotes;
    if ((origin.RoundedFormat.empty() && left <= 0) || !isLoadedFile(state, fileName))
        return {};
    std::string question;
    if (!origin.RoundedFormat.empty())
        question = "The quotes of " + origin.Name + " were rounded to the number format " +
                   origin.RoundedFormat +
                   " when they were read. Saving writes the rounded values over the file.";
    if (left > 0) {
        if (!question.empty())
            question += "\r\n\r\n";
        question += origin.Name + " holds " + std::to_string(origin.FileQuotes) +
                    " daily quotes, of which only the first " +
                    std::to_string(origin.LoadedQuotes) +
                    " were loaded. Saving replaces the file, and its last " +
                    (left == 1 ? std::string("quote is lost.")
                               : std::to_string(left) + " quotes are lost.");
    }
    return question + " Save anyway?";
}

Messages AskBeforeReplacingLoadedFile(const ProgramState& state, const std::string& fileName)
{
    const std::string question = replaceLoadedFileQuestion(state, fileName);
    if (question.empty())
        return {};
    return Message{question, Buttons::YesNo, Icon::Warning, "Ondara"};
}

void NoteQuoteFileSaved(ProgramState& state, const std::string& fileName)
{
    if (isLoadedFile(state, fileName))
        state.LoadedFrom = {};
}

Reported<bool> WriteQuoteFile(ProgramState& state, const std::string& fileName)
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
        return {false, ErrorDescription(failure)};
    }

    NoteQuoteFileSaved(state, fileName);
    // Only a file safely written makes the working range the whole data set.
    std::copy_n(state.Quotes.begin() + 1, count, state.AllQuotes.begin() + 1);
    state.StartDate = count > 0 ? state.AllQuotes[1].Date : std::string();
    state.EndDate = count > 0 ? state.AllQuotes[slot(count)].Date : std::string();
    state.TotalQuotes = count;
    state.NumQuotes = count;
    return {true, {}};
}
