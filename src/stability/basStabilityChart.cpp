/*
 * Turns a finished stability map into drawing calls on a Surface, for a picture box and for a
 * printed page alike. The plot area comes first, from the text sizes of the surface at hand, and
 * the drawing, the axes and the lookup of a day under x all rest on that frame. The end days are
 * then gathered into bands, which cells, marks and ridge share so that they line up. Painting goes
 * from the back to the front: cells, marks, ridge, chosen day, axes and frame, colour scale. The
 * map is read and not changed, while the surface keeps the last font and colour set.
 */
#include "stability/basStabilityChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>

#include "analysis/basExport.h"
#include "charts/basChartParts.h"
#include "platform/Dates.h"
#include "stability/basViridis.h"

namespace {

constexpr Rgb RidgeRed{230, 20, 20};
constexpr Rgb RidgeGrey{150, 150, 150};
constexpr Rgb MarkWhite = Colors::White;
constexpr Rgb SelectedBlack = Colors::Black;
const char* const LabelFont = "Arial";
// The colour scale's bar and the room around it, in twips.
constexpr double ScaleBarWidth = 180;
constexpr double ScaleGap = 150;
// The least room between two date labels, in twips.
constexpr double DateGap = 240;
// Half the side of a significant peak's mark, in twips.
constexpr double MarkHalf = 12;
// Half the distance between the ridge's two strokes, in twips: half a pixel at 96 dots per inch.
constexpr double RidgeHalfWidth = 7.5;

// Four significant digits without trailing zeros, so 250 gives "250" and 0.5 gives "0.5". Such a
// text is far shorter than the buffer.
std::string valueText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// Stays 0 for a map without columns or with nothing but flat windows, whose amplitude lists are
// empty. stabilityScaleTop tests for that.
double largestAmplitude(const StabilityMap& map)
{
    double top = 0;
    for (const StabilityColumn& column : map.Columns)
        for (const double amplitude : column.Amplitude)
            top = std::max(top, amplitude);
    return top;
}

// The bands of end days: band b holds columns first[b] .. first[b + 1] - 1, each band as many
// whole columns as make it at least a grain wide.
std::vector<std::size_t> bandStarts(std::size_t columns, double plotWidth)
{
    std::vector<std::size_t> first{0};
    // A lone 0 describes no band, so the loops over b + 1 < size() do nothing.
    if (columns == 0 || !(plotWidth > 0))
        return first;
    const double columnWidth = plotWidth / static_cast<double>(columns);
    // Columns needed to fill one grain. With 400 columns on 4000 twips a column is 10 wide, 15 /
    // 10 rounds up to 2, and 200 bands result. The 1e-9 keeps a ratio that is whole but for
    // rounding from going up by one.
    const auto least = static_cast<std::size_t>(std::ceil(StabilityCellGrain / columnWidth - 1e-9));
    // At least one band even when all columns together are narrower than a grain, and never more
    // bands than columns, so no band is empty and the division by its column count holds.
    const std::size_t bands = std::max<std::size_t>(1, columns / std::max<std::size_t>(1, least));
    // Integer division spreads the columns left over: 401 columns in 200 bands end with a band
    // from 398 to 401, three columns instead of two. The last entry is always the column count.
    for (std::size_t b = 1; b <= bands; ++b)
        first.push_back(b * columns / bands);
    return first;
}

} // namespace

Rgb stabilityColour(double amplitude, double top)
{
    // Written as negations so that a NaN also ends here and does not reach the index.
    if (!(top > 0) || !(amplitude > 0))
        return Viridis.front();
    const double share = std::min(1.0, amplitude / top);
    // The share is cut into 256 equal parts: 0.5 gives entry 128. A share of 1 would give 256, one
    // past the last entry, hence the limit of 255.
    return Viridis[static_cast<std::size_t>(std::min(255.0, std::floor(share * 256)))];
}

double stabilityScaleTop(const StabilityMap& map)
{
    const double top = largestAmplitude(map);
    if (!(top > 0))
        return 1;
    const double step = niceStep(top, 5);
    // With a step of 1 a largest amplitude of 3.2 gives a top of 4. The 1e-9 keeps a largest
    // amplitude already on a step from being raised by another one.
    return step * std::max(1.0, std::ceil(top / step - 1e-9));
}

StabilityPlot stabilityPlotArea(Surface& surface, const StabilityMap& map, const ChartArea& area)
{
    // Sets the font before measuring, as the widths and heights below depend on it.
    // DrawStabilityChart relies on it being left set.
    surface.setFont(LabelFont, 8, true);
    const double textHeight = surface.textHeight("0");
    const double scaleTop = stabilityScaleTop(map);
    // Measures a value half a step below the top, which tends to have a decimal more than the top
    // itself: "3.5%" for a top of 4 in steps of 1.
    const double scaleLabel =
        surface.textWidth(valueText(scaleTop - niceStep(scaleTop, 5) / 2) + "%");
    StabilityPlot plot;
    plot.left = area.left + surface.textWidth("250") + 120;
    // Taken off from the right edge inwards: the gap, the bar, 60 for its ticks, the label and 60
    // to spare. The scale drawn at the end of DrawStabilityChart must fit in this room.
    plot.right = area.left + area.width - ScaleGap - ScaleBarWidth - 60 - scaleLabel - 60;
    // The room above holds the two titles printed at the top of the area, the room below the dates
    // and the axis title.
    plot.top = area.top + textHeight * 1.5;
    plot.bottom = area.top + area.height - textHeight * 2.5;
    return plot;
}

// Looks up single columns, not the bands drawn, so days sharing a band can still be told apart.
// The plot must come from stabilityPlotArea for the same surface, map and area as the drawing.
int stabilityEndDayAt(const StabilityPlot& plot, const StabilityMap& map, double x)
{
    if (plot.empty() || map.Columns.empty() || x < plot.left || x > plot.right)
        return 0;
    const double share = (x - plot.left) / (plot.right - plot.left);
    const auto count = static_cast<double>(map.Columns.size());
    // At the right edge itself the share is 1 and the floor equals the count, so it is held to the
    // last column.
    const auto k = static_cast<std::size_t>(std::min(count - 1, std::floor(share * count)));
    return map.Columns[k].EndDay;
}

void DrawStabilityChart(Surface& surface, const StabilityMap& map,
                        std::span<const QuoteRecord> quotes, const ChartArea& area,
                        int selectedEndDay)
{
    const StabilityPlot plot = stabilityPlotArea(surface, map, area);
    if (plot.empty())
        return;
    // Measured in the font that stabilityPlotArea has just set.
    const double textHeight = surface.textHeight("0");
    const double scaleTop = stabilityScaleTop(map);
    // A default map has both periods 0. The fallback and the maximum below still leave one row, so
    // the row height never divides by zero.
    const int first = map.ShortestPeriod > 0 ? map.ShortestPeriod : ScanShortestPeriod;
    const int last = std::max(map.LongestPeriod, first);
    const double rowHeight = (plot.bottom - plot.top) / (last - first + 1);
    // Period p fills the row from p - 1/2 to p + 1/2.
    const auto yAt = [&](double period) {
        // The half puts the lower edge of the first row on the bottom of the frame and the upper
        // edge of the last row on its top.
        return plot.bottom - (period - first + 0.5) * rowHeight;
    };
    const std::size_t columns = map.Columns.size();
    const double columnWidth =
        columns > 0 ? (plot.right - plot.left) / static_cast<double>(columns) : 0;
    const auto xOf = [&](std::size_t k) {
        return plot.left + static_cast<double>(k) * columnWidth;
    };

    // The cells: per band of end days the mean amplitude at each period, runs of one colour
    // merged into one cell.
    const std::vector<std::size_t> bands = bandStarts(columns, plot.right - plot.left);
    const int periods = last - first + 1;
    std::vector<double> mean(static_cast<std::size_t>(periods));
    for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
        std::fill(mean.begin(), mean.end(), 0.0);
        const std::size_t from = bands[b];
        const std::size_t to = bands[b + 1];
        for (std::size_t k = from; k < to; ++k) {
            const std::vector<double>& amplitude = map.Columns[k].Amplitude;
            // A flat window adds nothing here but still counts in inBand, so it pulls the band's
            // mean down.
            for (std::size_t p = 0; p < amplitude.size() && p < mean.size(); ++p)
                mean[p] += amplitude[p];
        }
        const double x1 = xOf(from);
        const double x2 = xOf(to);
        const auto inBand = static_cast<double>(to - from);
        int runStart = 0;
        // Runs one step past the last period so that the final run is closed and painted too.
        for (int p = 1; p <= periods; ++p) {
            const Rgb colour =
                stabilityColour(mean[static_cast<std::size_t>(runStart)] / inBand, scaleTop);
            if (p < periods &&
                stabilityColour(mean[static_cast<std::size_t>(p)] / inBand, scaleTop) == colour)
                continue;
            surface.setColor(colour);
            // The run covers runStart to p - 1. With first 10, runStart 2 and p 5 it holds periods
            // 12 to 14 and reaches from 11.5 to 14.5.
            surface.rectangle(x1, yAt(first + p - 0.5), x2, yAt(first + runStart - 0.5), true);
            runStart = p;
        }
    }

    // The significant peaks, one mark per band and period.
    surface.setColor(MarkWhite);
    // Marks are gathered over the whole band first, so a period significant on several of its days
    // is painted once, at the middle of the band.
    for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
        std::vector<bool> marked(static_cast<std::size_t>(periods));
        for (std::size_t k = bands[b]; k < bands[b + 1]; ++k)
            for (const ScanPeak& peak : map.Columns[k].Peaks)
                if (peak.Significant && peak.Period >= first && peak.Period <= last)
                    marked[static_cast<std::size_t>(peak.Period - first)] = true;
        const double x = (xOf(bands[b]) + xOf(bands[b + 1])) / 2;
        for (int p = 0; p < periods; ++p)
            if (marked[static_cast<std::size_t>(p)]) {
                const double y = yAt(first + p);
                surface.rectangle(x - MarkHalf, y - MarkHalf, x + MarkHalf, y + MarkHalf, true);
            }
    }

    // The ridge, through the middle of each band at the band's last day's ridge period, in two
    // strokes a pixel apart so that it stands out of the marks it runs along.
    for (const double offset : {-RidgeHalfWidth, RidgeHalfWidth}) {
        bool started = false;
        for (std::size_t b = 0; b + 1 < bands.size(); ++b) {
            const StabilityColumn& column = map.Columns[bands[b + 1] - 1];
            // A band whose last day has no peak breaks the line: the next one starts afresh with a
            // point instead of being joined across the gap.
            if (column.RidgePeriod == 0) {
                started = false;
                continue;
            }
            const double x = (xOf(bands[b]) + xOf(bands[b + 1])) / 2;
            const double y = yAt(column.RidgePeriod) + offset;
            // Set before the stroke, so a segment takes the colour of the band it leads to, not of
            // the one it leaves.
            surface.setColor(column.RidgeSignificant ? RidgeRed : RidgeGrey);
            if (started)
                surface.lineTo(x, y);
            else
                surface.point(x, y);
            started = true;
        }
    }

    // The chosen day's column.
    if (selectedEndDay > 0 && columns > 0) {
        // Relies on the end days following each other without gaps, so the distance from the first
        // end day is the column's index. A day outside the map draws nothing.
        const int k = selectedEndDay - map.Columns.front().EndDay;
        if (k >= 0 && static_cast<std::size_t>(k) < columns) {
            const double x = xOf(static_cast<std::size_t>(k)) + columnWidth / 2;
            surface.setColor(SelectedBlack);
            surface.line(x, plot.top, x, plot.bottom);
        }
    }

    // The period axis.
    surface.setColor(Colors::Black);
    surface.setFont(LabelFont, 8, true);
    // Allows about two text heights per label and never steps by less than one day.
    const double periodStep = std::max(
        1.0, niceStep(last - first + 1,
                      std::max(1, static_cast<int>((plot.bottom - plot.top) / (2 * textHeight)))));
    // Starts at the first multiple of the step within the range: from period 7 with steps of 10
    // the first label is 10.
    for (double period = std::ceil(first / periodStep) * periodStep; period <= last;
         period += periodStep) {
        const double y = yAt(period);
        surface.line(plot.left - 60, y, plot.left, y);
        const std::string label = valueText(period);
        printAt(surface, plot.left - 90 - surface.textWidth(label), y - textHeight / 2, label);
    }
    printAt(surface, area.left, area.top, "Period, trading days");

    // The dates of the windows' last days, as many as keep clear of each other: the first and
    // the last always, those between where they have room.
    if (columns > 0) {
        const double dateWidth = surface.textWidth(shownDayDate(quotes, map.Columns.back().EndDay));
        // An estimate from the width of the last date. The test for overlap below has the final
        // say, as the labels' widths may differ.
        const int labels = std::max(
            1, std::min(static_cast<int>(columns),
                        static_cast<int>((plot.right - plot.left) / (dateWidth + DateGap))));
        // The order is the priority: a label placed earlier keeps its room and a later one that
        // comes too close is left out, so both ends go before those between.
        std::vector<std::size_t> order;
        order.push_back(0);
        if (columns > 1)
            order.push_back(columns - 1);
        // Spread evenly over the columns: 101 columns and 5 labels give 25, 50 and 75 between the
        // ends 0 and 100. With fewer than three labels the loop does not run, so labels - 1 is at
        // least 2 in the division.
        for (int j = 1; j + 1 < labels; ++j)
            order.push_back(static_cast<std::size_t>(j) * (columns - 1) /
                            static_cast<std::size_t>(labels - 1));
        std::vector<std::pair<double, double>> taken;
        for (const std::size_t k : order) {
            const double x = xOf(k) + columnWidth / 2;
            const std::string label = shownDayDate(quotes, map.Columns[k].EndDay);
            const double width = surface.textWidth(label);
            const double left = std::clamp(x - width / 2, plot.left - 60, plot.right + 60 - width);
            const bool clear = std::none_of(taken.begin(), taken.end(), [&](const auto& box) {
                return left < box.second + DateGap / 2 && box.first < left + width + DateGap / 2;
            });
            if (!clear)
                continue;
            taken.emplace_back(left, left + width);
            surface.line(x, plot.bottom, x, plot.bottom + 60);
            printAt(surface, left, plot.bottom + 60, label);
        }
    }
    const std::string across =
        "Last day of the window of " + std::to_string(map.Window) + " quotes";
    printAt(surface, (plot.left + plot.right - surface.textWidth(across)) / 2,
            plot.bottom + 60 + textHeight, across);
    // The frame comes after the cells, which reach up to its edges and would cover it.
    surface.rectangle(plot.left, plot.top, plot.right, plot.bottom, false);

    // The colour scale: the map's colours from 0 at the bottom to the top amplitude, at most
    // one cell per grain of its height.
    const double barLeft = plot.right + ScaleGap;
    const double barRight = barLeft + ScaleBarWidth;
    const int steps = std::clamp(static_cast<int>((plot.bottom - plot.top) / StabilityCellGrain), 1,
                                 static_cast<int>(Viridis.size()));
    for (int s = 0; s < steps; ++s) {
        // Picks evenly from the 256 colours: with 200 steps, step 100 takes entry 128.
        surface.setColor(Viridis[static_cast<std::size_t>(s * 256 / steps)]);
        const double y2 = plot.bottom - s * (plot.bottom - plot.top) / steps;
        const double y1 = plot.bottom - (s + 1) * (plot.bottom - plot.top) / steps;
        surface.rectangle(barLeft, y1, barRight, y2, true);
    }
    surface.setColor(Colors::Black);
    surface.rectangle(barLeft, plot.top, barRight, plot.bottom, false);
    const double scaleStep = niceStep(scaleTop, 5);
    // The small allowance keeps the top label when k times the step comes out a rounding error
    // above the top.
    for (int k = 0; k * scaleStep <= scaleTop * (1 + 1e-9); ++k) {
        const double y = plot.bottom - k * scaleStep * (plot.bottom - plot.top) / scaleTop;
        surface.line(barRight, y, barRight + 60, y);
        printAt(surface, barRight + 90, y - textHeight / 2, valueText(k * scaleStep) + "%");
    }
    const std::string scaleTitle = "Amplitude, % of the mean close";
    // Set flush with the right edge of the area, but not further left than the plot.
    printAt(surface, std::max(plot.left, area.left + area.width - surface.textWidth(scaleTitle)),
            area.top, scaleTitle);
}

void DrawStabilityPanel(Surface& panel, const StabilityMap& map,
                        std::span<const QuoteRecord> quotes, int selectedEndDay)
{
    panel.clear();
    DrawStabilityChart(panel, map, quotes, ChartArea{0, 0, panel.width(), panel.height()},
                       selectedEndDay);
}

// Works down the page from where the heading stops, with the chart placed first and the text below
// it. No chosen day is passed, so the printed chart has no line for one.
void PrintStability(Surface& printer, const StabilityMap& map, std::span<const QuoteRecord> quotes,
                    const std::string& quoteFileName)
{
    const double pageWidth = printer.width();
    printPrintoutHeading(printer, "Ondara - Cycle Stability", quoteFileName);

    const double chartTop = printer.currentY();
    const ChartArea chart{TwipsPerInch, chartTop, pageWidth - 2 * TwipsPerInch, 4 * TwipsPerInch};
    DrawStabilityChart(printer, map, quotes, chart);

    // The chart leaves its own bold font and last colour behind, so both are set again for the
    // text.
    printer.setColor(Colors::Black);
    printer.setFont(LabelFont, 9, false);
    printer.setCurrentPoint(0, chartTop + chart.height + 240);
    const std::vector<std::string> lines = stabilityLines(map, quotes);
    // The first line is the long one about the window, wrapped to the chart's width. It needs
    // stabilityLines to return at least one line.
    printWrapped(printer, chart.left, chart.width, lines.front());
    printer.print("");
    printer.setFont("Courier New", 9, false);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        // Puts x back to the chart's left edge for this line and keeps the height the previous
        // print reached.
        printer.setCurrentPoint(chart.left, printer.currentY());
        printer.print(lines[k]);
    }
    printer.endDoc();
}
