#pragma once
// The market scanner: the cycle scan, the regime check and a walk-forward hit rate of every
// quote file of a folder, one file per task on the machine's cores, each file independent of
// the others (so a larger universe splits across machines by its files).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/basRegime.h"
#include "platform/Messages.h"

// One of the three strongest significant cycles of a file.
struct MarketCycle {
    int Period = 0;
    double Amplitude = 0;  // percent of the mean close
    double FalseAlarm = 1; // the scan's false-alarm chance
};

// The row of one file. A file that could not be scanned keeps its row with Problem saying why,
// in the program's words (the reader's message, the minimum of 25 quotes, no significant cycle).
struct MarketRow {
    std::string File;      // the file's name (no folder)
    std::string Path;      // as given or found
    std::string FirstDate; // as the file writes it; empty when unread
    std::string LastDate;
    int Quotes = 0;                  // quotes scanned
    std::vector<MarketCycle> Cycles; // up to three, strongest first
    std::string NextPeak;   // the composite's next peak within 25 trading days ("" when none)
    std::string NextTrough; // and its next trough
    bool RegimeComputed = false;
    MarketRegime Regime = MarketRegime::RandomWalk;
    bool HitRateComputed = false; // the walk-forward hit rate of the scan's cycles
    double HitRate = 0;
    double HitRateP = 1;
    std::string Problem; // "" for a scanned file
    double strength() const { return Cycles.empty() ? 0 : Cycles.front().Amplitude; }
};

struct MarketSettings {
    bool WholeFile = false;      // every record of each file (up to 50,000), else the first 500
    int MovingAverageLength = 1; // as the settings give it
    std::string CurrencyFormat;  // the number format the reader rounds to
};

struct MarketScan {
    std::vector<MarketRow> Rows; // in the order of the files given
    int Files = 0;               // files asked for
    bool Complete = false;       // false: cancelled; Rows holds the files done
    // The dominant periods across markets: for each period 4..250, how many markets hold a
    // significant cycle near it; and the periods shared by at least three markets.
    std::vector<int> MarketsByPeriod; // index period - 4
    std::vector<int> SharedPeriods;
};

// What the row of a file with quotes but no significant cycle says.
inline constexpr const char* MarketNoCycleMessage = "No significant cycle";
// A market holds a cycle near period P when one of its listed cycles lies within this fraction
// of P (at least one day) of it; a period held by at least MarketSharedMarkets markets is shared.
inline constexpr double MarketNearFraction = 0.10;
inline constexpr int MarketSharedMarkets = 3;
// The composite's turns are looked for on this many trading days after the last quote.
inline constexpr int MarketTurnDays = 25;
// The walk-forward test behind the hit rate: the scan's cycles, this horizon, no surrogates, and
// origins a horizon apart (the first origin, then every MarketWalkHorizon days), so that no two
// origins' horizons overlap: the hit rate shown and its exact binomial p-value are those of the
// same independent origins.
inline constexpr int MarketWalkHorizon = 25;
// The walk-forward test reads at most a file's last this many quotes (about ten years): its prefix
// sums take 16 bytes a day and period, so that a batch of whole files of 50,000 quotes on every
// core stays within memory.
inline constexpr int MarketWalkQuotes = 2500;
// A hit rate is shown only when the scan's cycles projected from at least this many of those
// origins: on a market whose scan rarely finds a significant cycle a rate of one or two
// projections ("100 %") says nothing. (Ten origins a horizon apart take 350 quotes: the first
// origin at day 100, the tenth at day 325, its horizon to day 350.)
inline constexpr int MarketWalkLeastOrigins = 10;

// The dominant periods of rows (index period - 4, periods 4..250): for each period how many rows
// list a cycle near it, each row counted once.
std::vector<int> marketsByPeriod(const std::vector<MarketRow>& rows);
// The shared periods of such counts: every run of neighbouring periods held by at least
// MarketSharedMarkets markets is one shared cycle, listed once at the period of the run held by
// the most markets (of those, the one nearest the cycles it counts).
std::vector<int> sharedPeriods(const std::vector<MarketRow>& rows,
                               const std::vector<int>& byPeriod);

// The quote files of a folder (the *.Txt files the File Open chooser lists, in name order), or
// a failure message when the folder cannot be read.
Reported<std::vector<std::string>> marketFiles(const std::string& folder);

// Scans one file; never throws (a failure becomes the row's Problem).
MarketRow scanMarketFile(const std::string& path, const MarketSettings& settings);

// Scans `paths` on the cores. `done` counts the files finished; `rowDone`, when given, is
// called (from a worker thread, under a lock) with each finished row's index so that a window
// can fill its table as the rows come. Once `cancel` reads true no further file starts and the
// result holds the files done, Complete false.
MarketScan ScanMarkets(const std::vector<std::string>& paths, const MarketSettings& settings,
                       std::atomic<int>* done = nullptr, const std::atomic<bool>* cancel = nullptr,
                       const std::function<void(std::size_t, const MarketRow&)>& rowDone = {});

// The table sorted by the strength of the leading cycle (strongest first; rows with a problem
// last, in file order), as the command line prints it: a header line and one line per row.
std::vector<MarketRow> sortedByStrength(const std::vector<MarketRow>& rows);
std::vector<std::string> marketTableLines(const std::vector<MarketRow>& rows);
// The table's columns as headings and fields, shared by the window, the printout and the CSV.
std::vector<std::string> marketHeadings();
std::vector<std::string> marketFields(const MarketRow& row);
// The CSV of the table (the same columns), and the summary lines (the shared periods; a
// cancelled scan says it is incomplete and how many files were done).
std::string marketCsv(const MarketScan& scan);
// The table's headings and the fields of its rows by strength, of which the printed lines and
// the CSV above are made, for a caller that makes both: each of them from one table.
using MarketTable = std::vector<std::vector<std::string>>;
MarketTable marketTable(const std::vector<MarketRow>& rows);
std::vector<std::string> marketTableLines(const MarketTable& table);
std::string marketCsv(const MarketTable& table);
std::vector<std::string> marketSummaryLines(const MarketScan& scan);
