#pragma once
// The program-wide state of one data set and the small routines every window shares.
#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <string>

#include "platform/Messages.h"

constexpr int MaxQuotes = 500;
constexpr int MinQuotes = 25;
constexpr int MaxCycles = 10;
constexpr int ForecastDays = 25;

// The turns the cycles, the fitting and the forecast are computed with, to the digits the
// program has always used.
constexpr double Pi = 3.14159265358979;
constexpr double TwoPi = 6.28318530717958;
constexpr double FourPi = 12.56637061435916;

// The position of a table's slot i (tables are used from slot 1).
constexpr std::size_t slot(int i)
{
    return static_cast<std::size_t>(i);
}

// One trading day. The date is held as "mm/dd/yy".
struct QuoteRecord {
    std::string Date;
    double Open = 0;
    double High = 0;
    double Low = 0;
    double Close = 0;
    double Volume = 0;
    double OpenInterest = 0;
};

// One sine-wave cycle. An active row has Weight and Period both nonzero; Decay enters no
// computation.
struct CycleRecord {
    double Weight = 0;
    double Period = 0;
    double Shift = 0;
    double Decay = 0;
};

// The quote file the loaded quotes were read from, and what of it they do not hold, so that a
// save over that file can ask first. Each read sets it; it is emptied when no quotes are loaded
// and once a save has replaced that file.
struct QuoteFileOrigin {
    std::string Path;          // DataPath + QuoteFileName as read; empty: none
    std::string Name;          // QuoteFileName as read
    std::string RoundedFormat; // the number format that changed values on reading; empty: none
    int FileQuotes = 0;        // usable records the file holds, past MaxQuotes too
    int LoadedQuotes = 0;      // how many of them were loaded
};

// What the user gave: the quotes, the cycle rows, the settings and the names. Everything derived
// from them is an analysis result (analysis/basAnalysis.h), held by whoever ran the analysis.
// Every table is used from slot 1; slot 0 is never read or written.
struct ProgramState {
    std::array<QuoteRecord, MaxQuotes + 1> AllQuotes{};
    std::array<QuoteRecord, MaxQuotes + 1> Quotes{};
    int TotalQuotes = 0;
    int NumQuotes = 0;

    std::array<CycleRecord, MaxCycles + 1> Cycles{};

    std::string StartDate;
    std::string EndDate;
    std::string QuoteFileName; // without folder; empty means no quote file is loaded
    std::string ParamFileName; // full path; empty means none, or a new parameter set
    std::string HelpFileName;
    QuoteFileOrigin LoadedFrom;

    // The five settings, held as text exactly as read or chosen.
    std::string DataPath; // always ends in "/"
    std::string ChartType;
    std::string DataSource;
    std::string MovingAverageIndex;
    std::string CurrencyFormat;

    // The program's folder (without a final "/"): the parameter files and the default data
    // folder. It is the folder of the running program unless that cannot be written, when the
    // homes routine (platform/Homes.h) puts it in the user's data folder.
    std::string AppPath;
    // The running program's file name without extension.
    std::string AppName = "ondara";
    // The settings file and the help documents' folder as the homes routine decided them;
    // empty: beside the program, in AppPath.
    std::string SettingsFile;
    std::string HelpPath;
};

// NumQuotes kept inside the tables' capacity (0..MaxQuotes), so that no loop can run past a
// table.
inline int WorkingQuoteCount(const ProgramState& state)
{
    return std::clamp(state.NumQuotes, 0, MaxQuotes);
}

// An active row has Weight and Period both nonzero; only active rows enter any computation.
bool IsActiveCycle(const CycleRecord& cycle);

// True when a cycle row 1 to 10 is active.
bool HasActiveCycle(const ProgramState& state);

// Warning box: exclamation icon, OK, title "Ondara".
Message WarningMessage(const std::string& text);
// "Please use File Open option to load a quote data file", information icon, title "ONX".
Message LoadQuotesNotice();

// (a - 0.5) / b in double precision, rounded to the nearest 16-bit integer with halves to the
// even one. Throws "Division by zero" when b is 0 and "Overflow" beyond 16 bits.
int IntQuotient(int a, int b);

// Rows 1 to 10: the four parameters become 0.
void ClearCycleTable(ProgramState& state);
