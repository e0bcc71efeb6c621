#pragma once
// The forecast window's chart: the last 25 quotes in the left half, the 25 estimates in the right,
// and its five price labels, drawn from the analysis of the working range.
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "model/basConst.h"
#include "platform/Surface.h"

// The five label texts of the forecast chart from top to bottom: top, (3 top + bottom) / 4,
// the middle, (top + 3 bottom) / 4 and bottom, each under " ##.###".
std::vector<std::string> forecastLabelTexts(double top, double bottom);

// Prints the five labels at x = 0 and the heights 0, 0.235, 0.485, 0.74 and 0.97 of the panel, in
// black bold 8-point Arial.
void DrawForecastLabels(const ProgramState& state, Surface& panel, double top, double bottom);

// The forecast chart on the window's panel: lets pending events run once, then
// PlotForecastChart. Throws the series' ForecastFailure (too few quotes, or "Division by zero"
// for a range without height) before the panel is touched.
void DrawForecastChart(const ProgramState& state, const ChartSeries& series, Surface& panel);

// The chart itself, without letting events run: clears the panel with its frame
// (ClearChartPanel), prints the labels, draws the last 25 quotes as blue bars in the left half
// and the series' ForecastValues as red bars as tall as the largest daily range of the working
// range in the right half, on the series' forecast range. Throws as DrawForecastChart; a range
// or an estimate too large to draw throws after the frame was drawn.
void PlotForecastChart(const ProgramState& state, const ChartSeries& series, Surface& panel);

// The forecast window's client area, in twips from its top-left corner: the chart, the two
// captions and the two lists (which show 14 of their 25 lines and scroll).
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};
namespace ForecastWindowLayout {
constexpr double ClientWidth = 9540;
constexpr double ClientHeight = 6480;
constexpr TwipsRect Pic1{20, 0, 6680, 6480};
constexpr TwipsRect Label1{6840, 0, 2535, 255};
constexpr TwipsRect List1{6795, 315, 2640, 2760};
constexpr TwipsRect Label2{6840, 3240, 2535, 255};
constexpr TwipsRect List2{6800, 3720, 2640, 2760};
} // namespace ForecastWindowLayout

// Prints the forecast window on one page and ends the document: its caption, then the window's
// client area as the window lays it out, the chart drawn at the printer's resolution
// (PlotForecastChart) in a frame, the captions "Previous Closes" (blue) and "Estimated Values"
// (red) in bold 9.75-point MS Sans Serif and the two lists whole, every line of `previous` and
// `estimated` in 8.25-point Courier New, each in a frame lengthened to hold them (the second
// caption and list move down by as much). The whole is made smaller to fit a page too small for
// it, never larger. Throws the series' ForecastFailure before anything is printed; other
// failures travel to the caller, and what was printed stays printed.
void PrintForecast(Surface& printer, const ProgramState& state, const ChartSeries& series,
                   const std::string& caption, const std::vector<std::string>& previous,
                   const std::vector<std::string>& estimated);
