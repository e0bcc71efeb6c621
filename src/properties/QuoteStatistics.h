#pragma once
// The summary of the working range that the data set properties window shows: file name, first
// and last date, number of quotes, first open, highest high, lowest low, last close, range and
// mean close.
#include <string>

#include "model/basConst.h"

// The ten texts of the properties window, each followed by two spaces as the window shows it.
struct QuoteStatistics {
    std::string QuoteFileName;
    std::string StartDate; // date of Quotes 1, "mm/dd/yy"
    std::string EndDate;   // date of Quotes NumQuotes, "mm/dd/yy"
    std::string NumQuotes; // plain whole number
    std::string Open;      // open of the first day, CurrencyFormat
    std::string High;      // highest high, shortest plain number
    std::string Low;       // lowest low, shortest plain number
    std::string Close;     // close of the last day, CurrencyFormat
    std::string Range;     // highest high - lowest low, CurrencyFormat
    std::string Mean;      // mean close, CurrencyFormat
};

// One pass over Quotes 1..NumQuotes. With an empty working range only the file name and the
// count ("0") are shown; the other eight boxes stay empty.
QuoteStatistics quoteStatistics(const ProgramState& state);
