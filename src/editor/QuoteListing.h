#pragma once
// The quote editor's printed listing: the grid's rows as a numbered table, 50 rows a page, each
// page under a heading with the quote file's name and the date span of the whole listing.
//
// Positions are worked out in inches and placed in twips (1440 an inch). Each column's texts end
// at its stop, so numbers of any length line up on their last digit. Times New Roman throughout:
// the heading bold at 14, 12 and 10 points, the rows regular at 10.
#include <array>
#include <string>
#include <vector>

#include "model/basConst.h"
#include "platform/Surface.h"

constexpr int ListingRowsPerPage = 50;
constexpr int ListingColumns = 8;

// The right edges of the eight columns in twips: 1.2 inches, then every 0.85 inch up to 7.15.
using ListingColumnStops = std::array<double, ListingColumns>;
ListingColumnStops listingColumnStops();

// Prints one page heading at the current position: three empty lines, the quote file's name
// (14 points) and "<first row's date> to <last row's date>" (12 points) centred on an 8.5-inch
// page, an empty line, the column headings "Day", "Date  ", "Open  ", "High  ", "Low   ",
// "Close  ", "Volume " and "Open Interest" (10 points) each ending at its stop, then bold off,
// the next line and one more empty line. `rows` are the listing's rows, rows[0] being row 1.
void PrintHeader(Surface& printer, const ListingColumnStops& stops,
                 const std::string& quoteFileName, const std::vector<QuoteRecord>& rows);

// Prints the whole listing, rows[0] being row 1, and ends the document: an empty line in the
// printer's font, the heading, then per row its number, its date "mm/dd/yy", open, high, low
// and close through `currencyFormat`, volume and open interest through "#######0". After every
// 50th row that has rows after it: an empty line, "Page <n>" centred, a new page and the
// heading again; the last page has no page line. Failures travel to the caller's trap; pages
// already printed stay printed.
void PrintQuoteListing(Surface& printer, const std::vector<QuoteRecord>& rows,
                       const std::string& quoteFileName, const std::string& currencyFormat);
