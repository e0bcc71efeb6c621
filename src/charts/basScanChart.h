#pragma once
// The chart of the cycle scan, amplitude against period, in the style of the chart panels: a
// frame with dashed grid lines, bold 8-point Arial labels, the amplitudes as a blue line and the
// peaks marked (the listed ten with their periods, significant ones in red), and the printout of
// the chart with the list of peaks.
#include <string>
#include <vector>

#include "analysis/basScan.h"
#include "platform/Surface.h"

// The part of a surface a chart is drawn in, in twips.
struct ChartArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Draws the scan into the area (nothing is cleared): the grid, the axis labels, the amplitude of
// every period and the peaks. A scan without periods draws the empty frame.
void DrawScanChart(Surface& surface, const CycleScan& scan, const ChartArea& area);

// The scan on a whole picture box: clears it, then DrawScanChart over all of it.
void DrawScanPanel(Surface& panel, const CycleScan& scan);

// A step of 1, 2, 2.5 or 5 times a power of ten that divides `span` into at most `most` parts.
double niceStep(double span, int most);

// Prints the scan on one page and ends the document: "Ondara - Cycle Scan" and the quote file's
// name centred, the chart 4 inches high between margins of an inch, the summary, the regime
// check's lines, and the listed peaks under their header, each marked "[x]" when picked.
// Failures travel to the caller.
void PrintScan(Surface& printer, const CycleScan& scan, const std::vector<bool>& picked,
               const std::string& quoteFileName, const std::vector<std::string>& regimeLines);
