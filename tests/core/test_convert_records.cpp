// What the converters write is what the quote reader takes: lines the reader would pass over or
// read otherwise than written stop the conversion, a source without a single record writes
// nothing, a destination that is the source under another name is refused, and every line a
// conversion writes comes back as a record.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "convert/basConvertBarChart.h"
#include "convert/basConvertCSI.h"
#include "convert/basConvertCustom.h"
#include "convert/basConvertSubs.h"
#include "model/basQuotes.h"
#include "support/ConverterChecks.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
const std::string VendorFile = std::string(ONDARA_TEST_DATA) + "/vendor/daily_600_with_header.csv";
const std::string CasesFolder = std::string(ONDARA_TEST_DATA) + "/convert";
// Put at the destination before a run that must be refused, and compared afterwards to show that
// not a byte of it changed.
const std::string ExistingQuotes = "01/02/02, 205.25, 207.50, 204.00, 206.75, 812.00, 678.00\r\n";

// A day and four price texts as a test puts them into a source line.
struct Day {
    std::string date; // yyyymmdd
    // Prices stay text, so that a test can place "abc", an empty field or "216.50kg" in a source
    // line unchanged.
    std::string open, high, low, close;
};

// One converter as its window runs it: the source line of a day in the converter's layout, and
// the check and conversion of the Convert button.
struct Converter {
    const char* name;
    std::function<std::string(const Day&)> line;
    // Returns true only when both the check and the conversion succeed; a refused check means the
    // conversion is not started.
    std::function<bool(const std::string& source, const std::string& dest,
                       const ConvertOptions& options)>
        convert;
};

bool convertCSI(const std::string& source, const std::string& dest, const ConvertOptions& options)
{
    ConvertFileNames names;
    return Shown(CheckCSIInput(source, dest)) &&
           Shown(ConvertCSIFile(names, source, dest, options));
}

bool convertBarchart(std::int16_t layout, const std::string& source, const std::string& dest,
                     const ConvertOptions& options)
{
    BarchartSettings settings;
    if (!Shown(CheckBarchartInput(source, dest, settings)))
        return false;
    // Set between the check and the conversion, because the layout comes from the caller and the
    // conversion receives it through the same settings object that the check was given.
    settings.BarchartFormat = layout;
    ConvertFileNames names;
    return Shown(ConvertBarchartFile(names, source, dest, settings, options));
}

bool convertCustom(const CustomFormatInput& input, const std::string& source,
                   const std::string& dest, const ConvertOptions& options)
{
    CustomSettings settings;
    if (!Shown(CheckCustomInput(source, dest, input, settings)))
        return false;
    ConvertFileNames names;
    return Shown(ConvertCustomFile(names, source, dest, settings, options));
}

// Only the delimiter differs from a default CustomFormatInput. Both custom converters therefore
// share the default field order and date format, and their source lines below differ in the
// separator alone.
CustomFormatInput tabFormat()
{
    CustomFormatInput input;
    input.FieldDelimiter = "tab";
    return input;
}

std::string prices(const Day& day, const std::string& separator)
{
    return day.open + separator + day.high + separator + day.low + separator + day.close;
}

// yyyymmdd as mm/dd/yy, mm/dd/yyyy and yymmdd.
std::string mmddyy(const std::string& d)
{
    // For "20000104" the pieces are "01", "04" and "00", which gives 01/04/00. The century is
    // lost, so the converter has to work it out from two digits.
    return d.substr(4, 2) + "/" + d.substr(6, 2) + "/" + d.substr(2, 2);
}
std::string mmddyyyy(const std::string& d)
{
    // Keeps the four-digit year: "20000104" becomes 01/04/2000.
    return d.substr(4, 2) + "/" + d.substr(6, 2) + "/" + d.substr(0, 4);
}

// Tests below pick entries by position, index 0 for CSI and index 4 for tabs, so new converters
// belong at the end. The Barchart C line stops after the four prices; the others add a fixed
// volume of 350 and an open interest of 905.
const Converter Converters[] = {
    {"CSI", [](const Day& d) { return d.date + "," + prices(d, ",") + ",350,905"; }, convertCSI},
    {"Barchart S",
     [](const Day& d) { return "C_H2," + d.date.substr(2) + "," + prices(d, ",") + ",350,905"; },
     [](const std::string& s, const std::string& t, const ConvertOptions& o) {
         return convertBarchart(BarchartS, s, t, o);
     }},
    {"Barchart C",
     [](const Day& d) { return "C,H2002," + mmddyyyy(d.date) + "," + prices(d, ","); },
     [](const std::string& s, const std::string& t, const ConvertOptions& o) {
         return convertBarchart(BarchartC, s, t, o);
     }},
    {"custom, commas",
     [](const Day& d) { return mmddyy(d.date) + "," + prices(d, ",") + ",350,905"; },
     [](const std::string& s, const std::string& t, const ConvertOptions& o) {
         return convertCustom(CustomFormatInput{}, s, t, o);
     }},
    {"custom, tabs",
     [](const Day& d) { return mmddyy(d.date) + "\t" + prices(d, "\t") + "\t350\t905"; },
     [](const std::string& s, const std::string& t, const ConvertOptions& o) {
         return convertCustom(tabFormat(), s, t, o);
     }},
};

// Counts files and folders directly inside the folder, without going into subfolders.
std::size_t entriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line counts only once its CR LF is found, so text after the last CR LF is dropped:
    // "a\r\nb" gives one line. Text with bare LF ends gives none.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The records the reader takes from a written file, in reads of at most MaxQuotes lines (the
// reader stops at MaxQuotes records, and the written lines end where the reader's groups do).
int recordsReadBack(const std::string& written, const std::string& currencyFormat)
{
    const std::vector<std::string> lines = linesOf(written);
    // Allocated on the heap, since an array of MaxQuotes + 1 records could be large for the stack.
    // Each read uses the same array again; only the counts are added up.
    auto quotes = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
    int total = 0;
    // Advances by whole blocks of MaxQuotes lines, and std::min cuts the last one short. With a
    // MaxQuotes of 500, for example, 600 lines would be read as 500 and then 100.
    for (std::size_t first = 0; first < lines.size(); first += MaxQuotes) {
        std::string chunk;
        for (std::size_t i = first; i < std::min(lines.size(), first + MaxQuotes); ++i)
            chunk += lines[i] + "\r\n";
        total += parseQuoteText(chunk, currencyFormat, *quotes);
    }
    return total;
}
} // namespace

// Pairs each converter with each faulty day, so the rules for prices and dates have to hold in all
// five layouts alike. A run must stop with one message and leave the folder as it was.
TEST(ConvertedRecords, EveryConverterStopsAtALineTheReaderWouldNotTakeAsWritten)
{
    // A valid first line does two jobs: it gives the faulty day an earlier date to be compared
    // with, and it makes the reported line number 2, which a converter that fails to count lines
    // would get wrong.
    const Day before = {"20000103", "215.25", "216.50", "214.75", "216.00"};
    // Some rows catch shortcuts. Two negative prices have a positive product, so testing the
    // product of the prices is not enough. 0.001 is above zero but would be written as 0.00. Dates
    // must rise strictly, so the same day is refused too, and 19991231 appears as year 99 after
    // year 00 in the two-digit layouts, where comparing the bare digits would take it for a later
    // day.
    struct Row {
        const char* name;
        Day day;
    } rows[] = {
        {"a price that is not a number", {"20000104", "abc", "216.50", "214.75", "216.00"}},
        {"an empty high", {"20000104", "215.25", "", "214.75", "216.00"}},
        {"a close of zero", {"20000104", "215.25", "216.50", "214.75", "0"}},
        {"a negative low", {"20000104", "215.25", "216.50", "-214.75", "216.00"}},
        {"two negative prices, whose product is positive",
         {"20000104", "-215.25", "-216.50", "214.75", "216.00"}},
        {"a price with text after its number", {"20000104", "215.25", "216.50kg", "214.75", "216"}},
        {"a price that rounds to zero in the number format",
         {"20000104", "215.25", "216.50", "0.001", "216.00"}},
        {"the 30th of February", {"20000230", "215.25", "216.50", "214.75", "216.00"}},
        {"the 31st of April", {"20000431", "215.25", "216.50", "214.75", "216.00"}},
        {"the day before", {"20000102", "215.25", "216.50", "214.75", "216.00"}},
        {"the same day again", {"20000103", "215.25", "216.50", "214.75", "216.00"}},
        {"a day of an earlier year", {"19991231", "215.25", "216.50", "214.75", "216.00"}},
    };
    for (const Converter& converter : Converters) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(converter.name) + ": " + row.name);
            TempDir temp;
            const std::string source = temp.write(
                "source.txt", converter.line(before) + "\r\n" + converter.line(row.day) + "\r\n");
            // The destination already exists, so a converter that opened it for writing before it
            // had checked the lines would be caught by the comparison below.
            const std::string dest = temp.write("Existing.Txt", ExistingQuotes);
            ScriptedDialogs dialogs;
            EXPECT_FALSE(converter.convert(source, dest, {}));
            // Comparing the whole list also proves that no second box follows the first, such as a
            // success message.
            EXPECT_EQ(dialogs.texts(), std::vector<std::string>{
                                           "Invalid field value at line 2 in file\r\n" + source});
            EXPECT_EQ(temp.read("Existing.Txt"), ExistingQuotes);
            // The two entries are the source and the existing destination; a temporary file left
            // by the stopped run would make three.
            EXPECT_EQ(entriesIn(temp.path()), 2u) << "no file of the run is left";
        }
    }
}

TEST(ConvertedRecords, AFieldThatWouldSplitOrSwallowTheReadersFieldsIsRefused)
{
    // A custom source with another delimiter can hold a comma inside a field; a double quote
    // that opens a field makes the reader run on to the next double quote, lines ahead.
    const Converter& csi = Converters[0];
    // Relies on the order of Converters; an entry inserted before the tab format would make these
    // rows run with another converter.
    const Converter& tabs = Converters[4];
    struct Row {
        const char* name;
        const Converter& converter;
        // The line is written out whole rather than built from a Day, because the faults sit in
        // volume and open interest too, which Day does not hold. In the tab source "215,25" is one
        // field, but in comma-separated output it would become 215 and 25 and push each later
        // field one place on.
        std::string line;
    } rows[] = {
        {"a comma inside a price", tabs, "01/04/00\t215,25\t216.50\t214.75\t216.00\t350\t905"},
        {"a price that opens a double quote", tabs,
         "01/04/00\t\"215.25\t216.50\t214.75\t216.00\t350\t905"},
        {"an open interest that opens a double quote", csi,
         "20000104,215.25,216.50,214.75,216.00,350,\"905"},
        {"a volume that opens a double quote", csi,
         "20000104,215.25,216.50,214.75,216.00,\"350,905"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Day around[] = {{"20000103", "215.25", "216.50", "214.75", "216.00"},
                              {"20000105", "215.25", "216.50", "214.75", "216.00"}};
        TempDir temp;
        const std::string source =
            temp.write("source.txt", row.converter.line(around[0]) + "\r\n" + row.line + "\r\n" +
                                         row.converter.line(around[1]) + "\r\n");
        const std::string dest = temp.write("Existing.Txt", ExistingQuotes);
        ScriptedDialogs dialogs;
        EXPECT_FALSE(row.converter.convert(source, dest, {}));
        EXPECT_EQ(dialogs.texts(),
                  std::vector<std::string>{"Invalid field value at line 2 in file\r\n" + source});
        EXPECT_EQ(temp.read("Existing.Txt"), ExistingQuotes);
    }
}

TEST(ConvertedRecords, TheNumberFormatOfTheConversionDecidesWhatRoundsToZero)
{
    // All four prices are below one. With two decimals they stay 0.40, 0.60, 0.30 and 0.50;
    // without decimals 0.4 and 0.3 round to 0, and a price of zero is refused.
    const Day day = {"20000104", "0.4", "0.6", "0.3", "0.5"};
    struct Row {
        const char* format;
        bool converts;
    } rows[] = {{"####0.00", true}, {"####0", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        TempDir temp;
        const std::string source = temp.write("source.txt", Converters[0].line(day) + "\r\n");
        const std::string dest = (temp.path() / "Out.Txt").string();
        ScriptedDialogs dialogs;
        ConvertOptions options;
        // The source is the same in both rows, so this option alone decides the outcome.
        options.CurrencyFormat = row.format;
        EXPECT_EQ(convertCSI(source, dest, options), row.converts);
        // The destination did not exist before, so its presence has to agree with the result: a
        // refused conversion may not leave even an empty file.
        EXPECT_EQ(fs::exists(dest), row.converts);
    }
}

TEST(ConvertedRecords, ASourceWithoutARecordWritesNothing)
{
    struct Row {
        const char* name;
        std::string content;
        // Tells the converter to pass over the first line. In the second row there is no line to
        // pass over, and the outcome must still be the message about missing quotes. In the last
        // row the header ends with the file instead of a line end.
        bool firstLineHoldsNames;
    } rows[] = {
        {"an empty source", "", false},
        {"an empty source with the header box checked", "", true},
        {"only a header line", "Date,Open,High,Low,Close,Volume,OI\r\n", true},
        {"only a header line without a line end", "Date,Open,High,Low,Close,Volume,OI", true},
    };
    for (const Converter& converter : Converters) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(converter.name) + ": " + row.name);
            TempDir temp;
            const std::string source = temp.write("source.txt", row.content);
            const std::string dest = temp.write("Existing.Txt", ExistingQuotes);
            ScriptedDialogs dialogs;
            ConvertOptions options;
            options.FirstLineHoldsNames = row.firstLineHoldsNames;
            EXPECT_FALSE(converter.convert(source, dest, options));
            EXPECT_EQ(dialogs.texts(),
                      std::vector<std::string>{"No daily quotes found in file\r\n" + source});
            // The expectation above does not end the test when it fails, so the index needs this
            // guard against an empty list.
            if (dialogs.boxes().size() == 1) {
                EXPECT_EQ(dialogs.boxes()[0].title, "Data Conversion Utility");
                EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
            }
            // The run has nothing to write, and that must not empty or replace the quotes already
            // at the destination.
            EXPECT_EQ(temp.read("Existing.Txt"), ExistingQuotes);
            EXPECT_EQ(entriesIn(temp.path()), 2u);
        }
    }
}

TEST(ConvertedRecords, ADestinationThatIsTheSourceUnderAnotherNameIsRefused)
{
    TempDir temp;
    const std::string content = "20020115,215.25,216.50,214.75,216.00,350,905\r\n";
    const std::string source = temp.write("vendor.csv", content);
    // The folder has to exist, because a path such as sub/../vendor.csv is resolved through it on
    // systems that look up each part.
    fs::create_directory(temp.path() / "sub");
    fs::create_symlink(temp.path() / "vendor.csv", temp.path() / "link.csv");
    // A hard link has its own name in the folder and no target to follow, so normalising paths or
    // resolving symbolic links cannot show that it is the source; the identity of the file has to
    // be compared.
    fs::create_hard_link(temp.path() / "vendor.csv", temp.path() / "hard.csv");
    struct Row {
        const char* name;
        // Kept for each row because one case turns the roles round: the link is the source and the
        // real file the destination.
        std::string source;
        std::string dest;
    } rows[] = {
        {"a ./ in the destination", source, (temp.path() / "." / "vendor.csv").string()},
        {"a detour through a subfolder", source,
         (temp.path() / "sub" / ".." / "vendor.csv").string()},
        {"a doubled slash", source, temp.withSlash() + "/vendor.csv"},
        {"a symbolic link to the source", source, (temp.path() / "link.csv").string()},
        {"a source named through a symbolic link", (temp.path() / "link.csv").string(), source},
        {"a hard link to the source", source, (temp.path() / "hard.csv").string()},
    };
    // Only the name checks run here, without a conversion, so one source file can serve all
    // converters and rows.
    for (const auto& [converter, check] : converterNameChecks()) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(converter) + ": " + row.name);
            // Created anew for each row, so that the list of texts holds the boxes of this check
            // alone.
            ScriptedDialogs dialogs;
            EXPECT_FALSE(check(row.source, row.dest));
            EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid destination file name"});
            if (dialogs.boxes().size() == 1) {
                EXPECT_EQ(dialogs.boxes()[0].title, "Data Conversion");
                EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
            }
        }
    }
    // Read after all the checks, to show that none of them wrote through one of the other names
    // into the source.
    EXPECT_EQ(temp.read("vendor.csv"), content);

    // A copy of the source is another file.
    temp.write("copy.csv", content);
    // The counterpart to the refusals: equal bytes alone must not make two files the same, and an
    // existing destination must pass without any box.
    ScriptedDialogs dialogs;
    EXPECT_TRUE(Shown(CheckCSIInput(source, (temp.path() / "copy.csv").string())));
    EXPECT_TRUE(dialogs.boxes().empty());
}

// Goes the full way from source line to written file to reader. It compares the number of records,
// not their values, so it shows that no written line is passed over, not that each price is right.
TEST(ConvertedRecords, EveryLineWrittenFromTheVendorFileIsReadBack)
{
    // The vendor's 600 days, put into each converter's layout.
    std::vector<Day> days;
    {
        std::ifstream in(VendorFile, std::ios::binary);
        std::string line;
        std::getline(in, line); // the column names
        while (std::getline(in, line)) {
            // Binary reading leaves the CR of a CR LF line end in place, and it would otherwise
            // stick to the last field.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::vector<std::string> fields;
            std::istringstream parts(line);
            // getline returns no field after a final comma, so a row whose last column is empty
            // yields five fields and fails the count below; so does a blank line.
            for (std::string field; std::getline(parts, field, ',');)
                fields.push_back(field);
            ASSERT_EQ(fields.size(), 6u) << line;
            const std::string& iso = fields[0];
            // Takes the digits around the separators, so "2000-01-04" becomes "20000104". The
            // sixth column is checked to be there but not used, since the converter lines supply
            // their own volume.
            days.push_back({iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2), fields[1],
                            fields[2], fields[3], fields[4]});
        }
    }
    // An assertion, not an expectation, because the line counts further down are only meaningful
    // with exactly 600 days.
    ASSERT_EQ(days.size(), 600u);
    for (const Converter& converter : Converters) {
        // Each converter runs twice from the same content: once keeping all 600 days and once with
        // the option that leaves 500 of them.
        for (const bool keepLatest : {false, true}) {
            SCOPED_TRACE(std::string(converter.name) + (keepLatest ? ", the latest 500" : ""));
            TempDir temp;
            std::string content;
            for (const Day& day : days)
                content += converter.line(day) + "\r\n";
            const std::string source = temp.write("vendor.txt", content);
            const std::string dest = (temp.path() / "Out.Txt").string();
            ScriptedDialogs dialogs;
            ConvertOptions options;
            options.KeepLatestQuotes = keepLatest;
            // Ends the test on failure, since without a successful conversion there would be no
            // Out.Txt to read.
            ASSERT_TRUE(converter.convert(source, dest, options));
            const std::string written = temp.read("Out.Txt");
            const std::size_t lines = linesOf(written).size();
            EXPECT_EQ(lines, keepLatest ? 500u : 600u);
            // A line that the reader passes over would make the sum smaller than the number of
            // lines.
            EXPECT_EQ(recordsReadBack(written, "####0.00"), static_cast<int>(lines));
        }
    }
}

// Ties the stored expectations to the reader: an expected.txt holding a line that the reader does
// not take fails here, even if the converter writes exactly that line.
TEST(ConvertedRecords, EveryExpectedFileOfTheConversionCasesReadsBackWhole)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(CasesFolder)) {
        const fs::path expected = entry.path() / "expected.txt";
        // Cases that end in a refusal have no expected.txt and are passed over, as are plain files
        // in the folder.
        if (!fs::exists(expected))
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(expected, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string crlf;
        // The stored files use LF, while linesOf splits at CR LF only. Without this step it would
        // find no lines, and the comparison would be 0 with 0 and prove nothing.
        for (const char c : text.str())
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(recordsReadBack(crlf, "####0.00"), static_cast<int>(linesOf(crlf).size()));
    }
}
