// A daily price file as a data vendor ships it: a line of column names, then 600 trading days
// (1985-01-02 to 1987-04-21) as date, open, high, low, close, volume with ISO dates. Converted
// with the custom converter and opened as the program's quote file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/basConvertCSI.h"
#include "convert/basConvertCustom.h"
#include "convert/basConvertSubs.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// The invalid-field message ends with this path exactly as it was handed to the converter, so the
// tests pass this one string and compare against it.
const std::string VendorFile = std::string(ONDARA_TEST_DATA) + "/vendor/daily_600_with_header.csv";

// Index n of FieldRoles is the role of field n, counted from 1, so index 0 stays empty. The file
// has six fields, from the date at 1 to the volume at 6, and indexes 7 to 10 are marked as not
// used.
CustomFormatInput vendorFormat()
{
    CustomFormatInput input;
    input.NumFields = "6";
    // The pattern is spelled with slashes although the file's dates have hyphens, as in
    // 1985-01-02. The tests below expect such dates to convert, so the separator need not match.
    input.DateFormat = "yyyy/mm/dd";
    input.FieldRoles = {"",       "date",     "open",     "high",     "low",     "close",
                        "volume", "not used", "not used", "not used", "not used"};
    return input;
}

// A line counts only once its "\r\n" is found: "a\r\nb" gives just "a", and empty text gives no
// lines. An output file whose last record lacked its line end would therefore come out one line
// short.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Converts the vendor file to Out.Txt in `dir` with the given choices; the boxes shown.
std::vector<RecordedBox> convertVendorFile(const TempDir& dir, const ConvertOptions& options)
{
    // Nothing passes this object to the converter, so it has to be alive before the first dialog
    // can come up. The boxes are copied out on return, because the object ends with this function.
    ScriptedDialogs dialogs;
    CustomSettings settings;
    const std::string dest = dir.withSlash() + "Out.Txt";
    // The check fills in the settings that the conversion needs, so the conversion runs only when
    // the check succeeds. Otherwise the result holds just the boxes of the check.
    if (Shown(CheckCustomInput(VendorFile, dest, vendorFormat(), settings))) {
        ConvertFileNames names;
        Shown(ConvertCustomFile(names, VendorFile, dest, settings, options));
    }
    return dialogs.boxes();
}
} // namespace

TEST(RealData, WithoutTheHeaderBoxTheColumnNamesStopTheConversionAtLineOne)
{
    TempDir dir;
    // The default options leave FirstLineHoldsNames off, so the column names are read as a record
    // and "Date" fails as a field value.
    const std::vector<RecordedBox> boxes = convertVendorFile(dir, {});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid field value at line 1 in file\r\n" + VendorFile);
    EXPECT_FALSE(fs::exists(dir.path() / "Out.Txt"));
}

TEST(RealData, TheHeaderBoxPassesOverTheFirstLineAndTheLatestBoxKeepsTheLast500)
{
    struct Case {
        const char* name;
        bool keepLatest;
        std::size_t lines;
        const char* first;
        const char* last;
    };
    // With 600 records and a limit of 500, the first 100 go: the first line moves from 01/02/85 to
    // 05/22/85 while the last line is the same in both cases. The vendor file has six columns, and
    // the seventh value of the output is 0.
    const Case cases[] = {
        {"every record", false, 600, "01/02/85, 300.00, 302.50, 298.00, 299.00, 1000, 0",
         "04/21/87, 297.50, 300.00, 295.50, 297.75, 1247, 0"},
        {"the latest 500 records", true, 500, "05/22/85, 299.00, 301.50, 297.00, 298.25, 1400, 0",
         "04/21/87, 297.50, 300.00, 295.50, 297.75, 1247, 0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new folder for each case keeps the Out.Txt of one case from passing for the output of
        // the next.
        TempDir dir;
        ConvertOptions options;
        options.FirstLineHoldsNames = true;
        options.KeepLatestQuotes = row.keepLatest;
        const std::vector<RecordedBox> boxes = convertVendorFile(dir, options);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Data file " + dir.withSlash() + "Out.Txt created successfully");
        const std::vector<std::string> lines = linesOf(dir.read("Out.Txt"));
        // This must stop the test on a mismatch, because front() and back() below are undefined on
        // an empty vector.
        ASSERT_EQ(lines.size(), row.lines);
        EXPECT_EQ(lines.front(), row.first);
        EXPECT_EQ(lines.back(), row.last);
    }
}

TEST(RealData, LineNumbersCountTheHeaderLine)
{
    TempDir dir;
    // The impossible month 13 stands in the second record but on the third line of the file, so
    // the expected message tells the two ways of counting apart.
    const std::string source =
        dir.write("bad.csv", "\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n"
                             "1985-01-02,300,302.5,298,299,1000\r\n"
                             "1985-13-03,300,302.5,298,299,1000\r\n");
    ScriptedDialogs dialogs;
    CustomSettings settings;
    // The check accepts this file although it holds a bad date; the bad value comes to light only
    // in the conversion.
    ASSERT_TRUE(
        Shown(CheckCustomInput(source, dir.withSlash() + "Out.Txt", vendorFormat(), settings)));
    ConvertFileNames names;
    ConvertOptions options;
    options.FirstLineHoldsNames = true;
    EXPECT_FALSE(
        Shown(ConvertCustomFile(names, source, dir.withSlash() + "Out.Txt", settings, options)));
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"Invalid field value at line 3 in file\r\n" + source});
}

TEST(RealData, EveryConverterCanKeepTheLatestQuotes)
{
    // A CSI export of 501 lines: the first one goes.
    TempDir dir;
    // The oldest line has its own prices and date, so dropping a line from the wrong end would
    // show in the first line of the output.
    std::string content = "19850101,1,1,1,1,0,0\r\n";
    // Then 500 days from 1 January 2002.
    const std::chrono::sys_days first{std::chrono::year{2002} / 1 / 1};
    // These are calendar days, not trading days: i = 365 is 1 January 2003, and the last one, i =
    // 499, is 134 days later, 15 May 2003.
    for (int i = 0; i < 500; ++i) {
        const std::chrono::year_month_day day{first + std::chrono::days{i}};
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02u%02u", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        content += std::string(date) + ",215.25,216.50,214.75,216.00,350,905\r\n";
    }
    const std::string source = dir.write("csi.txt", content);
    ScriptedDialogs dialogs;
    ConvertFileNames names;
    ConvertOptions options;
    options.KeepLatestQuotes = true;
    EXPECT_TRUE(Shown(ConvertCSIFile(names, source, dir.withSlash() + "Out.Txt", options)));
    const std::vector<std::string> lines = linesOf(dir.read("Out.Txt"));
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines.front(), "01/01/02, 215.25, 216.50, 214.75, 216.00, 350, 905");
    EXPECT_EQ(lines.back(), "05/15/03, 215.25, 216.50, 214.75, 216.00, 350, 905");
}

TEST(RealData, OpeningTheWholeConversionSaysWhichQuotesWereLoaded)
{
    TempDir dir;
    ConvertOptions options;
    options.FirstLineHoldsNames = true;
    // The boxes of this conversion go to the dialogs object inside the helper, which is gone when
    // it returns. The one created below therefore records just what ReadQuoteFile shows.
    convertVendorFile(dir, options);

    auto state = std::make_unique<ProgramState>();
    // The folder ends in a slash because the quote file is given as a bare name beside it.
    state->DataPath = dir.withSlash();
    state->CurrencyFormat = "####0.00";
    state->QuoteFileName = "Out.Txt";
    ScriptedDialogs dialogs;
    // The file holds 600 records and the reader stops at 500, keeping the oldest ones. That is why
    // EndDate is the 500th record, 12/02/86, and not the file's last day, 04/21/87.
    // KeepLatestQuotes is left off above to get this overfull file.
    EXPECT_EQ(Shown(ReadQuoteFile(*state)), 500);
    EXPECT_EQ(state->StartDate, "01/02/85");
    EXPECT_EQ(state->EndDate, "12/02/86");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, moreThanMaxQuotesMessage("01/02/85", "12/02/86"));
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
}
