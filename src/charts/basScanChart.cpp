#include "charts/basScanChart.h"
#include "charts/basChartParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr Rgb GridGrey{160, 160, 160};
constexpr Rgb CurveBlue = Colors::Blue;
constexpr Rgb SignificantRed = Colors::Red;
constexpr Rgb PeakGrey{96, 96, 96};
// Half the side of a peak's marker and the dash of the grid lines, in twips.
constexpr double MarkerHalf = 45;
constexpr double Dash = 60;
const char* const LabelFont = "Arial";

// Up to four significant digits, no trailing zeros: 2.5, 10, 0.125.
std::string valueText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// The least room between two period labels, in twips.
constexpr double LabelGap = 60;

// The boxes of the period labels printed so far; a label is printed only where it keeps clear
// of all of them, by the width the surface measures for it.
class LabelRoom {
public:
    explicit LabelRoom(Surface& surface) : m_surface(surface) {}

    // Prints the text with its top-left corner at (x, y) when it overlaps no label printed
    // before; false when it was left out.
    bool print(double x, double y, const std::string& text)
    {
        const Box box{x, y, x + m_surface.textWidth(text), y + m_surface.textHeight(text)};
        for (const Box& taken : m_taken)
            if (box.left < taken.right + LabelGap && taken.left < box.right + LabelGap &&
                box.top < taken.bottom && taken.top < box.bottom)
                return false;
        m_taken.push_back(box);
        printAt(m_surface, x, y, text);
        return true;
    }

private:
    struct Box {
        double left, top, right, bottom;
    };
    Surface& m_surface;
    std::vector<Box> m_taken;
};

} // namespace

double niceStep(double span, int most)
{
    if (!(span > 0) || most < 1)
        return 1;
    const double rough = span / most;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * power >= rough * (1 - 1e-12))
            return factor * power;
    return 10 * power;
}

void DrawScanChart(Surface& surface, const CycleScan& scan, const ChartArea& area)
{
    surface.setFont(LabelFont, 8, true);
    const double textHeight = surface.textHeight("0");

    double top = 0;
    for (const ScanPoint& point : scan.Spectrum)
        top = std::max(top, point.Amplitude);
    const double amplitudeStep = niceStep(top > 0 ? top * 1.1 : 1, 5);
    const double amplitudeTop = amplitudeStep * std::max(1.0, std::ceil(top * 1.1 / amplitudeStep));

    // The plot leaves room for the amplitude labels on the left, the period labels and the
    // axis name below and the amplitude axis name above.
    const double x0 =
        area.left + surface.textWidth(valueText(amplitudeTop - amplitudeStep / 2) + "%") + 120;
    const double x1 = area.left + area.width - 240;
    const double y0 = area.top + textHeight * 1.5;
    const double y1 = area.top + area.height - textHeight * 2.5;
    if (!(x1 > x0 && y1 > y0))
        return;

    const int first = scan.ShortestPeriod;
    const int last = std::max(scan.LongestPeriod, first + 1);
    const auto xAt = [&](double period) {
        return x0 + (period - first) * (x1 - x0) / (last - first);
    };
    const auto yAt = [&](double amplitude) { return y1 - amplitude * (y1 - y0) / amplitudeTop; };

    // Grid and labels.
    for (int k = 0; k * amplitudeStep <= amplitudeTop * (1 + 1e-9); ++k) {
        const double value = k * amplitudeStep;
        const double y = yAt(value);
        surface.setColor(GridGrey);
        if (k > 0)
            dashedLine(surface, x0, y, x1, y);
        surface.setColor(Colors::Black);
        const std::string label = valueText(value) + "%";
        printAt(surface, x0 - 60 - surface.textWidth(label), y - textHeight / 2, label);
    }
    // As many period steps as their labels have room for side by side, at most ten.
    const auto labelsFit = [&](double step) {
        double previousRight = -1e300;
        for (double period = std::ceil(first / step) * step; period <= last; period += step) {
            const double half = surface.textWidth(valueText(period)) / 2;
            if (xAt(period) - half < previousRight + LabelGap)
                return false;
            previousRight = xAt(period) + half;
        }
        return true;
    };
    double periodStep = std::max(1.0, niceStep(last - first, 10));
    for (int most = 9; most >= 1 && !labelsFit(periodStep); --most)
        periodStep = std::max(periodStep, std::max(1.0, niceStep(last - first, most)));
    LabelRoom periodLabels(surface);
    for (double period = std::ceil(first / periodStep) * periodStep; period <= last;
         period += periodStep) {
        const double x = xAt(period);
        surface.setColor(GridGrey);
        if (period > first)
            dashedLine(surface, x, y0, x, y1);
        surface.setColor(Colors::Black);
        const std::string label = valueText(period);
        periodLabels.print(x - surface.textWidth(label) / 2, y1 + 30, label);
    }
    surface.setColor(Colors::Black);
    surface.rectangle(x0, y0, x1, y1, false);
    printAt(surface, x0, area.top, "Amplitude, % of the mean close");
    const std::string periodTitle = "Period, trading days";
    printAt(surface, (x0 + x1 - surface.textWidth(periodTitle)) / 2, y1 + 30 + textHeight,
            periodTitle);

    if (scan.Spectrum.empty())
        return;

    // The amplitude of every period.
    surface.setColor(CurveBlue);
    const ScanPoint& start = scan.Spectrum.front();
    surface.setCurrentPoint(xAt(start.Period), yAt(start.Amplitude));
    surface.point(xAt(start.Period), yAt(start.Amplitude));
    for (const ScanPoint& point : scan.Spectrum)
        surface.lineTo(xAt(point.Period), yAt(point.Amplitude));

    // Every peak gets a tick; the listed ones a marker and their period, significant in red.
    for (std::size_t k = 0; k < scan.Peaks.size(); ++k) {
        const ScanPeak& peak = scan.Peaks[k];
        const double x = xAt(peak.Period);
        const double y = yAt(peak.Amplitude);
        if (k >= static_cast<std::size_t>(ScanListedPeaks)) {
            surface.setColor(PeakGrey);
            surface.line(x, y - 2 * MarkerHalf, x, y - MarkerHalf);
            continue;
        }
        surface.setColor(peak.Significant ? SignificantRed : PeakGrey);
        surface.rectangle(x - MarkerHalf, y - MarkerHalf, x + MarkerHalf, y + MarkerHalf,
                          peak.Significant);
        const std::string label = std::to_string(peak.Period);
        surface.setColor(peak.Significant ? SignificantRed : Colors::Black);
        // A stronger peak's label close by keeps its place; this one is left out.
        periodLabels.print(x - surface.textWidth(label) / 2,
                           std::max(y0, y - MarkerHalf - 30 - textHeight), label);
    }
    surface.setColor(Colors::Black);
}

void DrawScanPanel(Surface& panel, const CycleScan& scan)
{
    panel.clear();
    DrawScanChart(panel, scan, ChartArea{0, 0, panel.width(), panel.height()});
}

void PrintScan(Surface& printer, const CycleScan& scan, const std::vector<bool>& picked,
               const std::string& quoteFileName, const std::vector<std::string>& regimeLines)
{
    const double pageWidth = printer.width();
    printPrintoutHeading(printer, "Ondara - Cycle Scan", quoteFileName);

    const double chartTop = printer.currentY();
    const ChartArea chart{TwipsPerInch, chartTop, pageWidth - 2 * TwipsPerInch, 4 * TwipsPerInch};
    DrawScanChart(printer, scan, chart);

    printer.setColor(Colors::Black);
    printer.setFont(LabelFont, 9, false);
    printer.setCurrentPoint(0, chartTop + chart.height + 240);
    printWrapped(printer, chart.left, chart.width, scanSummary(scan));
    printer.print("");
    // A line that fits keeps its blanks (the lags' figures stand in columns).
    for (const std::string& line : regimeLines) {
        if (printer.textWidth(line) <= chart.width) {
            printer.setCurrentPoint(chart.left, printer.currentY());
            printer.print(line);
        } else {
            printWrapped(printer, chart.left, chart.width, line);
        }
    }
    if (!regimeLines.empty())
        printer.print("");

    printer.setFont("Courier New", 10, true);
    printer.setCurrentPoint(chart.left, printer.currentY());
    printer.print("    " + scanListHeader());
    printer.setFont("Courier New", 10, false);
    const std::size_t listed =
        std::min(scan.Peaks.size(), static_cast<std::size_t>(ScanListedPeaks));
    for (std::size_t k = 0; k < listed; ++k) {
        const bool mark = k < picked.size() && picked[k];
        printer.setCurrentPoint(chart.left, printer.currentY());
        printer.print((mark ? "[x] " : "[ ] ") + scanListLine(scan.Peaks[k]));
    }
    printer.endDoc();
}
