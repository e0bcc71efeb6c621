#pragma once
// The continuous-contract converter: consecutive contracts of one market, each a quote file,
// spliced into one daily series long enough to measure a cycle of 60 or 120 days on.
//
// The sources are read with the program's own reader (every record, up to MaxHistoryQuotes) and
// ordered by their last date, the earliest expiry first. Each contract is in use from its roll
// day (the first day of the series taken from it) up to the day before the next contract's roll
// day; volume and open interest are those of the contract in use.
//
// The two contracts of a roll, the earlier E and the later L, must continue one another:
// - each file's dates increase strictly from record to record (a file sorted newest first, or
//   two files run together, is refused);
// - L ends after E (two files that end on one day are not consecutive contracts of one market);
// - L starts no later than E's last quote (else there is a gap between them: both dates named);
// - L quotes E's last day: the roll counts back from it, and a later contract of the same market
//   trades on the day the earlier one expires. Files of two markets with different calendars, or
//   a later file that stops short, are refused here.
// The shared days of a roll are the days quoted in both files from L's first date to E's last.
//
// The roll day, on the shared days:
// - fixed: the shared day N places before E's last quote (N = 0 rolls on E's last day); when the
//   overlap holds N shared days or fewer, its first shared day;
// - volume (open interest): the first shared day on which L's volume (open interest) exceeds
//   E's; the fixed rule decides when either contract carries none on the shared days (all zero)
//   or L's never exceeds E's.
// The roll table says which rule decided each roll.
//
// The gap of a roll is L's close minus E's close on the roll day. Back-adjusting by difference
// adds the gaps of every later roll to the prices of a contract; by ratio it multiplies them by
// the product of the later rolls' close ratios (L over E); none splices the raw prices. The last
// contract's prices are never changed. Prices are then rounded to the number format as the
// converters write them and read back.
#include <optional>
#include <string>
#include <vector>

#include "convert/basConvertSubs.h"
#include "model/basConst.h"
#include "platform/Dates.h"
#include "platform/Messages.h"

// The fewest records a source must hold (as a quote file must for File Open).
inline constexpr int MinContinuousSourceQuotes = 25;

// One source contract as the list shows it.
struct ContinuousSource {
    std::string FileName;          // as given (full path)
    std::vector<QuoteRecord> Quotes; // every record, as the quote reader takes them
    std::vector<Date> Days;        // the day of each record
    std::string FirstDate;         // "mm/dd/yy" of the first record
    std::string LastDate;          // "mm/dd/yy" of the last record
    int Records = 0;
};

// Reads one source: every record of the quote file. nullopt when the file cannot be read (its
// description and the file's name told), holds no quote record ("No daily quotes found in file"
// and its name) or fewer than MinContinuousSourceQuotes (a message naming the file and the
// count); plain boxes, title "Data Conversion Utility".
Reported<std::optional<ContinuousSource>> ReadContinuousSource(const std::string& fileName,
                                                               const std::string& currencyFormat);

// Orders the sources by last date, earliest expiry first (stable for equal dates).
void OrderByLastDate(std::vector<ContinuousSource>& sources);

// How the roll day is chosen.
enum class RollRule { FixedDays, Volume, OpenInterest };

inline constexpr int DefaultRollDays = 10;

struct RollChoice {
    RollRule Rule = RollRule::FixedDays;
    // The fixed rule's number of shared trading days before the earlier contract's last quote;
    // also the fallback of the volume and open interest rules.
    int Days = DefaultRollDays;
};

// How the older prices are adjusted at each roll.
enum class Adjustment { Difference, Ratio, None };

// What decided a roll day.
enum class RollDecision {
    FixedDays,           // the fixed rule, as chosen
    Volume,              // the later contract's volume exceeded the earlier one's
    OpenInterest,        // the later contract's open interest exceeded the earlier one's
    FixedNoVolume,       // fixed rule: the files carry no volume (or open interest)
    FixedNoCrossing,     // fixed rule: the later contract's volume (open interest) never led
};

// The text of the roll table's Rule column for a decision, e.g. "10 days", "volume",
// "10 days (no volume)", "10 days (volume never led)".
std::string rollDecisionText(RollDecision decision, const RollChoice& choice);

// One roll of the series.
struct RollRow {
    std::string Date;     // the roll day, "mm/dd/yy": the first day taken from To
    std::string From;     // the earlier contract's file name (without folder)
    std::string To;       // the later contract's file name (without folder)
    double FromClose = 0; // the closes of the two contracts on the roll day
    double ToClose = 0;
    double Gap = 0;       // ToClose - FromClose
    RollDecision DecidedBy = RollDecision::FixedDays;
};

// The choices of a continuous conversion.
struct ContinuousOptions {
    RollChoice Roll;
    Adjustment Adjust = Adjustment::Difference;
    bool KeepLatestQuotes = false;
    std::string CurrencyFormat = DefaultCurrencyFormat;
};

// The spliced series: the records (adjusted and rounded as they will be written and read back)
// and the rolls in order.
struct ContinuousSeries {
    std::vector<QuoteRecord> Quotes;
    std::vector<RollRow> Rolls;
};

// Splices sources already read and ordered by last date. nullopt, with the one message that
// explains it (exclamation icon, title "Data Conversion"), for fewer than two sources, the same
// file twice (std::filesystem::equivalent), dates that do not continue one another (see above),
// no overlap (both dates named), or an adjusted price at zero or below (naming the roll that
// causes it and proposing ratio adjustment).
Reported<std::optional<ContinuousSeries>> SpliceContinuous(
    const std::vector<ContinuousSource>& sources, const ContinuousOptions& options);

// Reads the files, orders them by last date and splices them.
Reported<std::optional<ContinuousSeries>> BuildContinuous(const std::vector<std::string>& files,
                                                          const ContinuousOptions& options);

// The file-name checks of the converters for each source against the destination: an empty
// list or name "Invalid source file name"; a destination that is one of the sources, or holds
// "*", "Invalid destination file name" (exclamation icon, title "Data Conversion").
Reported<bool> CheckContinuousNames(const std::vector<std::string>& files,
                                    const std::string& destFileText);

// Writes the series through the converters' whole-or-nothing writer (only the latest 500 with
// KeepLatestQuotes) and tells "Data file <dest> created successfully", or the failure; an
// existing destination is untouched after a failure.
Reported<bool> WriteContinuous(const ContinuousSeries& series, const std::string& destFileText,
                               const ContinuousOptions& options);

// Checks the names, builds the series and writes it: what the window's Convert and the command
// line run. The series, when one was built and written.
Reported<std::optional<ContinuousSeries>> ConvertContinuous(const std::vector<std::string>& files,
                                                            const std::string& destFileText,
                                                            const ContinuousOptions& options);

// The roll table as text lines, columns separated by blanks and lined up: a heading "Date",
// "From", "To", "Gap", "Rule" and a row a roll, the gap in the number format.
std::vector<std::string> rollTableLines(const ContinuousSeries& series,
                                        const ContinuousOptions& options);
