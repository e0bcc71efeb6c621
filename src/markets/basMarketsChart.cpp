#include "markets/basMarketsChart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "charts/basChartParts.h"

namespace {

constexpr Rgb GridGrey{160, 160, 160};
constexpr Rgb BarBlue{70, 110, 200};
constexpr Rgb SharedRed = Colors::Red;
constexpr double Dash = 60;
// The least room between two period labels, in twips.
constexpr double LabelGap = 60;
constexpr int SharedMarkets = MarketSharedMarkets;
const char* const LabelFont = "Arial";

void dashedLine(Surface& surface, double x1, double y, double x2)
{
    for (double at = x1; at < x2; at += 2 * Dash)
        surface.line(at, y, std::min(at + Dash, x2), y);
}

// The text, cut short with "..." where it is wider than `room`.
std::string fitted(const Surface& surface, const std::string& text, double room)
{
    if (surface.textWidth(text) <= room)
        return text;
    std::string cut = text;
    while (!cut.empty() && surface.textWidth(cut + "...") > room)
        cut.pop_back();
    return cut + "...";
}

int marketsAt(const MarketScan& scan, int period)
{
    const int index = period - MarketsChartShortest;
    if (index < 0 || index >= static_cast<int>(scan.MarketsByPeriod.size()))
        return 0;
    return scan.MarketsByPeriod[static_cast<std::size_t>(index)];
}

} // namespace

void DrawMarketsChart(Surface& surface, const MarketScan& scan, const ChartArea& area)
{
    surface.setFont(LabelFont, 8, true);
    const double textHeight = surface.textHeight("0");
    int most = 0;
    for (const int count : scan.MarketsByPeriod)
        most = std::max(most, count);
    // Whole markets on the count axis, the top at least the sharing mark.
    // Markets come whole: a step of 2.5 becomes 5.
    double countStep = std::max(1.0, niceStep(std::max(most, SharedMarkets), 5));
    while (countStep != std::floor(countStep))
        countStep *= 2;
    const double countTop =
        countStep * std::max(1.0, std::ceil(std::max(most, SharedMarkets) * 1.15 / countStep));

    const double x0 =
        area.left + surface.textWidth(std::to_string(static_cast<int>(countTop))) + 120;
    const double x1 = area.left + area.width - 240;
    const double y0 = area.top + textHeight * 1.5;
    const double y1 = area.top + area.height - textHeight * 2.5;
    if (!(x1 > x0 && y1 > y0))
        return;
    const double first = MarketsChartShortest - 0.5;
    const double last = MarketsChartLongest + 0.5;
    const auto xAt = [&](double period) {
        return x0 + (period - first) * (x1 - x0) / (last - first);
    };
    const auto yAt = [&](double count) { return y1 - count * (y1 - y0) / countTop; };

    for (int k = 0; k * countStep <= countTop * (1 + 1e-9); ++k) {
        const double value = k * countStep;
        const double y = yAt(value);
        surface.setColor(GridGrey);
        if (k > 0)
            dashedLine(surface, x0, y, x1);
        surface.setColor(Colors::Black);
        const std::string label = std::to_string(static_cast<int>(value));
        printAt(surface, x0 - 60 - surface.textWidth(label), y - textHeight / 2, label);
    }
    // The sharing mark: a red dashed line at three markets.
    surface.setColor(SharedRed);
    dashedLine(surface, x0, yAt(SharedMarkets), x1);

    const double periodStep = std::max(10.0, niceStep(MarketsChartLongest, 10));
    double previousRight = -1e300;
    for (double period = periodStep; period <= MarketsChartLongest; period += periodStep) {
        const double x = xAt(period);
        surface.setColor(GridGrey);
        surface.line(x, y1, x, y1 + 45);
        surface.setColor(Colors::Black);
        const std::string label = std::to_string(static_cast<int>(period));
        const double left = x - surface.textWidth(label) / 2;
        if (left < previousRight + LabelGap)
            continue;
        printAt(surface, left, y1 + 60, label);
        previousRight = left + surface.textWidth(label);
    }
    surface.setColor(Colors::Black);
    printAt(surface, x0, area.top, "Markets with a significant cycle near the period");
    const std::string periodTitle = "Period, trading days";
    printAt(surface, (x0 + x1 - surface.textWidth(periodTitle)) / 2, y1 + 60 + textHeight,
            periodTitle);

    // One bar a period, red where enough markets share it; the shared periods (one for each run
    // of such bars, where most markets meet) are labelled above their bars.
    const double barWidth = std::max(0.0, (x1 - x0) / (last - first) * 0.8);
    std::vector<std::pair<double, double>> labelled; // left and right of the labels printed
    for (int period = MarketsChartShortest; period <= MarketsChartLongest; ++period) {
        const int count = marketsAt(scan, period);
        if (count <= 0)
            continue;
        surface.setColor(count >= SharedMarkets ? SharedRed : BarBlue);
        const double x = xAt(period);
        surface.rectangle(x - barWidth / 2, yAt(count), x + barWidth / 2, y1, true);
    }
    // The labels of the shared periods, the most shared first, each where it keeps clear of
    // those printed before.
    std::vector<int> byCount(scan.SharedPeriods.begin(), scan.SharedPeriods.end());
    std::stable_sort(byCount.begin(), byCount.end(),
                     [&](int a, int b) { return marketsAt(scan, a) > marketsAt(scan, b); });
    surface.setColor(SharedRed);
    for (const int period : byCount) {
        const std::string label = std::to_string(period);
        const double width = surface.textWidth(label);
        const double left = xAt(period) - width / 2;
        const bool clear = std::none_of(labelled.begin(), labelled.end(), [&](const auto& taken) {
            return left < taken.second + LabelGap && taken.first < left + width + LabelGap;
        });
        if (!clear)
            continue;
        labelled.emplace_back(left, left + width);
        printAt(surface, left, std::max(y0, yAt(marketsAt(scan, period)) - 30 - textHeight), label);
    }
    surface.setColor(Colors::Black);
    surface.rectangle(x0, y0, x1, y1, false);
}

void DrawMarketsPanel(Surface& panel, const MarketScan& scan)
{
    panel.clear();
    DrawMarketsChart(panel, scan, ChartArea{0, 0, panel.width(), panel.height()});
}

void PrintMarkets(Surface& printer, const MarketScan& scan, const std::string& folder)
{
    const double pageWidth = printer.width();
    const double left = TwipsPerInch;
    const double width = pageWidth - 2 * TwipsPerInch;
    const double bottom = printer.height() - TwipsPerInch / 2;
    printPrintoutHeading(printer, "Ondara - Scan Markets", folder);

    const double chartTop = printer.currentY();
    const ChartArea chart{left, chartTop, width, 3 * TwipsPerInch};
    DrawMarketsChart(printer, scan, chart);

    printer.setColor(Colors::Black);
    printer.setFont(LabelFont, 9, false);
    printer.setCurrentPoint(left, chartTop + chart.height + 240);
    for (const std::string& line : marketSummaryLines(scan)) {
        printer.setCurrentPoint(left, printer.currentY());
        printer.print(line);
    }
    printer.print("");

    // The table, sorted as the command line prints it, in its columns: as many as fit across the
    // page side by side, the rest in further blocks below, each block led by the file names and
    // each page's part of a block by its headings; a text too wide for the page is cut short.
    const std::vector<std::string> headings = marketHeadings();
    std::vector<std::vector<std::string>> rows;
    for (const MarketRow& row : sortedByStrength(scan.Rows))
        rows.push_back(marketFields(row));
    std::vector<std::size_t> order;
    for (std::size_t c = 0; c < headings.size(); ++c)
        order.push_back(c);
    constexpr double ColumnGap = 120;
    std::vector<double> widths(headings.size(), 0);
    printer.setFont(LabelFont, 8, true);
    for (std::size_t c = 0; c < headings.size(); ++c)
        widths[c] = printer.textWidth(headings[c]);
    printer.setFont(LabelFont, 8, false);
    for (const auto& fields : rows)
        for (std::size_t c = 0; c < fields.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], printer.textWidth(fields[c]));
    for (double& w : widths)
        w = std::min(w + ColumnGap, width - widths[0] - ColumnGap);
    std::vector<std::vector<std::size_t>> blocks;
    double used = width;
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (used + widths[order[k]] > width) {
            blocks.push_back({0});
            used = widths[0];
        }
        blocks.back().push_back(order[k]);
        used += widths[order[k]];
    }
    const double lineHeight = printer.textHeight("0");
    const auto printLine = [&](const std::vector<std::size_t>& block,
                               const std::vector<std::string>& fields, bool bold) {
        printer.setFont(LabelFont, 8, bold);
        const double y = printer.currentY();
        double x = left;
        for (const std::size_t c : block) {
            printAt(printer, x, y,
                    fitted(printer, c < fields.size() ? fields[c] : std::string(),
                           widths[c] - ColumnGap));
            x += widths[c];
        }
        printer.setCurrentPoint(left, y + lineHeight);
    };
    for (const auto& block : blocks) {
        // A block starts on a new page unless its headings and a few rows fit.
        if (printer.currentY() + 4 * lineHeight > bottom) {
            printer.newPage();
            printer.setCurrentPoint(left, TwipsPerInch / 2);
        }
        printLine(block, headings, true);
        for (const auto& fields : rows) {
            if (printer.currentY() + lineHeight > bottom) {
                printer.newPage();
                printer.setCurrentPoint(left, TwipsPerInch / 2);
                printLine(block, headings, true);
            }
            printLine(block, fields, false);
        }
        printer.setCurrentPoint(left, printer.currentY() + lineHeight);
    }
    printer.endDoc();
}
