#pragma once
// The chart of the walk-forward test, in the style of the chart panels (bold 8-point Arial
// labels, dashed grey grid lines, a black frame):
//   - above, the closes of the range tested in black, and every projection drawn thin from the
//     close at its origin over the h days after it: the composite's in light blue and, when asked
//     for, the forecast's in light red; dates across, prices up;
//   - below, the hit rate by day after the origin 1..h of each projection (blue, red) over the
//     grey band within which 95 % of the surrogates' hit rates fall, and the 50 % line; days
//     across, percentages up.
// A result without origins (none run yet) draws the closes and the empty frames. The chart is
// drawn as a few long primitives: one line through the closes, one a projection (of origins
// closer than WalkChartOriginSpacing, every k-th), a rectangle a day of the band.
#include <span>
#include <string>
#include <vector>

#include "charts/basScanChart.h"
#include "model/basConst.h"
#include "platform/Surface.h"
#include "walkforward/basWalkForward.h"

// The colours of the chart, which its tests and the window's legend use.
namespace WalkChartColors {
constexpr Rgb Closes = Colors::Black;
constexpr Rgb CompositeProjection{110, 110, 255};
constexpr Rgb ForecastProjection{255, 120, 120};
constexpr Rgb CompositeHits = Colors::Blue;
constexpr Rgb ForecastHits = Colors::Red;
constexpr Rgb ChanceBand{214, 214, 214};
} // namespace WalkChartColors

// The chart's size in the window, in twips: a picture of it drawn elsewhere (the command line's
// --chart) on a canvas or a vector surface of this size looks as the window shows it.
inline constexpr double WalkChartWidth = 9960;
inline constexpr double WalkChartHeight = 4800;

// The least room between the origins of two projections drawn, in twips (a pixel at 96 dpi):
// of origins closer together only every k-th is drawn.
inline constexpr double WalkChartOriginSpacing = 15;

// The share of the area's height the upper plot (closes and projections) takes.
inline constexpr double WalkChartUpperShare = 0.6;

// Where the chart drew its two plots inside the area, in the surface's twips: the rectangles
// inside the frames. Tests use them to check that what was drawn stays in its place.
struct WalkChartPlots {
    ChartArea Upper;
    ChartArea Lower;
};

// Draws the chart into the area (nothing is cleared). `quotes` are the quotes the result was
// run on (position i - 1 is day i); the forecast's projections and hit rates are drawn when
// `withForecast`. Returns the plots' rectangles (empty ones when the area is too small to hold
// them, and nothing was drawn).
WalkChartPlots drawWalkForwardChart(Surface& surface, const WalkForwardResult& result,
                                    std::span<const QuoteRecord> quotes, const ChartArea& area,
                                    bool withForecast = true);

// The chart on a whole picture box or canvas: clears it, then drawWalkForwardChart over all of it.
WalkChartPlots drawWalkForwardPanel(Surface& panel, const WalkForwardResult& result,
                                    std::span<const QuoteRecord> quotes, bool withForecast = true);

// Prints the test and ends the document: "Ondara - Walk-Forward Test" and the quote file's name
// centred, the chart 4.5 inches high between margins of an inch, then the report's lines and the
// regime's in 9-point Courier New, a line wider than the chart wrapped at its words (indented two
// more than the line), on further pages as they need. Failures travel to the caller.
void printWalkForward(Surface& printer, const WalkForwardResult& result,
                      std::span<const QuoteRecord> quotes, const std::vector<std::string>& report,
                      const std::vector<std::string>& regime, const std::string& quoteFileName,
                      bool withForecast = true);
