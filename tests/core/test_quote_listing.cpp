// The printed quote listing: column stops, right alignment, number and date formats, the page
// heading, and the pages of 50 rows with the page line only between pages.
#include "editor/QuoteListing.h"

#include "platform/Dates.h"
#include "support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr double tolerance = 1e-9;
// A page 8.5 inches wide at 1440 twips an inch: 8.5 * 1440 = 12240. The centring checks halve what
// this width leaves beside the text.
constexpr double LetterWidth = 12240;
// The recording surface's fixed metrics at 10 points: 75 twips a character, 243.75 a line.
constexpr double CharWidthAt10 = 75;
constexpr double LineAt10 = 243.75;
// The first stop is 1.2 * 1440 = 1728 and each next one lies 0.85 * 1440 = 1224 further on, up to
// 1728 + 7 * 1224 = 10296. They are written out so that the expected positions do not come from
// listingColumnStops() itself.
constexpr double Stops[8] = {1728, 2952, 4176, 5400, 6624, 7848, 9072, 10296};

// Rows run over consecutive calendar days from March 1, 2002, weekends included, and each row's
// prices are 1 above those of the row before. The span tests rest on this: 120 rows end 119 days
// later, on 06/28/02.
std::vector<QuoteRecord> listingRows(std::size_t count)
{
    std::vector<QuoteRecord> rows;
    const Date first = *parseDate("03/01/02");
    for (std::size_t i = 0; i < count; ++i) {
        QuoteRecord row;
        row.Date = formatDate(addDays(first, static_cast<long>(i)));
        row.Open = 296.7 + static_cast<double>(i);
        row.High = 298.1 + static_cast<double>(i);
        row.Low = 295.3 + static_cast<double>(i);
        row.Close = 297.7 + static_cast<double>(i);
        row.Volume = 34608;
        row.OpenInterest = 144529;
        rows.push_back(row);
    }
    return rows;
}

// The texts of a listing by printed line: each line the texts placed on it, in order.
struct Line {
    std::vector<RecordedOp> parts;
};

std::vector<Line> placedLines(const RecordingSurface& printer)
{
    std::vector<Line> lines;
    Line line;
    for (const RecordedOp& op : printer.prints()) {
        // The text of a line-ending print is not added to the parts. Centred lines are read
        // through ownLines instead.
        if (op.newLine) {
            if (!line.parts.empty())
                lines.push_back(line);
            line.parts.clear();
        } else {
            line.parts.push_back(op);
        }
    }
    // Texts after the last line end are dropped, so a row counts here when the listing has also
    // ended its line.
    return lines;
}

// Holds for 10 point text alone, since the width is 75 twips times the characters, trailing spaces
// included. "10.25" placed at x1 = 3801 ends at 3801 + 5 * 75 = 4176, the third stop.
double rightEdge(const RecordedOp& op)
{
    return op.x1 + CharWidthAt10 * static_cast<double>(op.text.size());
}

// The centred lines (printed on a line of their own with text), in order.
std::vector<RecordedOp> ownLines(const RecordingSurface& printer)
{
    std::vector<RecordedOp> result;
    for (const RecordedOp& op : printer.prints())
        if (op.newLine && !op.text.empty())
            result.push_back(op);
    return result;
}

TEST(QuoteListing, ColumnStopsStartAt1_2InchesAndFollowEvery0_85Inch)
{
    const ListingColumnStops stops = listingColumnStops();
    // The message counts stops from 1, while the arrays count from 0.
    for (std::size_t k = 0; k < stops.size(); ++k)
        EXPECT_NEAR(stops[k], Stops[k], 1e-6) << "stop " << k + 1;
}

TEST(QuoteListing, PrintsTheHeadingWithTheFileNameTheWholeSpanAndTheColumnHeadings)
{
    RecordingSurface printer(LetterWidth, 15840);
    std::vector<QuoteRecord> rows = listingRows(3);
    // The last date is given in another form and breaks the run of days, so the span line must
    // take it from the last row and bring it to the two-digit form.
    rows.back().Date = "7/19/2002";
    PrintQuoteListing(printer, rows, "GOLD.Txt", "####0.00");

    const std::vector<RecordedOp> centred = ownLines(printer);
    ASSERT_EQ(centred.size(), 2u);
    EXPECT_EQ(centred[0].text, "GOLD.Txt");
    EXPECT_EQ(centred[0].fontName, "Times New Roman");
    EXPECT_EQ(centred[0].fontSize, 14);
    EXPECT_TRUE(centred[0].bold);
    // The 8 characters are 105 twips wide each at 14 points, so the text starts at (12240 - 840) /
    // 2 = 5700. The span below has 20 characters of 90 twips at 12 points and starts at 5220.
    EXPECT_NEAR(centred[0].x1, (LetterWidth - 8 * 105) / 2, tolerance) << "centred on 8.5 inches";
    EXPECT_EQ(centred[1].text, "03/01/02 to 07/19/02");
    EXPECT_EQ(centred[1].fontSize, 12);
    EXPECT_TRUE(centred[1].bold);
    EXPECT_NEAR(centred[1].x1, (LetterWidth - 20 * 90) / 2, tolerance);

    const std::vector<Line> lines = placedLines(printer);
    // One line of column headings and three rows; the two centred lines are not among them.
    ASSERT_EQ(lines.size(), 1u + 3u);
    // The trailing spaces count in the alignment: "Date  " is 6 * 75 = 450 twips wide and starts
    // at 2952 - 450 = 2502, so its visible word ends 150 twips short of the stop.
    const char* const headings[8] = {"Day",    "Date  ",  "Open  ",  "High  ",
                                     "Low   ", "Close  ", "Volume ", "Open Interest"};
    ASSERT_EQ(lines[0].parts.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(headings[k]);
        const RecordedOp& heading = lines[0].parts[k];
        EXPECT_EQ(heading.text, headings[k]) << "trailing spaces kept";
        EXPECT_NEAR(rightEdge(heading), Stops[k], tolerance);
        EXPECT_EQ(heading.fontSize, 10);
        EXPECT_TRUE(heading.bold);
    }
    // Below the heading: the next line and one empty line; the rows regular.
    const RecordedOp& firstRow = lines[1].parts[0];
    // Two line heights of 243.75 put the first row 487.5 twips below the column headings.
    EXPECT_NEAR(firstRow.y1, lines[0].parts[0].y1 + 2 * LineAt10, tolerance);
    EXPECT_EQ(firstRow.fontName, "Times New Roman");
    EXPECT_EQ(firstRow.fontSize, 10);
    EXPECT_FALSE(firstRow.bold);
}

TEST(QuoteListing, EveryTextEndsAtItsColumnStopSo9And10LineUp)
{
    RecordingSurface printer(LetterWidth, 15840);
    std::vector<QuoteRecord> rows = listingRows(12);
    rows[8].Open = 9.5;
    rows[9].Open = 10.25;
    // A volume of one digit beside the five digits of the other rows checks the alignment of the
    // count columns too.
    rows[9].Volume = 7;
    PrintQuoteListing(printer, rows, "GOLD.Txt", "####0.00");

    const std::vector<Line> lines = placedLines(printer);
    ASSERT_EQ(lines.size(), 1u + 12u);
    EXPECT_EQ(lines[9].parts[0].text, "9");
    EXPECT_EQ(lines[10].parts[0].text, "10");
    EXPECT_EQ(lines[9].parts[2].text, "9.50");
    EXPECT_EQ(lines[10].parts[2].text, "10.25");
    for (std::size_t row = 1; row <= 12; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_EQ(lines[row].parts.size(), 8u);
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_NEAR(rightEdge(lines[row].parts[k]), Stops[k], tolerance)
                << lines[row].parts[k].text;
        // Rows follow each other at one line height without gaps: row 12 lies 11 * 243.75 =
        // 2681.25 twips below row 1.
        EXPECT_NEAR(lines[row].parts[0].y1,
                    lines[1].parts[0].y1 + LineAt10 * static_cast<double>(row - 1), tolerance);
    }
}

TEST(QuoteListing, FormatsPricesByTheNumberFormatAndCountsAsWholeNumbers)
{
    QuoteRecord row;
    row.Date = "3/1/2002";
    row.Open = 296.7;
    // 298.125 is exact in binary and lies halfway between two cents, so the expected 298.13 shows
    // that halves round away from zero.
    row.High = 298.125;
    row.Low = 0.5;
    row.Close = 1234.56789;
    // The two counts ignore the number format: 34608.6 becomes 34609 and 0.4 becomes 0 under both
    // formats.
    row.Volume = 34608.6;
    row.OpenInterest = 0.4;
    const struct {
        const char* sentence;
        const char* currencyFormat;
        std::vector<std::string> texts;
    } cases[] = {
        {"the default format shows two decimals",
         "####0.00",
         {"1", "03/01/02", "296.70", "298.13", "0.50", "1234.57", "34609", "0"}},
        {"a four-decimal format shows four decimals in the price columns only",
         "####0.0000",
         {"1", "03/01/02", "296.7000", "298.1250", "0.5000", "1234.5679", "34609", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        RecordingSurface printer(LetterWidth, 15840);
        PrintQuoteListing(printer, {row}, "GOLD.Txt", c.currencyFormat);
        const std::vector<Line> lines = placedLines(printer);
        ASSERT_EQ(lines.size(), 2u);
        std::vector<std::string> texts;
        for (const RecordedOp& op : lines[1].parts)
            texts.push_back(op.text);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(QuoteListing, PrintsFiftyRowsAPageWithThePageLineOnlyBetweenPages)
{
    const struct {
        const char* sentence;
        std::size_t rows;
        std::size_t pages;
    } cases[] = {
        {"fifty rows fit one page without a page line", 50, 1},
        {"fifty-one rows put row 51 on a second page", 51, 2},
        {"a hundred rows make two full pages", 100, 2},
        {"a hundred and twenty rows make three pages", 120, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        RecordingSurface printer(LetterWidth, 15840);
        PrintQuoteListing(printer, listingRows(c.rows), "GOLD.Txt", "####0.00");

        // There is one page break fewer than pages, so 100 rows give a single break and no empty
        // third page.
        EXPECT_EQ(printer.count(OpKind::NewPage), c.pages - 1);
        EXPECT_EQ(printer.count(OpKind::EndDoc), 1u);
        EXPECT_EQ(printer.ops.back().kind, OpKind::EndDoc);

        // Walk the pages: each starts with its heading and holds its 50 rows (or the rest);
        // each page but the last ends with an empty line and its centred page line.
        std::size_t page = 1;
        std::size_t rowsOnPage = 0;
        std::size_t rowsSeen = 0;
        bool headingSeen = false;
        // The last two prints are kept because a page break is judged by what came just before it:
        // the empty line, then the page line. Both point into printer.ops, which must not change
        // during the walk.
        const RecordedOp* previousPrint = nullptr;
        const RecordedOp* lastPrint = nullptr;
        for (const RecordedOp& op : printer.ops) {
            if (op.kind == OpKind::NewPage) {
                ASSERT_NE(lastPrint, nullptr);
                ASSERT_NE(previousPrint, nullptr);
                EXPECT_EQ(lastPrint->text, "Page " + std::to_string(page));
                // "Page 1" has 6 characters, so it starts at (12240 - 450) / 2 = 5895. The fixed 6
                // holds for page numbers of one digit.
                EXPECT_NEAR(lastPrint->x1, (LetterWidth - CharWidthAt10 * 6) / 2, tolerance);
                EXPECT_EQ(previousPrint->text, "") << "an empty line before the page line";
                EXPECT_EQ(rowsOnPage, 50u);
                ++page;
                rowsOnPage = 0;
                // Cleared at each break, so a later page whose heading is not repeated fails at
                // its first row.
                headingSeen = false;
                continue;
            }
            if (op.kind != OpKind::Print)
                continue;
            // The shift must come before lastPrint takes the new print, or both would point at the
            // same one.
            previousPrint = lastPrint;
            lastPrint = &op;
            if (op.text == "GOLD.Txt")
                headingSeen = true;
            // A row starts with its number in the first column.
            if (!op.newLine && op.fontSize == 10 && !op.bold &&
                std::abs(rightEdge(op) - Stops[0]) < tolerance) {
                EXPECT_TRUE(headingSeen) << "rows stand under the page's heading";
                ++rowsSeen;
                ++rowsOnPage;
                // Row numbers run on across pages: the first row of page 2 is 51, not 1.
                EXPECT_EQ(op.text, std::to_string(rowsSeen));
            }
            if (op.text.rfind("Page ", 0) == 0) {
                // With 100 rows, the page line after row 50 passes, as 50 < 100; one after row 100
                // would fail.
                EXPECT_LT(rowsSeen, c.rows) << "no page line after the last row";
            }
        }
        EXPECT_EQ(page, c.pages);
        EXPECT_EQ(rowsSeen, c.rows);
        // The last page holds the rest: 120 - 50 * 2 = 20 rows.
        EXPECT_EQ(rowsOnPage, c.rows - 50 * (c.pages - 1));
    }
}

TEST(QuoteListing, EveryPageHeadingShowsTheSpanOfTheWholeListing)
{
    RecordingSurface printer(LetterWidth, 15840);
    PrintQuoteListing(printer, listingRows(120), "GOLD.Txt", "####0.00");
    std::size_t spans = 0;
    for (const RecordedOp& op : printer.prints()) {
        // The 12 point size picks out the span lines, as the file name is printed at 14 points and
        // the table at 10.
        if (op.fontSize == 12 && !op.text.empty()) {
            EXPECT_EQ(op.text, "03/01/02 to 06/28/02");
            ++spans;
        }
    }
    EXPECT_EQ(spans, 3u);
}

TEST(QuoteListing, AnEmptyListingPrintsItsHeadingAndEnds)
{
    RecordingSurface printer(LetterWidth, 15840);
    PrintQuoteListing(printer, {}, "NEW.Txt", "####0.00");
    const std::vector<RecordedOp> centred = ownLines(printer);
    ASSERT_EQ(centred.size(), 2u);
    // With no rows both dates are empty and just the joining word is left. The document must still
    // be ended.
    EXPECT_EQ(centred[1].text, " to ");
    EXPECT_EQ(printer.ops.back().kind, OpKind::EndDoc);
}

} // namespace
