#include "charts/basPrint.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "charts/FittedScale.h"
#include "charts/PriceBars.h"
#include "platform/Dates.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {

// The chart panel: 1 inch from either side of the page, 4 inches high.
constexpr double PanelLeft = 1440;
constexpr double PanelMargin = 1440;
constexpr double PanelHeight = 5760;
constexpr double FrameThickness = 25;
// The middle reference line is a bar of twice this half-thickness.
constexpr double MiddleBarHalfThickness = 6;
// A reference line's label stands this far above the line's end.
constexpr double LabelRaise = 120;
// The room kept for the price labels right of the reference lines.
const char* const LabelRoomText = "123456789";
constexpr double ShadowWidth = 0.5;

// The parameter table: the page width its headings are centred on and the columns' right edges.
constexpr double TablePageWidth = 8.5 * TwipsPerInch;
constexpr std::array<double, 5> TableStops = {2.2 * TwipsPerInch, 3.3 * TwipsPerInch,
                                              4.4 * TwipsPerInch, 5.5 * TwipsPerInch,
                                              6.6 * TwipsPerInch};
const char* const TableFont = "Times New Roman";

// A held date as "mm/dd/yy"; a text that is no date prints as it stands.
std::string dateText(const std::string& text)
{
    const std::optional<Date> date = parseDate(text);
    return date ? formatDate(*date) : text;
}

// Prints the text on its own line, starting at `left` (never left of the page's edge).
void printFrom(Surface& printer, double left, const std::string& text)
{
    printer.setCurrentPoint(std::max(0.0, left), printer.currentY());
    printer.print(text);
}

// Places the text on the current line so that it ends at `stop`.
void printEndingAt(Surface& printer, double stop, const std::string& text)
{
    printer.setCurrentPoint(stop - printer.textWidth(text), printer.currentY());
    printer.print(text, false);
}

// The price-to-height mapping of the panel: top price at y0, bottom price at yB.
class PriceScale {
public:
    PriceScale(double topPrice, double bottomPrice, double y0, double yB)
        : m_top(topPrice), m_y0(y0)
    {
        const double span = topPrice - bottomPrice;
        if (span == 0)
            throw RuntimeError("Division by zero");
        m_perPrice = (yB - y0) / span;
    }
    double operator()(double price) const { return m_y0 + (m_top - price) * m_perPrice; }

private:
    double m_top;
    double m_y0;
    double m_perPrice = 0;
};

void printCloseLine(const ProgramState& state, Surface& printer, int count, double step,
                    const PriceScale& y)
{
    if (count < 1)
        return;
    printer.setCurrentPoint(PanelLeft + step, y(state.Quotes[1].Close));
    for (int i = 2; i <= count; ++i)
        printer.line(PanelLeft + (i - 1) * step, y(state.Quotes[slot(i - 1)].Close),
                     PanelLeft + i * step, y(state.Quotes[slot(i)].Close));
}

} // namespace

void PrintChart(const ProgramState& state, const ChartSeries& series, Surface& printer)
{
    const int count = WorkingQuoteCount(state);
    const double highest = series.HighestHigh;
    const double lowest = series.LowestLow;
    // The prices fill the middle nine tenths of the panel.
    const double topPrice = (highest + lowest + (highest - lowest) / 0.9) / 2;
    const double bottomPrice = (highest + lowest - (highest - lowest) / 0.9) / 2;
    // Prices too large for the scale print no "Infinity": nothing is printed.
    requireFinite({topPrice, bottomPrice, topPrice - bottomPrice});

    const double pageWidth = printer.width();
    printer.setColor(Colors::Black);
    printer.setFont("Arial", 12, true);
    printer.print("");
    printer.print("");
    printer.print("");
    printFrom(printer, (pageWidth - printer.textWidth(state.QuoteFileName)) / 2,
              state.QuoteFileName);

    printer.setFont("Arial", 10, true);
    const std::string span =
        dateText(state.Quotes[1].Date) + " to " + dateText(state.Quotes[slot(count)].Date);
    printFrom(printer, (pageWidth - printer.textWidth(span)) / 2, span);
    printer.print("");

    const double y0 = printer.currentY();
    const double yB = y0 + PanelHeight;
    const double labelRoom = printer.textWidth(LabelRoomText);
    const double xR = pageWidth - PanelMargin;
    const double xL = xR - labelRoom;
    // A day N + 1 would fall on the label edge.
    const double step = (pageWidth - 2 * PanelMargin - labelRoom) / (count + 1);
    const PriceScale y(topPrice, bottomPrice, y0, yB);

    printer.rectangle(PanelLeft, y0, xR + FrameThickness, y0 + FrameThickness, true);
    printer.rectangle(PanelLeft, yB, xR + FrameThickness, yB + FrameThickness, true);
    printer.rectangle(PanelLeft, y0, PanelLeft + FrameThickness, yB + FrameThickness, true);
    printer.rectangle(xR, y0, xR + FrameThickness, yB + FrameThickness, true);

    printer.setFont("Arial", 8, true);
    for (int k = 1; k <= 9; ++k) {
        const double lineY = y0 + (yB - y0) * k / 10;
        if (k == 5)
            printer.rectangle(PanelLeft, lineY + MiddleBarHalfThickness, xL,
                              lineY - MiddleBarHalfThickness, true);
        else
            printer.line(PanelLeft, lineY, xL, lineY);
        // The label stands above the end of its line (for the middle bar, its upper edge).
        printer.setCurrentPoint(printer.currentX(), printer.currentY() - LabelRaise);
        printer.print("   " + formatNumber(topPrice - (topPrice - bottomPrice) * k / 10,
                                           state.CurrencyFormat));
    }

    for (int i = 1; i <= count; ++i) {
        const double x = PanelLeft + i * step;
        double tick = 50;
        if (i % 10 == 0)
            tick = 150;
        else if (i % 5 == 0)
            tick = 100;
        printer.rectangle(x - 0.1 * step, yB, x + 0.1 * step, yB - tick, true);
    }

    printer.setColor(Colors::Black);
    if (state.ChartType == "Candlestick Chart" || state.ChartType == "Daily Bar Chart") {
        // Measured by the day: a candle's body and a tick's reach 0.38 of a step, a bar 0.2
        // wide and a tick 0.24 thick.
        const PriceBarShape bars{.left = PanelLeft,
                                 .shadowWidth = ShadowWidth,
                                 .bodyHalfWidth = 0.38 * step,
                                 .barHalfWidth = 0.1 * step,
                                 .tickReach = 0.38 * step,
                                 .openTickInner = 0.1 * step,
                                 .closeTickBeyond = 0,
                                 .tickHalfThickness = 0.12 * step};
        DrawPriceBars(state, printer, count, step, bars, y, state.ChartType == "Candlestick Chart");
    } else
        printCloseLine(state, printer, count, step, y);

    printer.endDoc();
}

void PrintParameterTable(Surface& printer, const CycleParameters& rows,
                         const std::string& paramFileName)
{
    const std::string title = "Ondara - Cycle Parameters";
    const std::string fileName = paramFileName.empty() ? "(not saved)" : paramFileName;

    printer.setColor(Colors::Black);
    printer.setFont(TableFont, 14, true);
    printer.print("");
    printer.print("");
    printer.print("");
    printFrom(printer, (TablePageWidth - printer.textWidth(title)) / 2, title);
    printer.setFont(TableFont, 12, true);
    printFrom(printer, (TablePageWidth - printer.textWidth(fileName)) / 2, fileName);
    printer.print("");

    printer.setFont(TableFont, 10, true);
    const std::array<const char*, 5> headings = {"Cycle", "Weight", "Period", "Shift", "Decay"};
    for (std::size_t column = 0; column < headings.size(); ++column)
        printEndingAt(printer, TableStops[column], headings[column]);
    printer.setFont(TableFont, 10, false);
    printer.print("");
    printer.print("");

    for (int cycle = 1; cycle <= MaxCycles; ++cycle) {
        const std::array<double, 4>& row = rows[slot(cycle)];
        printEndingAt(printer, TableStops[0], std::to_string(cycle));
        for (std::size_t column = 0; column < row.size(); ++column)
            printEndingAt(printer, TableStops[column + 1], decimalText(row[column]));
        printer.print("");
    }
    printer.endDoc();
}
