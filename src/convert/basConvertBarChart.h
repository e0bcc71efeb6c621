#pragma once
// The Barchart converter: eight download layouts (C, D, E, F, G, N, S, Y) of one contract each,
// turned into daily quote lines. Prices are copied as they stand; C, D and Y have no volume or
// open interest and get 0, 0.
#include <array>
#include <cstdint>
#include <string>

#include "convert/basConvertSubs.h"

// BarchartFormat values: the layouts in the order of the window's option buttons.
enum BarchartLayout : std::int16_t {
    BarchartC = 1,
    BarchartD = 2,
    BarchartE = 3,
    BarchartF = 4,
    BarchartG = 5,
    BarchartN = 6,
    BarchartS = 7,
    BarchartY = 8,
};

// The converter's work variables: the layout of the conversion under way and the number of
// fields a line must have in each layout (positions 1 to 8, written by every successful check).
struct BarchartSettings {
    std::int16_t BarchartFormat = BarchartS;
    std::array<std::int16_t, 9> BarchartFieldCount{};
};

// The layout number of a layout letter: C 1, D 2, E 3, F 4, G 5, N 6, S 7, anything else 8.
std::int16_t barchartFormatOf(char layout);

// The file-name checks; when they pass, fills BarchartFieldCount (C 7, D 7, E 8, F 9, G 9, N 8,
// S 8, Y 6) and gives true.
Reported<bool> CheckBarchartInput(const std::string& sourceFileText,
                                  const std::string& destFileText, BarchartSettings& settings);

// The conversion loop with the two routines below, for the layout in settings.BarchartFormat.
Reported<bool> ConvertBarchartFile(ConvertFileNames& names, const std::string& sourceFileText,
                                   const std::string& destFileText,
                                   const BarchartSettings& settings,
                                   const ConvertOptions& options = {});

// Splits a line at its commas (layout E also at runs of blanks, the form its caption shows) and
// stores the fields when there are as many as the layout has; otherwise tells "Wrong number of
// fields!" (exclamation icon, title "Data Conversion Utility") and fails. The line is consumed.
Reported<bool> SplitBarchartRecord(std::string& line, SourceFieldTable& fields,
                                   const BarchartSettings& settings);

// The quote line of the layout: the rebuilt date (field 3 mm/dd/yyyy for C and D, field 3 yymmdd
// for F and G, field 2 yymmdd for E, N, S and Y), the four prices, then volume and open interest
// (or 0, 0). False when the month or day is out of range.
Reported<bool> BuildBarchartQuote(const SourceFieldTable& fields, std::string& quote,
                                  const BarchartSettings& settings);
