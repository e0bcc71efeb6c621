/*
 * Stateless drawing helpers that work through the Surface's current point, font and colour. Only
 * the heading sets font and colour; the others draw with what the caller has set, so set these
 * first.
 */
#include "charts/basChartParts.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
constexpr double Dash = 60;
const char* const LabelFont = "Arial";
} // namespace

void printAt(Surface& surface, double x, double y, const std::string& text)
{
    surface.setCurrentPoint(x, y);
    surface.print(text, false);
}

void dashedLine(Surface& surface, double x1, double y1, double x2, double y2)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Written negated so that NaN is refused along with zero, which would divide by zero below.
    if (!(length > 0))
        return;
    // A length of 150 gives dashes 0 to 60 and 120 to 150, the last one cut at the end point.
    for (double at = 0; at < length; at += 2 * Dash) {
        const double end = std::min(at + Dash, length);
        surface.line(x1 + (x2 - x1) * at / length, y1 + (y2 - y1) * at / length,
                     x1 + (x2 - x1) * end / length, y1 + (y2 - y1) * end / length);
    }
}

void printWrapped(Surface& surface, double left, double width, const std::string& text)
{
    std::istringstream words(text);
    std::string word;
    std::string line;
    const auto flush = [&] {
        surface.setCurrentPoint(left, surface.currentY());
        surface.print(line);
        line.clear();
    };
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word of a line is taken unmeasured, so a word wider than the width stands
        // alone and overruns it.
        if (!line.empty() && surface.textWidth(longer) > width)
            flush();
        line = line.empty() ? word : line + " " + word;
    }
    if (!line.empty())
        flush();
}

void printPrintoutHeading(Surface& printer, const std::string& title, const std::string& subject)
{
    const double pageWidth = printer.width();
    const auto centred = [&](const std::string& text) {
        // Text wider than the page starts at 0 instead of left of the edge.
        printer.setCurrentPoint(std::max(0.0, (pageWidth - printer.textWidth(text)) / 2),
                                printer.currentY());
        printer.print(text);
    };
    printer.setColor(Colors::Black);
    printer.setFont(LabelFont, 12, true);
    printer.print("");
    printer.print("");
    centred(title);
    printer.setFont(LabelFont, 10, true);
    centred(subject);
    printer.print("");
}
