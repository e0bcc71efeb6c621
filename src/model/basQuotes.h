#pragma once
// The daily quote file: seven comma-separated fields a line (date, open, high, low, close,
// volume, open interest), read into AllQuotes and Quotes, written from the working range.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/basConst.h"
#include "platform/Dates.h"

// Reads DataPath + QuoteFileName into both quote tables. Returns the number of records taken,
// 0 when the file was refused (fewer than 25 records: message shown) or the read failed
// (description shown). After either, no quote file stays loaded: QuoteFileName is empty and
// both counts are 0. A file with more than 500 usable records gives the first 500 and one
// information box (title "ONX", moreThanMaxQuotesMessage) naming the first and last date loaded.
int ReadQuoteFile(ProgramState& state);

// The notice of a file that holds more daily quotes than the program takes.
std::string moreThanMaxQuotesMessage(const std::string& firstDate, const std::string& lastDate);

// A record as ReadQuoteFile takes it, with the day its date field stands for.
struct TakenQuote {
    Date Day;
    QuoteRecord Record;
};

// What ReadQuoteFile makes of one group of seven fields: the record, its numbers rounded to the
// number format, or nullopt for a group it passes over (a first field that is no date, or four
// prices whose product is not above zero once rounded).
std::optional<TakenQuote> takeQuoteFields(const std::vector<std::string>& fields,
                                          const std::string& currencyFormat);

// The record a line written into a quote file gives when ReadQuoteFile reads it as written, or
// nullopt: the line must hold exactly the seven fields of one record (no comma inside a field,
// no double quote that runs on past the line end), ReadQuoteFile must take them, and each of
// the four prices must be a number and nothing else, above zero in the number format.
std::optional<TakenQuote> readBackQuoteLine(std::string_view line,
                                            const std::string& currencyFormat);

// The records of a quote file's text, as ReadQuoteFile takes them, without the minimum check
// and without touching the loaded data set; `more`, when given, tells whether usable records
// beyond MaxQuotes were left out. Throws RuntimeError on a truncated record.
int parseQuoteText(std::string_view text, const std::string& currencyFormat,
                   std::array<QuoteRecord, MaxQuotes + 1>& into, bool* more = nullptr);

// One line as the program writes it, without the line end.
std::string quoteLine(const QuoteRecord& quote, const std::string& currencyFormat);

// Writes Quotes 1..NumQuotes to DataPath + name, replacing any file of that name only when the
// whole file was written; the working range then becomes the whole data set. Returns false
// after a failure (description shown), with the old file, AllQuotes, the counts and the dates
// unchanged.
bool WriteQuoteFile(ProgramState& state, const std::string& fileName);
