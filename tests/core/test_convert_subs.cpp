// The converters' shared routines: Browse and its size limit, the preview and its printout, the
// file-name checks in their order, the splitting and the date slices, the line ends a source
// may use, and what a run that fails leaves on disk.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "convert/basConvertBarChart.h"
#include "convert/basConvertCSI.h"
#include "convert/basConvertCustom.h"
#include "convert/basConvertSubs.h"
#include "platform/Dates.h"
#include "support/ConverterChecks.h"
#include "support/RecordingSurface.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// Each source line is paired with the quote line it must convert to: 20020115 becomes 01/15/02,
// and the fields are joined by a comma and a blank. Both quote lines are 50 characters long. The
// overflow test uses that length to work out the size of a whole output file.
const std::string CsiLine = "20020115,215.25,216.50,214.75,216.00,350,905";
const std::string CsiQuote = "01/15/02, 215.25, 216.50, 214.75, 216.00, 350, 905";
const std::string NextCsiLine = "20020116,216.00,217.25,215.50,217.00,410,910";
const std::string NextCsiQuote = "01/16/02, 216.00, 217.25, 215.50, 217.00, 410, 910";

// Browse's Open-file dialog, the program's own, as the converter windows pass it.
class BoxSourceFileDialog final : public SourceFileDialog {
public:
    // Passes the request on unchanged, so the title, folder, proposed name and filters that a test
    // finds in the recorded box are the ones BrowseSourceFile chose.
    std::string openFileName(const std::string& title, const std::string& initialFolder,
                             const std::string& initialName, const FileFilters& filters) override
    {
        return GetOpenFileName(title, initialFolder, initialName, filters);
    }
};
// One instance can serve all the Browse tests because the class holds no state. The answers come
// from the ScriptedDialogs object of each test.
BoxSourceFileDialog browse;

// Counts files and subfolders directly inside the folder, without descending. A leftover file
// therefore shows up whatever its name is.
std::size_t entriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
} // namespace

// --- Browse -----------------------------------------------------------------------------------

TEST(BrowseSourceFile, CancelGivesAnEmptyName)
{
    ScriptedDialogs dialogs;
    // The answer has to be queued before Browse runs, since the dialog is answered during the
    // call.
    dialogs.queueOpenFile("");
    EXPECT_EQ(Shown(BrowseSourceFile(SourceFileKind::Text, browse)), "");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].isOpenFile);
}

TEST(BrowseSourceFile, AcceptsFilesShorterThan65001BytesAndNamesTheLimitForALongerOne)
{
    TempDir temp;
    // The two sizes sit on either side of the limit: 65000 bytes is the longest file accepted and
    // 65001 the shortest refused.
    const std::string fits = temp.write("fits.txt", std::string(65000, 'x'));
    const std::string tooLong = temp.write("long.txt", std::string(65001, 'x'));
    ScriptedDialogs dialogs;
    dialogs.queueOpenFile(fits);
    dialogs.queueOpenFile(tooLong);
    EXPECT_EQ(Shown(BrowseSourceFile(SourceFileKind::Text, browse)), fits);
    // Browse has already opened its file dialog here, yet texts() is empty. It lists message texts
    // only, while boxes() also records the Open-file dialogs.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    // A refused file gives the same empty name as a cancelled dialog, so the caller learns the
    // difference only from the message.
    EXPECT_EQ(Shown(BrowseSourceFile(SourceFileKind::Text, browse)), "");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{PreviewTooLargeMessage});
    EXPECT_NE(dialogs.texts()[0].find("65000 bytes"), std::string::npos);
    // The message is the last box because the Open-file dialogs of both calls were recorded before
    // it.
    EXPECT_EQ(dialogs.boxes().back().title, "Data Conversion Utility");
    EXPECT_EQ(dialogs.boxes().back().icon, Icon::None);
}

TEST(BrowseSourceFile, OffersTextFilesFirstOrCommaSeparatedFirstFromTheHomeFolder)
{
    // HOME may be unset or empty where the tests run, so the expected folder is worked out from
    // the environment instead of being fixed.
    const char* home = std::getenv("HOME");
    ScriptedDialogs dialogs;
    dialogs.queueOpenFile("");
    dialogs.queueOpenFile("");
    Shown(BrowseSourceFile(SourceFileKind::Text, browse));
    Shown(BrowseSourceFile(SourceFileKind::CommaSeparated, browse));
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    const RecordedBox& text = dialogs.boxes()[0];
    const RecordedBox& csv = dialogs.boxes()[1];
    // The conditional binds more loosely than the two tests before it: a HOME that is set and not
    // empty is expected as it stands, otherwise the root folder.
    EXPECT_EQ(text.initialFolder, home != nullptr && *home != '\0' ? home : "/");
    EXPECT_EQ(text.proposed, "*.txt");
    EXPECT_EQ(csv.proposed, "*.csv");
    // Both lists hold the same three filters and only the first two change places. FileFilters is
    // compared in order, so a swap in BrowseSourceFile fails the test.
    const FileFilters textFirst = {{"Text Files (*.txt)", "*.txt"},
                                   {"Comma Separated Values (*.csv)", "*.csv"},
                                   {"All Files (*.*)", "*.*"}};
    const FileFilters csvFirst = {{"Comma Separated Values (*.csv)", "*.csv"},
                                  {"Text Files (*.txt)", "*.txt"},
                                  {"All Files (*.*)", "*.*"}};
    EXPECT_EQ(text.filters, textFirst);
    EXPECT_EQ(csv.filters, csvFirst);
}

// --- Preview ----------------------------------------------------------------------------------

TEST(LoadSourcePreview, EndsEveryLineInCrLfWhateverTheSourceUses)
{
    // Four spellings of the same two lines must give one and the same preview. The last row also
    // shows that a missing final line end is added: 8 characters of source become 10 of preview.
    struct Row {
        const char* name;
        std::string content;
    } rows[] = {
        {"CR LF line ends", "a,1\r\nb,2\r\n"},
        {"LF line ends", "a,1\nb,2\n"},
        {"CR line ends", "a,1\rb,2\r"},
        {"no end after the last line", "a,1\r\nb,2"},
    };
    TempDir temp;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedDialogs dialogs;
        // The same file name is written again for each row, so a preview must reflect the content
        // on disk at the time of the call.
        const auto preview = Shown(LoadSourcePreview(temp.write("source.txt", row.content)));
        ASSERT_TRUE(preview.has_value());
        EXPECT_EQ(*preview, "a,1\r\nb,2\r\n");
        EXPECT_TRUE(dialogs.boxes().empty());
    }
}

TEST(LoadSourcePreview, ReportsAnEmptyNameAnEmptyFileAndAMissingFile)
{
    TempDir temp;
    const std::string empty = temp.write("empty.txt", "");
    const std::string missing = (temp.path() / "missing.txt").string();
    // The wording does not follow the cause closely: a file that exists but has length 0 is
    // reported as not found, while a file that is really absent gets the text with its name. That
    // text carries only the last part of the path, not the folder.
    struct Row {
        const char* name;
        std::string source;
        std::string message;
    } rows[] = {
        {"an empty source box", "", "Invalid source file name"},
        {"a file of length 0", empty, "Source file not found"},
        {"a file that does not exist", missing, "File not found: missing.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedDialogs dialogs;
        EXPECT_FALSE(Shown(LoadSourcePreview(row.source)).has_value());
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, row.message);
        EXPECT_EQ(dialogs.boxes()[0].title, "Data Conversion Utility");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::None);
    }
}

TEST(PrintSourcePreview, PrintsTheNameThenThePreviewAndEndsTheDocument)
{
    // The second number is the page height. At 16000 all five lines fit on one page, which is why
    // no NewPage is expected below.
    RecordingSurface printer(12000, 16000);
    PrintSourcePreview(printer, "/data/corn.csv", "a\tb\r\nsecond\r\n");
    // The file name stands between two empty lines. The tab is expanded to the next multiple of
    // eight columns, so "a" is followed by seven blanks, and the CR LF at the end of the preview
    // adds no empty line.
    const std::vector<std::string> expected = {"", "                        /data/corn.csv", "",
                                               "a       b", "second"};
    EXPECT_EQ(printer.printedTexts(), expected);
    ASSERT_FALSE(printer.ops.empty());
    // EndDoc has to be the very last operation; anything printed after it would fall outside the
    // document.
    EXPECT_EQ(printer.ops.back().kind, OpKind::EndDoc);
    EXPECT_EQ(printer.count(OpKind::NewPage), 0u);
    EXPECT_EQ(printer.prints().front().fontName, "Courier New");
}

TEST(PrintSourcePreview, StartsANewPageWhenOneIsFull)
{
    // The page is only 2000 high, too short for the heading and twenty lines together.
    RecordingSurface printer(12000, 2000);
    std::string preview;
    for (int i = 0; i < 20; ++i)
        preview += "line " + std::to_string(i) + "\r\n";
    PrintSourcePreview(printer, "source", preview);
    // Twenty preview lines and three heading lines make 23, so the heading is printed once and not
    // repeated on later pages.
    EXPECT_EQ(printer.printedTexts().size(), 23u);
    // Two page breaks mean at least three pages. A lower bound is used so that the test does not
    // depend on the exact line height.
    EXPECT_GE(printer.count(OpKind::NewPage), 2u);
    // y1 is the top of a printed line, so adding the text height gives its bottom edge. This fails
    // if a line is printed before the page break it needs, or if the position is not reset after
    // one.
    for (const RecordedOp& print : printer.prints())
        EXPECT_LE(print.y1 + printer.textHeight("Wg"), 2000) << print.text;
}

// --- File-name checks -------------------------------------------------------------------------

TEST(CheckFileNames, EveryConverterChecksTheNamesInOrder)
{
    // The first row has two faults, an empty source and a star in the destination, so its message
    // shows which check runs first. The row with "/data/../data/a.txt" leads to the same place as
    // the source but passes, because neither file exists and the names differ as text.
    struct Row {
        const char* name;
        std::string source;
        std::string dest;
        const char* message; // nullptr: the check passes
    } rows[] = {
        {"an empty source box comes first", "", "/data/*.txt", "Invalid source file name"},
        {"a destination equal to the source", "/data/a.txt", "/data/a.txt",
         "Invalid destination file name"},
        {"the initial destination text with its star", "/data/a.txt", "/home/u/*.txt",
         "Invalid destination file name"},
        {"names of files that do not exist are told apart by their text", "/data/a.txt",
         "/data/../data/a.txt", nullptr},
        {"two different names", "/data/a.csv", "/data/Corn.Txt", nullptr},
    };
    // Every row runs against each converter in the list, so they must all agree on order, wording,
    // title and icon.
    for (const auto& [converter, check] : converterNameChecks()) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(converter) + ": " + row.name);
            ScriptedDialogs dialogs;
            EXPECT_EQ(check(row.source, row.dest), row.message == nullptr);
            if (row.message == nullptr) {
                EXPECT_TRUE(dialogs.boxes().empty());
                // A passing row records no box, so the checks on boxes()[0] below must not be
                // reached.
                continue;
            }
            ASSERT_EQ(dialogs.boxes().size(), 1u);
            EXPECT_EQ(dialogs.boxes()[0].text, row.message);
            // This title is shorter than the "Data Conversion Utility" of Browse and the preview,
            // and the icon is a warning. The two kinds of message are not interchangeable.
            EXPECT_EQ(dialogs.boxes()[0].title, "Data Conversion");
            EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
        }
    }
}

TEST(CheckBarchartInput, FillsTheFieldCountsOfTheEightLayoutsOnlyWhenTheNamesPass)
{
    ScriptedDialogs dialogs;
    BarchartSettings settings;
    EXPECT_FALSE(Shown(CheckBarchartInput("", "/data/a.txt", settings)));
    // A refused name leaves all nine counts at their initial 0, so the settings are filled only
    // after the name checks.
    EXPECT_EQ(settings.BarchartFieldCount, (std::array<std::int16_t, 9>{}));
    EXPECT_TRUE(Shown(CheckBarchartInput("/data/a.txt", "/data/b.txt", settings)));
    // Slot 0 stays 0 because the layouts are numbered from 1, as barchartFormatOf numbers them.
    // The first layout has 7 fields and the eighth has 6.
    EXPECT_EQ(settings.BarchartFieldCount,
              (std::array<std::int16_t, 9>{0, 7, 7, 8, 9, 9, 8, 8, 6}));
}

TEST(BarchartFormat, FollowsTheOrderOfTheOptionButtons)
{
    // The position in this string plus one is the expected number: 'C' gives 1 and 'Y' gives 8.
    // Reordering the letters changes every number after the first one moved.
    const std::string letters = "CDEFGNSY";
    for (std::size_t i = 0; i < letters.size(); ++i)
        EXPECT_EQ(barchartFormatOf(letters[i]), static_cast<std::int16_t>(i + 1)) << letters[i];
}

TEST(CheckCustomInput, TakesThePositionsFromTheCurrentMapOnly)
{
    ScriptedDialogs dialogs;
    CustomSettings settings;
    // The default map is left alone here; it puts the volume in field 6 and the open interest in
    // field 7.
    CustomFormatInput withVolume;
    ASSERT_TRUE(Shown(CheckCustomInput("/data/a.csv", "/data/a.txt", withVolume, settings)));
    EXPECT_EQ(settings.VolumeFieldPos, 6);
    EXPECT_EQ(settings.OpenInterestFieldPos, 7);

    CustomFormatInput withoutVolume;
    withoutVolume.FieldRoles[6] = "not used";
    // The settings from the first check are passed in again on purpose. They still hold volume
    // position 6, and the check must reset it to 0 instead of keeping it.
    ASSERT_TRUE(Shown(CheckCustomInput("/data/a.csv", "/data/a.txt", withoutVolume, settings)));
    EXPECT_EQ(settings.VolumeFieldPos, 0);
    EXPECT_EQ(settings.OpenInterestFieldPos, 7);
    SourceFieldTable fields{};
    std::string line = "01/15/02,215.25,216.50,214.75,216.00,350,905";
    ASSERT_TRUE(Shown(SplitCustomRecord(line, fields, settings)));
    std::string quote;
    ASSERT_TRUE(Shown(BuildCustomQuote(fields, quote, settings)));
    // The source line does carry 350 in field 6, but a volume position of 0 makes the quote show
    // 0. The open interest, 905, is still taken from field 7.
    EXPECT_EQ(quote, "01/15/02, 215.25, 216.50, 214.75, 216.00, 0, 905");
}

TEST(CheckCustomInput, RefusesAFieldCountThatIsNotAWholeNumberFrom5To10)
{
    // Blanks around the number are allowed, but 7.5 is refused and not rounded. A count of 5
    // passes even though the default map has roles in rows 6 and 7.
    struct Row {
        const char* text;
        bool accepted;
    } rows[] = {{"5", true},   {"10", true},   {" 7 ", true},    {"4", false},
                {"11", false}, {"7.5", false}, {"seven", false}, {"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ScriptedDialogs dialogs;
        CustomFormatInput input;
        input.NumFields = row.text;
        for (std::size_t i = 8; i <= 10; ++i)
            input.FieldRoles[i] = "not used";
        CustomSettings settings;
        EXPECT_EQ(Shown(CheckCustomInput("/data/a.csv", "/data/a.txt", input, settings)),
                  row.accepted);
        if (!row.accepted) {
            ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid number of fields"});
            EXPECT_EQ(dialogs.boxes()[0].title, "Data Conversion Utility");
        }
    }
}

TEST(VisibleFieldRows, ShowsRowsOneToTheCountBetweenFourAndTen)
{
    EXPECT_EQ(visibleFieldRows("7"), 7);
    EXPECT_EQ(visibleFieldRows("5"), 5);
    EXPECT_EQ(visibleFieldRows("10"), 10);
    // Counts outside the range are clamped: 2 gives 4 and 25 gives 10, while text that is no
    // number gives the minimum. The minimum is one below the smallest count CheckCustomInput
    // accepts, so four visible rows do not mean a valid count.
    EXPECT_EQ(visibleFieldRows("2"), 4);
    EXPECT_EQ(visibleFieldRows("25"), 10);
    EXPECT_EQ(visibleFieldRows("x"), 4);
}

// --- Splitting and dates ----------------------------------------------------------------------

TEST(SplitAtDelimiter, CountsFieldsAsTheConvertersDo)
{
    // A delimiter closes the field before it, and text after the last delimiter counts only if
    // there is some. That is why "a,b," has two fields and not three, and a lone comma has one.
    struct Row {
        const char* name;
        std::string line;
        std::vector<std::string> fields;
    } rows[] = {
        {"two values and a final comma count 2", "a,b,", {"a", "b"}},
        {"two commas between two values count 3", "a,,b", {"a", "", "b"}},
        {"an empty line has no field", "", {}},
        {"a lone comma is one empty field", ",", {""}},
        {"blanks stay until the fields are stored", " a , b", {" a ", " b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // splitAtDelimiter empties the string it is given, so it works on a copy and the row stays
        // intact.
        std::string line = row.line;
        EXPECT_EQ(splitAtDelimiter(line, ','), row.fields);
        EXPECT_TRUE(line.empty()) << "the line is consumed";
    }
}

TEST(StoreSourceFields, TrimsSpacesButKeepsTabs)
{
    SourceFieldTable fields{};
    // Values are stored from slot 1, so a field's number is its index and slot 0 stays empty.
    ASSERT_TRUE(storeSourceFields({"  a  ", "\tb ", ""}, 3, fields));
    EXPECT_EQ(fields[1], "a");
    EXPECT_EQ(fields[2], "\tb");
    EXPECT_EQ(fields[3], "");
    EXPECT_EQ(fields[0], "");
    // Two values against an expected three must be refused before the first one is stored;
    // otherwise slot 1 would now hold "x".
    EXPECT_FALSE(storeSourceFields({"x", "y"}, 3, fields));
    EXPECT_EQ(fields[1], "a") << "a failed split stores nothing";
}

TEST(RebuildDate, ReadsTwoCharactersAtEachPosition)
{
    // The three numbers are 1-based positions, and two characters are read from each up to the
    // first non-digit. In "1/15/2002" with 1, 4, 9 the slices are "1/", "5/" and "2", which give
    // 01/05/02. In "1/5/2002" the day slice is "/2", which has no leading digit, so the date is
    // refused. In "2002-01-15" the month slice "-0" reads as 0, which is no month.
    struct Row {
        const char* name;
        std::string field;
        int month, day, year;
        const char* date; // nullptr: invalid
    } rows[] = {
        {"mm/dd/yyyy drops the century", "12/31/1999", 1, 4, 9, "12/31/99"},
        {"yymmdd", "991231", 3, 5, 1, "12/31/99"},
        {"year 00 is accepted", "000115", 3, 5, 1, "01/15/00"},
        {"month 13 is invalid", "021315", 3, 5, 1, nullptr},
        {"month 00 is invalid", "020015", 3, 5, 1, nullptr},
        {"day 32 is invalid", "020132", 3, 5, 1, nullptr},
        {"day 00 is invalid", "020100", 3, 5, 1, nullptr},
        {"day 31 in any month is accepted", "020231", 3, 5, 1, "02/31/02"},
        {"1/15/2002 is read as 01/05/02", "1/15/2002", 1, 4, 9, "01/05/02"},
        {"1/5/2002 has a day slice without a digit", "1/5/2002", 1, 4, 9, nullptr},
        {"a minus sign and a zero read as 0", "2002-01-15", 5, 7, 3, nullptr},
        {"a year slice past the end reads 00", "01/15", 1, 4, 7, "01/15/00"},
        {"a leading blank is skipped", " 1/15/02", 1, 4, 7, "01/15/02"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string date = "unchanged";
        EXPECT_EQ(RebuildDate(row.field, row.month, row.day, row.year, date), row.date != nullptr);
        // The date is compared only on success, so the test settles nothing about what the output
        // string holds after a failure.
        if (row.date != nullptr) {
            EXPECT_EQ(date, row.date);
        }
    }
}

// --- The conversion loop ----------------------------------------------------------------------

TEST(ConvertSourceFile, ReadsSourcesWithAnyLineEnds)
{
    struct Row {
        const char* name;
        std::string content;
    } rows[] = {
        {"CR LF", CsiLine + "\r\n" + NextCsiLine + "\r\n"},
        {"LF", CsiLine + "\n" + NextCsiLine + "\n"},
        {"CR", CsiLine + "\r" + NextCsiLine + "\r"},
        {"mixed, the last line without an end", CsiLine + "\n" + NextCsiLine},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new folder, so an Out.txt from an earlier row cannot stand in for one
        // that was not written.
        TempDir temp;
        const std::string source = temp.write("source.csv", row.content);
        const std::string dest = (temp.path() / "Out.txt").string();
        ScriptedDialogs dialogs;
        ConvertFileNames names;
        EXPECT_TRUE(Shown(ConvertCSIFile(names, source, dest)));
        // The output ends its lines in CR LF whatever the source uses, and a last line without an
        // end is converted like the others.
        EXPECT_EQ(temp.read("Out.txt"), CsiQuote + "\r\n" + NextCsiQuote + "\r\n");
        EXPECT_EQ(names.SourceFileName, source);
        EXPECT_EQ(names.DestFileName, dest);
    }
}

TEST(ConvertSourceFile, AFailureLeavesNoFileOfTheRunAndTheExistingOneUntouched)
{
    TempDir temp;
    const std::string good = temp.write("good.csv", CsiLine + "\r\n");
    const std::string bad = temp.write("bad.csv", "not a quote\r\n" + CsiLine + "\r\n");
    const std::string missing = (temp.path() / "missing.csv").string();
    fs::create_directory(temp.path() / "folder");
    const std::string readOnly = temp.write("ReadOnly.txt", "kept\r\n");
    // The content has to be written first, because the file cannot be opened for writing in the
    // ordinary way once only read permission is left.
    fs::permissions(temp.path() / "ReadOnly.txt", fs::perms::owner_read | fs::perms::group_read);
    struct Row {
        const char* name;
        std::string source;
        std::string dest;
        const char* description;
    } rows[] = {
        {"a source that does not exist", missing, (temp.path() / "Existing.txt").string(),
         "File not found: missing.csv"},
        {"a destination in a missing folder", good, (temp.path() / "none" / "Out.txt").string(),
         "Path not found"},
        {"a destination that is a folder", good, (temp.path() / "folder").string(),
         "Path/File access error"},
        // The destination is created before the first line is read, so its failure comes
        // first, not the bad line's.
        {"a destination in a missing folder and a bad first line", bad,
         (temp.path() / "none" / "Out.txt").string(), "Path not found"},
        {"a read-only destination", good, readOnly, "Permission denied"},
    };
    const std::string existing = "01/02/02, 205.25, 207.50, 204.00, 206.75, 812.00, 678.00\r\n";
    temp.write("Existing.txt", existing);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedDialogs dialogs;
        ConvertFileNames names;
        EXPECT_FALSE(Shown(ConvertCSIFile(names, row.source, row.dest)));
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, row.description);
        EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::None);
        EXPECT_EQ(temp.read("Existing.txt"), existing);
        EXPECT_EQ(temp.read("ReadOnly.txt"), "kept\r\n");
        // The five entries are good.csv, bad.csv, Existing.txt, ReadOnly.txt and the folder.
        // Counting them also catches a temporary file left under a name the test does not know.
        EXPECT_EQ(entriesIn(temp.path()), 5u) << "the two sources, the two files and the folder";
        EXPECT_TRUE(fs::is_empty(temp.path() / "folder"));
    }
}

TEST(ConvertSourceFile, ASourceOfMoreThan32767LinesOverflowsTheLineCounter)
{
    // 32767 days one after the other, from the first year the quote reader places a two-digit
    // year in, so that every line is one the reader takes.
    int firstYear = 9999;
    // Trying all hundred two-digit years and keeping the smallest result finds where the reader's
    // century window starts. The days needed span just under 90 years, so they fit in a window of
    // a hundred.
    for (int yy = 0; yy < 100; ++yy) {
        const std::string text = std::string("01/01/") + char('0' + yy / 10) + char('0' + yy % 10);
        // The result is dereferenced at once, so parseDate must accept 1 January of each two-digit
        // year.
        firstYear = std::min(firstYear, static_cast<int>(parseDate(text)->year()));
    }
    const std::chrono::sys_days first{std::chrono::year{firstYear} / 1 / 1};
    std::string content;
    // The loop writes 32768 lines, one more than the largest signed 16-bit value.
    for (int i = 0; i < 32768; ++i) {
        // Adding to a day count and converting back leaves month lengths and leap years to the
        // calendar, so no impossible date is produced.
        const Date day{first + std::chrono::days{i}};
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02u%02u", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        content += std::string(date) + ",215.25,216.50,214.75,216.00,350,905\n";
    }
    // The search starts before the final newline, so it finds the end of the line before the last.
    // Cutting the text there leaves exactly 32767 complete lines.
    const std::size_t lastLine = content.rfind('\n', content.size() - 2) + 1;
    TempDir temp;
    const std::string fits = temp.write("fits.csv", content.substr(0, lastLine));
    const std::string tooLong = temp.write("long.csv", content);
    const std::string dest = (temp.path() / "Out.txt").string();
    ScriptedDialogs dialogs;
    ConvertFileNames names;
    EXPECT_TRUE(Shown(ConvertCSIFile(names, fits, dest)));
    // Every output line has the length of CsiQuote plus CR LF, 52 characters, so the file must
    // hold 32767 * 52 = 1703884 bytes.
    EXPECT_EQ(temp.read("Out.txt").size(), 32767 * (CsiQuote.size() + 2));
    // The output of the successful run has to go, or the last check would find that file and not
    // one left by the failing run.
    fs::remove(dest);
    dialogs.clear();
    EXPECT_FALSE(Shown(ConvertCSIFile(names, tooLong, dest)));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Overflow"});
    EXPECT_FALSE(fs::exists(dest));
}
