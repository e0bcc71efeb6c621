#pragma once
// The chart of the cycle stability map, in the style of the scan chart (bold 8-point Arial
// labels, a black frame): the window's last day across, the period up, each window's amplitude
// at each period as a colour of viridis with its scale drawn on the right, the significant peaks
// as white marks and the ridge (the strongest significant peak of each day) as a red line, grey
// where the day's strongest peak is not significant.
//
// The map is drawn at the chart's grain, not per pixel: the end days are gathered into bands at
// least CellGrain twips wide (the mean amplitude of the band's windows), each band one filled
// cell per period, and a run of periods of the same colour in a band one cell.
#include <span>
#include <string>
#include <vector>

#include "charts/basScanChart.h"
#include "model/basConst.h"
#include "platform/Surface.h"
#include "stability/basStability.h"

// The narrowest band of end days drawn, in twips: a pixel at 96 dots per inch.
inline constexpr double StabilityCellGrain = 15;

// Where the map itself lies in a chart drawn into `area` (the frame of the cells), in twips.
struct StabilityPlot {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool empty() const { return !(right > left && bottom > top); }
};
StabilityPlot stabilityPlotArea(Surface& surface, const StabilityMap& map, const ChartArea& area);

// The end day of the window whose column lies under x, or 0 outside the map.
int stabilityEndDayAt(const StabilityPlot& plot, const StabilityMap& map, double x);

// The colour of an amplitude on a scale from 0 to `top`.
Rgb stabilityColour(double amplitude, double top);
// The top of the colour scale: the largest amplitude of the map, rounded up to a step of its
// labels; 1 for a map without amplitudes.
double stabilityScaleTop(const StabilityMap& map);

// Draws the map into the area (nothing is cleared), with the column of `selectedEndDay` (0: none)
// marked. A map without columns draws the empty frame.
void DrawStabilityChart(Surface& surface, const StabilityMap& map,
                        std::span<const QuoteRecord> quotes, const ChartArea& area,
                        int selectedEndDay = 0);

// The map on a whole picture box: clears it, then DrawStabilityChart over all of it.
void DrawStabilityPanel(Surface& panel, const StabilityMap& map,
                        std::span<const QuoteRecord> quotes, int selectedEndDay = 0);

// Prints the map on one page and ends the document: "Ondara - Cycle Stability" and the quote
// file's name centred, the chart 4 inches high between margins of an inch, then the summary
// lines. Failures travel to the caller.
void PrintStability(Surface& printer, const StabilityMap& map, std::span<const QuoteRecord> quotes,
                    const std::string& quoteFileName);
