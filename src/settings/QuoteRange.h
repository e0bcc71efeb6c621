#pragma once
// The working range of quotes: the run of the loaded quotes (AllQuotes 1..TotalQuotes) that the
// analysis, the charts and the forecast work on (Quotes 1..NumQuotes, StartDate, EndDate), as
// the preferences window chooses it through its start, end and count fields.
#include <string>
#include <vector>

#include "model/basConst.h"

// The three fields of the preferences window that the range selection reads and writes.
struct QuoteRangeFields {
    std::string StartText;     // cboStartDate's text
    std::string EndText;       // cboEndDate's text
    std::string NumQuotesText; // txtNumQuotes's text
};

// The entries of both date lists: the date of AllQuotes 1..TotalQuotes in file order as
// "mm/dd/yy". Empty when no quotes are loaded.
std::vector<std::string> loadedQuoteDates(const ProgramState& state);

// The fields as the preferences window shows them when it opens: the dates of the first and the
// last quote of the working range (empty without quotes) and NumQuotes.
QuoteRangeFields workingRangeFields(const ProgramState& state);

// The full range in the date fields, as Restore Defaults puts it there: the date texts of
// AllQuotes 1 and AllQuotes TotalQuotes as stored. Without loaded quotes the fields stay as
// they are.
void restoreFullRangeTexts(const ProgramState& state, QuoteRangeFields& fields);

// Cuts the working range out of the loaded quotes for the start and end texts of the fields.
// - No quotes loaded: the range and the date fields stay as they are.
// - A text that is not a date: the range and the date fields stay as they are.
// - An end not later than the start: the full range, shown in both date fields.
// - The dates of the current first and last quote: nothing changes.
// - Otherwise the range runs from the first loaded quote on or after the start date to the
//   quote of the end date, or to the last quote before it when no quote has that date.
//   StartDate and EndDate become the dates of the range's first and last quote. Dates that
//   enclose no loaded quote leave the range as it is.
// In every case the count field shows NumQuotes afterwards.
void AdjustQuoteDateRange(ProgramState& state, QuoteRangeFields& fields);
