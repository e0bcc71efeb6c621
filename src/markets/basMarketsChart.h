#pragma once
// The chart of the dominant periods across markets, in the style of the scan chart: for each
// period a bar of how many markets hold a significant cycle near it, red where at least
// MarketSharedMarkets markets do, a red dashed line at that count, and the shared periods
// written above their bars; and the printout of the scanner (the table,
// the chart and the summary).
#include <string>
#include <vector>

#include "charts/basScanChart.h"
#include "markets/basMarkets.h"
#include "platform/Surface.h"

// The periods the chart spans (those of MarketScan::MarketsByPeriod).
inline constexpr int MarketsChartShortest = 4;
inline constexpr int MarketsChartLongest = 250;

// Draws the chart into the area (nothing is cleared). A scan without rows draws the empty frame.
void DrawMarketsChart(Surface& surface, const MarketScan& scan, const ChartArea& area);

// The chart on a whole picture box: clears it, then DrawMarketsChart over all of it.
void DrawMarketsPanel(Surface& panel, const MarketScan& scan);

// Prints the scan and ends the document: "Ondara - Scan Markets" and the folder centred, the
// chart 3 inches high between margins of an inch, the summary lines, then the table sorted by the
// strength of the leading cycle, as the command line prints it: as many columns as fit across the
// page, the others in further blocks below, each led by the file names, with the headings atop
// each page's part of a block. Failures travel to the caller.
void PrintMarkets(Surface& printer, const MarketScan& scan, const std::string& folder);
