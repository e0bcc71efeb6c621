#pragma once
// The printouts of the main window: the price chart of the working range on one page, and the
// ten cycles of the parameter panel as a small table.
#include <string>

#include "analysis/basAnalysis.h"
#include "model/basConst.h"
#include "model/basDisk.h"
#include "platform/Surface.h"

// Prints the price chart of Quotes 1..NumQuotes on one page and ends the document: the quote
// file's name (Arial 12 bold) and the working range's first and last dates (10 bold) centred on
// the page, then a panel 4 inches high from 1 inch to (page width - 1 inch) with a 25-twip
// frame, nine reference lines (the middle one a 12-twip bar) each labelled with its price in
// CurrencyFormat, a tick per day along the bottom (150 twips every tenth day, 100 every fifth,
// 50 the others) and the prices in the ChartType style: "Candlestick Chart", "Daily Bar Chart"
// (compared exactly), any other text a line through the closes. The prices fill the middle nine
// tenths of the panel, between the series' highest high and lowest low. Reads the state only.
// A working range whose highest high equals its lowest low throws RuntimeError("Division by
// zero") after the heading was printed; failures travel to the caller's trap, and what was
// printed stays printed.
void PrintChart(const ProgramState& state, const ChartSeries& series, Surface& printer);

// Prints the ten cycles on one page and ends the document: "Ondara - Cycle Parameters" and the
// parameter file's name ("(not saved)" when there is none) centred, then one row per cycle
// 1..10 under the headings "Cycle", "Weight", "Period", "Shift" and "Decay", each column
// right-aligned at its stop, in Times New Roman. Failures travel to the caller.
void PrintParameterTable(Surface& printer, const CycleParameters& rows,
                         const std::string& paramFileName);
