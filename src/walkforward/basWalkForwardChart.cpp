/*
 * Turns a finished walk-forward result into two stacked plots: closes with projected paths above,
 * hit rates by day ahead with the surrogates' band below. One routine does the drawing; the panel
 * entry hands it the cleared window surface, and the print entry gives it a block of the page and
 * then sets the report lines underneath. The price range and label widths are worked out first,
 * because the plot frames and the day and price mappings depend on them. Within each plot later
 * strokes cover earlier ones, so the drawing order decides what stays visible. The result and
 * quotes are only read, and the frames are returned so that a caller can relate positions to the
 * plots.
 */
#include "walkforward/basWalkForwardChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include "charts/basChartParts.h"
#include "platform/SurfaceArea.h"

namespace {

constexpr Rgb GridGrey{160, 160, 160};
// Marks the 50 % line, and also colours the band's entry in the lower legend, which does not use
// the band's own fill colour.
constexpr Rgb EvenGrey{96, 96, 96};
// The dash of the grid lines and half the side of a hit rate's marker, in twips.
constexpr double Dash = 60;
constexpr double MarkerHalf = 30;
// The least room between two labels side by side, in twips.
constexpr double LabelGap = 120;
const char* const LabelFont = "Arial";

// Up to five significant digits, no trailing zeros: 1150, 12.5, 0.125.
std::string valueText(double value)
{
    // Price labels come from repeated addition, so a value meant as zero can arrive as something
    // like 1e-17; it is printed as 0. From 100000 up, %.5g switches to exponent form, such as
    // 1e+05.
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", std::abs(value) < 1e-12 ? 0.0 : value);
    return text;
}

// Prints the items from x on one line, each in its colour, a gap between them.
void printLegend(Surface& surface, double x, double y,
                 const std::vector<std::pair<std::string, Rgb>>& items)
{
    // The advance is the text's width in the current font plus 240 twips, so the font must be set
    // before the call. Black is restored at the end for whatever is drawn next.
    for (const auto& [text, colour] : items) {
        surface.setColor(colour);
        printAt(surface, x, y, text);
        x += surface.textWidth(text) + 2 * LabelGap;
    }
    surface.setColor(Colors::Black);
}

// The day labels' step: the smallest nice step whose labels (each `labelWidth` wide) fit across
// `width` for `span` days.
double labelStep(double span, double width, double labelWidth)
{
    // With a width of 9000 and labels 780 wide, each label needs 900 twips and at most 10 fit. The
    // step is rounded up to whole days and is at least 1, so callers may use it as a day count or
    // a divisor.
    const int most = std::max(1, static_cast<int>(width / (labelWidth + LabelGap)));
    return std::max(1.0, std::ceil(niceStep(std::max(span, 1.0), most)));
}

// Guards the indexing by day: the origin and its whole horizon must lie within the quotes. Only
// the composite's length is checked here; the forecast's is checked where it is drawn.
bool usable(const WalkOrigin& origin, int horizon, int days)
{
    return origin.Fitted && origin.Day >= 1 && origin.Day + horizon <= days &&
           static_cast<int>(origin.Composite.size()) >= horizon;
}

} // namespace

// Leaves the surface's colour black and its font changed to the label font. Without quotes the
// price scale is 0 to 1 and no dates or paths are drawn, but the frames and the lower plot still
// are.
WalkChartPlots drawWalkForwardChart(Surface& surface, const WalkForwardResult& result,
                                    std::span<const QuoteRecord> quotes, const ChartArea& area,
                                    bool withForecast)
{
    // Set before anything is measured, since every width and height below depends on the font.
    surface.setFont(LabelFont, 8, true);
    const double textHeight = surface.textHeight("0");
    const int days = static_cast<int>(quotes.size());
    // At least 1, because the lower plot divides its width by the horizon.
    const int horizon = std::max(1, result.Settings.Horizon);

    // The price scale: the closes' range, widened for the projections by at most half of it
    // each way (a projection that runs off further is cut at the frame).
    double low = 0;
    double high = 1;
    if (days > 0) {
        low = high = quotes[0].Close;
        for (const QuoteRecord& quote : quotes) {
            low = std::min(low, quote.Close);
            high = std::max(high, quote.Close);
        }
    }
    {
        // The tiny floor gives closes that never move a span above zero, so the scale below can
        // still be opened up.
        const double span = std::max(high - low, std::abs(high) * 1e-6 + 1e-9);
        double lowest = low;
        double highest = high;
        for (const WalkOrigin& origin : result.Origins) {
            if (!usable(origin, horizon, days))
                continue;
            // Both projections count even when the forecast is not drawn, so switching it on or
            // off leaves the price scale unchanged.
            for (const auto* values : {&origin.Composite, &origin.Forecast})
                for (const double value : *values)
                    if (std::isfinite(value)) {
                        lowest = std::min(lowest, value);
                        highest = std::max(highest, value);
                    }
        }
        // Closes from 100 to 120 have a span of 20. Projections reaching from 85 to 150 then give
        // a scale from 90 to 130: the limits of half a span each way win over the projections' own
        // extremes.
        low = std::max(lowest, low - span / 2);
        high = std::min(highest, high + span / 2);
        // Reached when closes and projections are all one value; without this priceY would divide
        // by zero.
        if (!(high > low)) {
            low -= span / 2;
            high += span / 2;
        }
    }
    const double priceStep = niceStep(high - low, 5);
    // The first multiple of the step at or above low: with low 92 and step 10 it is 100. The small
    // allowance keeps a multiple that rounding has put a hair below low.
    const double firstPrice = std::ceil(low / priceStep - 1e-9) * priceStep;

    // Starts from the lower plot's widest label, so both plots share one left edge and neither's
    // labels run into the frame.
    double labelWidth = surface.textWidth("100%");
    for (double price = firstPrice; price <= high + priceStep * 1e-9; price += priceStep)
        labelWidth = std::max(labelWidth, surface.textWidth(valueText(price)));
    const double x0 = area.left + labelWidth + 120;
    const double x1 = area.left + area.width - 240;
    const double upperBlock = area.height * WalkChartUpperShare;
    const double u0 = area.top + textHeight * 1.5;
    const double u1 = area.top + upperBlock - textHeight * 1.6;
    const double l0 = area.top + upperBlock + textHeight * 1.5;
    // Leaves room for two rows under the lower plot, the day numbers and the axis title; the upper
    // plot needs only the row of dates.
    const double l1 = area.top + area.height - textHeight * 2.6;
    // An area too small for plots over 240 twips each way gets nothing drawn and default plots
    // back. Written as a negation, the test also catches NaN sizes.
    if (!(x1 > x0 + 240 && u1 > u0 + 240 && l1 > l0 + 240))
        return {};
    const WalkChartPlots plots{{x0, u0, x1 - x0, u1 - u0}, {x0, l0, x1 - x0, l1 - l0}};

    // The upper plot: grid, labels, frame.
    const auto dayX = [&](double day) {
        // Day 1 falls on the left edge and the last day on the right. A single day would divide by
        // zero without the max and sits at the left edge.
        return x0 + (day - 1) * (x1 - x0) / std::max(1, days - 1);
    };
    // Surface y grows downwards, so high maps to u0 and low to u1.
    const auto priceY = [&](double price) { return u1 - (price - low) * (u1 - u0) / (high - low); };
    for (double price = firstPrice; price <= high + priceStep * 1e-9; price += priceStep) {
        const double y = priceY(price);
        surface.setColor(GridGrey);
        dashedLine(surface, x0, y, x1, y);
        surface.setColor(Colors::Black);
        const std::string label = valueText(price);
        printAt(surface, x0 - 60 - surface.textWidth(label), y - textHeight / 2, label);
    }
    if (days > 0) {
        // The first date's width stands for all of them. An empty date falls back to a sample, so
        // the step is not chosen for labels of no width.
        const std::string sample = quotes[0].Date.empty() ? "00/00/00" : quotes[0].Date;
        const double step = labelStep(days - 1, x1 - x0, surface.textWidth(sample));
        double previousRight = -1e300;
        for (double day = 1; day <= days; day += step) {
            const double x = dayX(day);
            // Day 1 needs no grid line because the frame is drawn there.
            if (day > 1) {
                surface.setColor(GridGrey);
                dashedLine(surface, x, u0, x, u1);
            }
            surface.setColor(Colors::Black);
            const std::string& date = quotes[static_cast<std::size_t>(day - 1)].Date;
            const double width = surface.textWidth(date);
            // Labels at the edges are pushed inside the plot, which can bring the last one too
            // near its neighbour; it is then left out, while its grid line stays.
            const double left = std::clamp(x - width / 2, x0, x1 - width);
            if (left < previousRight + LabelGap)
                continue;
            printAt(surface, left, u1 + 30, date);
            previousRight = left + width;
        }
    }
    surface.setColor(Colors::Black);
    surface.rectangle(x0, u0, x1, u1, false);
    std::vector<std::pair<std::string, Rgb>> upperLegend = {
        {"Closes", WalkChartColors::Closes},
        {"Composite projections", WalkChartColors::CompositeProjection}};
    if (withForecast)
        upperLegend.push_back({"Forecast projections", WalkChartColors::ForecastProjection});
    printLegend(surface, x0, area.top, upperLegend);

    // The closes and the projections, cut at the frame.
    if (days > 0) {
        // Coordinates inside this area count from its own corner, which is why the mapping below
        // subtracts x0 and u0.
        SurfaceArea inside(surface, x0, u0, x1 - x0, u1 - u0);
        const auto at = [&](double day, double price) {
            return std::pair{dayX(day) - x0, priceY(price) - u0};
        };
        const auto drawProjection = [&](const WalkOrigin& origin,
                                        const std::vector<double>& values) {
            if (static_cast<int>(values.size()) < horizon)
                return;
            // Both kinds of path start at the origin day's close. The composite continues from the
            // moving average, so its first segment also spans the gap between close and average.
            auto [x, y] = at(origin.Day, quotes[static_cast<std::size_t>(origin.Day - 1)].Close);
            inside.setCurrentPoint(x, y);
            for (int k = 1; k <= horizon; ++k) {
                const double value = values[static_cast<std::size_t>(k - 1)];
                // A path ends at its first value that is not finite; the segments before it stay
                // drawn.
                if (!std::isfinite(value))
                    return;
                std::tie(x, y) = at(origin.Day + k, value);
                inside.lineTo(x, y);
            }
        };
        // Origins closer together than a pixel at the screen's 96 dpi cannot be told apart: of
        // a long history only every k-th is drawn, so that the drawing stays at the chart's
        // grain (a few hundred lines) however many origins there are.
        const double dayWidth = (x1 - x0) / std::max(1, days - 1);
        // The stride counts entries of Origins: a ratio of 2.3 draws every third one. The small
        // allowance stops an exact whole ratio from being rounded up by one.
        const std::size_t every = static_cast<std::size_t>(
            std::max(1.0, std::ceil(WalkChartOriginSpacing / dayWidth - 1e-9)));
        const auto drawEach = [&](bool forecast) {
            for (std::size_t n = 0; n < result.Origins.size(); n += every) {
                const WalkOrigin& origin = result.Origins[n];
                if (usable(origin, horizon, days))
                    drawProjection(origin, forecast ? origin.Forecast : origin.Composite);
            }
        };
        // Drawn before the composite, so the composite's lines stay on top where the two cross.
        // drawEach uses whatever colour was set last.
        if (withForecast) {
            inside.setColor(WalkChartColors::ForecastProjection);
            drawEach(true);
        }
        inside.setColor(WalkChartColors::CompositeProjection);
        drawEach(false);
        // The closes last, over the projections.
        inside.setColor(WalkChartColors::Closes);
        auto [x, y] = at(1, quotes[0].Close);
        inside.setCurrentPoint(x, y);
        // With a single quote the loop below draws nothing, so this point is the only mark of it.
        inside.point(x, y);
        for (int day = 2; day <= days; ++day) {
            std::tie(x, y) = at(day, quotes[static_cast<std::size_t>(day - 1)].Close);
            inside.lineTo(x, y);
        }
    }

    // The lower plot: the band, the grid, the hit rates.
    const auto columnLeft = [&](int day) { return x0 + (day - 1) * (x1 - x0) / horizon; };
    const auto columnMiddle = [&](int day) { return columnLeft(day) + (x1 - x0) / horizon / 2; };
    const auto rateY = [&](double rate) {
        return l1 - std::clamp(rate, 0.0, 1.0) * (l1 - l0);
    };
    // The band needs both limits for the whole horizon; otherwise it is left out. It is filled
    // first so that the grid and hit rates lie over it.
    const bool banded = static_cast<int>(result.ChanceLow.size()) >= horizon &&
                        static_cast<int>(result.ChanceHigh.size()) >= horizon;
    if (banded) {
        surface.setColor(WalkChartColors::ChanceBand);
        for (int day = 1; day <= horizon; ++day) {
            const double lowRate = result.ChanceLow[static_cast<std::size_t>(day - 1)];
            const double highRate = result.ChanceHigh[static_cast<std::size_t>(day - 1)];
            if (std::isfinite(lowRate) && std::isfinite(highRate))
                surface.rectangle(columnLeft(day), rateY(highRate), columnLeft(day + 1),
                                  rateY(lowRate), true);
        }
    }
    // The 0 % and 100 % lines coincide with the frame, so they get only labels. The 50 % line is
    // solid and darker, as the level of a coin toss.
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const double y = rateY(quarter / 4.0);
        surface.setColor(quarter == 2 ? EvenGrey : GridGrey);
        if (quarter == 2)
            surface.line(x0, y, x1, y);
        else if (quarter != 0 && quarter != 4)
            dashedLine(surface, x0, y, x1, y);
        surface.setColor(Colors::Black);
        const std::string label = std::to_string(quarter * 25) + "%";
        printAt(surface, x0 - 60 - surface.textWidth(label), y - textHeight / 2, label);
    }
    {
        const double step =
            labelStep(horizon, x1 - x0, surface.textWidth(std::to_string(horizon)));
        // Day 1 is labelled in addition to the multiples of the step: a horizon of 25 with step 5
        // gives 1, 5, 10, 15, 20 and 25.
        for (int day = 1; day <= horizon; ++day) {
            if (day != 1 && day % static_cast<int>(step) != 0)
                continue;
            const std::string label = std::to_string(day);
            printAt(surface, columnMiddle(day) - surface.textWidth(label) / 2, l1 + 30, label);
        }
    }
    surface.setColor(Colors::Black);
    surface.rectangle(x0, l0, x1, l1, false);
    const std::string dayTitle = "Days after the origin";
    printAt(surface, (x0 + x1 - surface.textWidth(dayTitle)) / 2, l1 + 30 + textHeight, dayTitle);
    std::vector<std::pair<std::string, Rgb>> lowerLegend = {
        {"Hit rate: composite", WalkChartColors::CompositeHits}};
    if (withForecast)
        lowerLegend.push_back({"forecast", WalkChartColors::ForecastHits});
    lowerLegend.push_back({"chance band (95 % of surrogates)", EvenGrey});
    printLegend(surface, x0, area.top + upperBlock, lowerLegend);

    // Counts down so that the composite, index 0 as in WalkProjection, is drawn over the forecast.
    // A projection whose rates do not cover the horizon is skipped.
    for (int projection = withForecast ? 1 : 0; projection >= 0; --projection) {
        const std::vector<double>& rates = result.HitRateByDay[static_cast<std::size_t>(projection)];
        if (static_cast<int>(rates.size()) < horizon)
            continue;
        surface.setColor(projection == 0 ? WalkChartColors::CompositeHits
                                         : WalkChartColors::ForecastHits);
        for (int day = 1; day <= horizon; ++day) {
            const double x = columnMiddle(day);
            const double y = rateY(rates[static_cast<std::size_t>(day - 1)]);
            if (day == 1)
                surface.setCurrentPoint(x, y);
            surface.lineTo(x, y);
            surface.rectangle(x - MarkerHalf, y - MarkerHalf, x + MarkerHalf, y + MarkerHalf, true);
            // Put back to the marker's middle, so the next segment starts there whatever the
            // rectangle did to the current point.
            surface.setCurrentPoint(x, y);
        }
    }
    surface.setColor(Colors::Black);
    return plots;
}

// Clears first, so it can be called again for each repaint, and uses the panel's whole current
// size.
WalkChartPlots drawWalkForwardPanel(Surface& panel, const WalkForwardResult& result,
                                    std::span<const QuoteRecord> quotes, bool withForecast)
{
    panel.clear();
    return drawWalkForwardChart(panel, result, quotes,
                                ChartArea{0, 0, panel.width(), panel.height()}, withForecast);
}

// Prints in a fixed order: heading, chart, report, then the regime lines if there are any. It also
// ends the print document, so nothing can be added to it afterwards.
void printWalkForward(Surface& printer, const WalkForwardResult& result,
                      std::span<const QuoteRecord> quotes, const std::vector<std::string>& report,
                      const std::vector<std::string>& regime, const std::string& quoteFileName,
                      bool withForecast)
{
    const double pageWidth = printer.width();
    printPrintoutHeading(printer, "Ondara - Walk-Forward Test", quoteFileName);

    // The heading leaves the current position below itself, and the chart starts there, with an
    // inch free on each side.
    const double chartTop = printer.currentY();
    const ChartArea chart{TwipsPerInch, chartTop, pageWidth - 2 * TwipsPerInch,
                          4.5 * TwipsPerInch};
    drawWalkForwardChart(printer, result, quotes, chart, withForecast);

    printer.setColor(Colors::Black);
    printer.setFont("Courier New", 9, false);
    // The text starts below the height set aside for the chart, even if the chart found no room to
    // draw.
    printer.setCurrentPoint(0, chartTop + chart.height + 240);
    // A line that would pass the bottom margin of an inch goes to the next page.
    const auto line = [&](const std::string& text) {
        // Checked before printing, so a line is never split by the margin. The font is set again
        // on the new page, and the text relies on print moving currentY down for the next line.
        if (printer.currentY() + printer.textHeight("0") > printer.height() - TwipsPerInch) {
            printer.newPage();
            printer.setFont("Courier New", 9, false);
            printer.setCurrentPoint(0, TwipsPerInch);
        }
        printer.setCurrentPoint(chart.left, printer.currentY());
        printer.print(text);
    };
    // A line wider than the chart goes on in further lines, indented two more than its own.
    const auto wrapped = [&](const std::string& text) {
        const std::size_t indent = text.find_first_not_of(' ');
        // Blank lines go straight through, which also keeps the npos indent out of the arithmetic
        // below.
        if (indent == std::string::npos || printer.textWidth(text) <= chart.width) {
            line(text);
            return;
        }
        const std::string more(indent + 2, ' ');
        std::string current = text.substr(0, indent);
        std::size_t at = indent;
        // Words are gathered until the next would pass the chart's width. If "  foo bar" is too
        // wide, it prints "  foo" and goes on with "    bar". Runs of spaces yield empty words,
        // each adding its space back, so aligned columns keep their spacing within a line.
        while (at < text.size()) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            const std::string word = text.substr(at, end - at);
            const bool empty = current.find_first_not_of(' ') == std::string::npos;
            const std::string longer = empty ? current + word : current + " " + word;
            // The test for empty lets a word wider than the chart stand on a line of its own,
            // unbroken, instead of first printing a line with only the indent.
            if (!empty && printer.textWidth(longer) > chart.width) {
                line(current);
                current = more + word;
            } else {
                current = longer;
            }
            at = end + 1;
        }
        line(current);
    };
    for (const std::string& text : report)
        wrapped(text);
    if (!regime.empty()) {
        // One blank line sets the regime lines apart from the report.
        line("");
        for (const std::string& text : regime)
            wrapped(text);
    }
    printer.endDoc();
}
