#include "editor/QuoteListing.h"

#include <cstddef>
#include <optional>

#include "platform/Dates.h"
#include "platform/Numbers.h"
#include "platform/Surface.h"

namespace {

constexpr double FirstStopInches = 1.2;
constexpr double StopDistanceInches = 0.85;
// The page width the centred texts are centred on.
constexpr double PageWidthInches = 8.5;
const char* const ListingFont = "Times New Roman";
const char* const CountFormat = "#######0";

double inches(double value)
{
    return value * TwipsPerInch;
}

// A held date as "mm/dd/yy"; a text that is no date prints as it stands.
std::string dateText(const std::string& text)
{
    const std::optional<Date> date = parseDate(text);
    return date ? formatDate(*date) : text;
}

// Prints the text centred on the page, on its own line.
void printCentred(Surface& printer, const std::string& text)
{
    printer.setCurrentPoint((inches(PageWidthInches) - printer.textWidth(text)) / 2,
                            printer.currentY());
    printer.print(text);
}

// Places the text on the current line so that it ends at `stop`.
void printEndingAt(Surface& printer, double stop, const std::string& text)
{
    printer.setCurrentPoint(stop - printer.textWidth(text), printer.currentY());
    printer.print(text, false);
}

std::array<std::string, ListingColumns> rowTexts(std::size_t number, const QuoteRecord& row,
                                                 const std::string& currencyFormat)
{
    return {std::to_string(number),
            dateText(row.Date),
            formatNumber(row.Open, currencyFormat),
            formatNumber(row.High, currencyFormat),
            formatNumber(row.Low, currencyFormat),
            formatNumber(row.Close, currencyFormat),
            formatNumber(row.Volume, CountFormat),
            formatNumber(row.OpenInterest, CountFormat)};
}

} // namespace

ListingColumnStops listingColumnStops()
{
    ListingColumnStops stops{};
    for (std::size_t k = 0; k < stops.size(); ++k)
        stops[k] = inches(FirstStopInches + StopDistanceInches * static_cast<double>(k));
    return stops;
}

void PrintHeader(Surface& printer, const ListingColumnStops& stops,
                 const std::string& quoteFileName, const std::vector<QuoteRecord>& rows)
{
    printer.setFont(ListingFont, 14, true);
    printer.print("");
    printer.print("");
    printer.print("");
    printCentred(printer, quoteFileName);

    printer.setFont(ListingFont, 12, true);
    // The span of the whole listing, on every page.
    const std::string first = rows.empty() ? std::string() : dateText(rows.front().Date);
    const std::string last = rows.empty() ? std::string() : dateText(rows.back().Date);
    printCentred(printer, first + " to " + last);
    printer.print("");

    printer.setFont(ListingFont, 10, true);
    // The trailing spaces set the headings a little left of the values' right edge.
    const std::array<const char*, ListingColumns> headings = {
        "Day", "Date  ", "Open  ", "High  ", "Low   ", "Close  ", "Volume ", "Open Interest"};
    for (std::size_t k = 0; k < headings.size(); ++k)
        printEndingAt(printer, stops[k], headings[k]);

    printer.setFont(ListingFont, 10, false);
    printer.print("");
    printer.print("");
}

void PrintQuoteListing(Surface& printer, const std::vector<QuoteRecord>& rows,
                       const std::string& quoteFileName, const std::string& currencyFormat)
{
    const ListingColumnStops stops = listingColumnStops();
    // One empty line in the printer's own font before the first heading.
    printer.print("");
    PrintHeader(printer, stops, quoteFileName, rows);

    int page = 0;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        const std::array<std::string, ListingColumns> texts =
            rowTexts(i, rows[i - 1], currencyFormat);
        for (std::size_t k = 0; k < texts.size(); ++k)
            printEndingAt(printer, stops[k], texts[k]);
        printer.print("");

        if (i % static_cast<std::size_t>(ListingRowsPerPage) == 0 && i < rows.size()) {
            printer.print("");
            ++page;
            printCentred(printer, "Page " + std::to_string(page));
            printer.newPage();
            PrintHeader(printer, stops, quoteFileName, rows);
        }
    }
    printer.endDoc();
}
