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
// 0 when the file was refused (fewer than 25 records: message told) or the read failed
// (description told). After either, no quote file stays loaded: QuoteFileName is empty and
// both counts are 0. A file with more than 500 usable records gives the first 500 and tells one
// information box (title "ONX", moreThanMaxQuotesMessage) naming the first and last date loaded.
Reported<int> ReadQuoteFile(ProgramState& state);

// The notice of a file that holds more daily quotes than the program takes.
std::string moreThanMaxQuotesMessage(const std::string& firstDate, const std::string& lastDate);

// What reading a quote file's text found besides the records it took.
struct QuoteTextSummary {
    int UsableRecords = 0; // every usable record of the text, those past MaxQuotes too
    bool Rounded = false;  // a value taken was changed by rounding it to the number format
};

// A record as ReadQuoteFile takes it, with the day its date field stands for.
struct TakenQuote {
    Date Day;
    QuoteRecord Record;
    bool Rounded = false; // rounding to the number format changed one of its six values
};

// What ReadQuoteFile makes of one group of seven fields: the record, its numbers rounded to the
// number format, or nullopt for a group it passes over (a first field that is no date, or four
// prices whose product is not above zero once rounded).
// A two-digit year is placed in the window of `thisYear` (today's year unless given).
std::optional<TakenQuote> takeQuoteFields(const std::vector<std::string>& fields,
                                          const std::string& currencyFormat,
                                          int thisYear = todaysYear());

// The record a line written into a quote file gives when ReadQuoteFile reads it as written, or
// nullopt: the line must hold exactly the seven fields of one record (no comma inside a field,
// no double quote that runs on past the line end), ReadQuoteFile must take them, and each of
// the four prices must be a number and nothing else, above zero in the number format.
std::optional<TakenQuote> readBackQuoteLine(std::string_view line,
                                            const std::string& currencyFormat);

// The records of a quote file's text, as ReadQuoteFile takes them, without the minimum check
// and without touching the loaded data set; `summary`, when given, tells how many usable
// records the text holds and whether rounding changed a value. Throws RuntimeError on a
// truncated record.
int parseQuoteText(std::string_view text, const std::string& currencyFormat,
                   std::array<QuoteRecord, MaxQuotes + 1>& into,
                   QuoteTextSummary* summary = nullptr);

// The most records a reading of the whole file takes (ReadQuoteHistory): two centuries of
// trading days, so that cycles of a year and more can be tested on long histories.
inline constexpr int MaxHistoryQuotes = 50000;

// Every usable record of a quote file, in the order of the file.
struct QuoteHistory {
    std::vector<QuoteRecord> Quotes;
    int FileQuotes = 0; // usable records of the file, those past MaxHistoryQuotes too
};

// How the quote reader goes through a text. Quick reads a record that stands on one line in the
// common shape ("mm/dd/yy, 99.50, 99.59, 99.25, 99.30, 6837, 50000") at once and hands any other
// to the field reader; FieldByField reads every record through the field reader: the reference
// the quick reading is checked against. Both take the same records from every text.
enum class QuoteReading { Quick, FieldByField };

// The records of a quote file's text as ReadQuoteFile takes them (the same reader, rounding and
// two-digit-year window), at most `limit` of them; `summary`, when given, as parseQuoteText.
// Throws RuntimeError on a truncated record.
std::vector<QuoteRecord> parseQuoteHistory(std::string_view text, const std::string& currencyFormat,
                                           int limit, QuoteTextSummary* summary = nullptr,
                                           QuoteReading reading = QuoteReading::Quick);

// Reads the whole quote file at `path` without the tables' cap, for the analyses that may use a
// long history; the loaded data set is not touched. Up to MaxHistoryQuotes records are taken
// (more are told by an information box naming the first and last date used). A file that cannot
// be read gives its description and no quotes; one with fewer than 25 records gives the minimum
// message of ReadQuoteFile and no quotes.
Reported<QuoteHistory> ReadQuoteHistory(const std::string& path, const std::string& currencyFormat);
// The same with at most `limit` records taken (MaxQuotes: the records File Open loads), told the
// same way when the file holds more.
Reported<QuoteHistory> ReadQuoteHistory(const std::string& path, const std::string& currencyFormat,
                                        int limit);

// The quotes an analysis of the history runs on: the working range of the loaded data set, or
// with `wholeFile` every record of its quote file read again by ReadQuoteHistory (with what that
// told; no quotes when the read failed).
Reported<std::vector<QuoteRecord>> QuotesToAnalyse(const ProgramState& state, bool wholeFile);

// One line as the program writes it, without the line end.
std::string quoteLine(const QuoteRecord& quote, const std::string& currencyFormat);

// The question a save to DataPath + fileName asks first, "" when there is none: the file is the
// one the loaded quotes were read from (the same file under any spelling of its name) and the
// read rounded its values to the number format or left some of its quotes out.
std::string replaceLoadedFileQuestion(const ProgramState& state, const std::string& fileName);

// What must be asked before a save: replaceLoadedFileQuestion (warning icon, Yes and No, title
// "Ondara") when there is one, else nothing. The save may go on when nothing is asked or the
// answer is Yes (Confirmed, platform/Dialogs.h).
Messages AskBeforeReplacingLoadedFile(const ProgramState& state, const std::string& fileName);

// After a save to DataPath + fileName: when it replaced the file the quotes were read from,
// that file now holds what was saved, and later saves over it have nothing more to ask.
void NoteQuoteFileSaved(ProgramState& state, const std::string& fileName);

// Writes Quotes 1..NumQuotes to DataPath + name, replacing any file of that name only when the
// whole file was written; the working range then becomes the whole data set. Returns false
// after a failure (description told), with the old file, AllQuotes, the counts and the dates
// unchanged.
Reported<bool> WriteQuoteFile(ProgramState& state, const std::string& fileName);
