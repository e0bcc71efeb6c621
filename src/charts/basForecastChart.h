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

// The forecast chart on the window's panel: lets pending events run once, clears the panel with
// its frame (ClearChartPanel), prints the labels, draws the last 25 quotes as blue bars in the
// left half and the series' ForecastValues as red bars as tall as the largest daily range of the
// working range in the right half, on the series' forecast range. Throws the series'
// ForecastFailure (too few quotes, or "Division by zero" for a range without height) before the
// panel is touched.
void DrawForecastChart(const ProgramState& state, const ChartSeries& series, Surface& panel);
