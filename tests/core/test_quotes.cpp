#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "support/FixedToday.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
// The full text of the box shown when a read is refused for too few records.
const char* const MinimumMessage =
    "A minimum of 25 daily quotes is required to perform cyclical analysis";

// The date of trading day i (1-based) of the generated files: 01/02/02 onwards.
std::string dayDate(int i)
{
    // Days are consecutive calendar days, weekends included: day 25 is 01/26/02 and day 101 is
    // 04/12/02.
    return formatDate(addDays(Date{std::chrono::year{2002} / 1 / 2}, i - 1));
}

// Lines of `count` usable records as the program writes them, CR LF ended.
std::string quoteText(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        // All numbers of a record follow from its position: record 1 reads 201.25, 201.50, 201.00,
        // 201.75, 1001.00, 501.00. The two decimals survive the format ####0.00 and are rounded by
        // ####0, which the tests on rounding use.
        const std::string base = std::to_string(200 + i);
        text += dayDate(i) + ", " + base + ".25, " + base + ".50, " + base + ".00, " + base +
                ".75, " + std::to_string(1000 + i) + ".00, " + std::to_string(500 + i) + ".00\r\n";
    }
    return text;
}

// Prepares a state that names a file but has loaded nothing; the test calls ReadQuoteFile itself.
// The folder ends in a slash because the file name is appended to it directly.
std::unique_ptr<ProgramState> stateFor(const TempDir& dir, const std::string& fileName)
{
    auto state = std::make_unique<ProgramState>();
    state->DataPath = dir.withSlash();
    state->QuoteFileName = fileName;
    state->CurrencyFormat = "####0.00";
    return state;
}

// A data set as if an earlier file of 30 records were loaded.
void pretendLoaded(ProgramState& state)
{
    // Counts and dates alone are set, the tables stay empty. A refused or failed read must then
    // bring the counts to zero, which a new state would show anyway.
    state.TotalQuotes = 30;
    state.NumQuotes = 30;
    state.StartDate = "06/01/01";
    state.EndDate = "07/12/01";
}

// Compares the numbers exactly, which is right for records that were copied or were read from the
// same decimals.
bool sameRecord(const QuoteRecord& a, const QuoteRecord& b)
{
    return a.Date == b.Date && a.Open == b.Open && a.High == b.High && a.Low == b.Low &&
           a.Close == b.Close && a.Volume == b.Volume && a.OpenInterest == b.OpenInterest;
}

// Parses into a table that is thrown away, for tests that look at the number of records taken. An
// error for a text that ends inside a record passes through to the caller.
int parse(const std::string& text, const std::string& format = "####0.00")
{
    // One element more than MaxQuotes, because records fill slots 1 to MaxQuotes and slot 0 stays
    // unused.
    auto into = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
    return parseQuoteText(text, format, *into);
}
} // namespace

TEST(ReadQuoteFile, RefusesFewerThanTwentyFiveRecords)
{
    struct Case {
        const char* name;
        int records;
        int expected;
    };
    // The limit is checked from both sides, 24 and 25. The empty file must give the same message
    // about the minimum and not an error about the end of the file.
    const Case cases[] = {
        {"twenty-four records are refused", 24, 0},
        {"twenty-five records are taken", 25, 25},
        {"a file of no records is refused", 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("c.Txt", quoteText(row.records));
        auto state = stateFor(dir, "c.Txt");
        pretendLoaded(*state);
        ScriptedDialogs dialogs;

        EXPECT_EQ(Shown(ReadQuoteFile(*state)), row.expected);
        EXPECT_EQ(state->TotalQuotes, row.expected);
        EXPECT_EQ(state->NumQuotes, row.expected);
        // A refused file also loses its name in the state, so the program does not go on as if it
        // were open.
        if (row.expected == 0) {
            ASSERT_EQ(dialogs.boxes().size(), 1U);
            EXPECT_EQ(dialogs.boxes()[0].text, MinimumMessage);
            EXPECT_EQ(dialogs.boxes()[0].title, "ONX Requirements");
            EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
            EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);
            EXPECT_EQ(state->QuoteFileName, "");
        } else {
            EXPECT_TRUE(dialogs.boxes().empty());
            EXPECT_EQ(state->QuoteFileName, "c.Txt");
            EXPECT_EQ(state->StartDate, "01/02/02");
            EXPECT_EQ(state->EndDate, dayDate(25));
        }
    }
}

TEST(ReadQuoteFile, TakesTheFirstFiveHundredRecordsAndSaysWhichOnes)
{
    TempDir dir;
    dir.write("big.Txt", quoteText(520));
    dir.write("full.Txt", quoteText(500));
    // The full file comes first: exactly 500 records must load without a notice, which leaves the
    // list of boxes empty for the check of the larger file.
    auto state = stateFor(dir, "full.Txt");
    ScriptedDialogs dialogs;
    EXPECT_EQ(Shown(ReadQuoteFile(*state)), 500);
    EXPECT_TRUE(dialogs.boxes().empty()) << "a file of exactly 500 records is read whole";

    state->QuoteFileName = "big.Txt";
    EXPECT_EQ(Shown(ReadQuoteFile(*state)), 500);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    // The text is compared with the function that builds it, and then searched for its fixed
    // parts, so that a mistake in that function cannot pass by agreeing with itself.
    EXPECT_EQ(dialogs.boxes()[0].text, moreThanMaxQuotesMessage("01/02/02", dayDate(500)));
    EXPECT_NE(dialogs.boxes()[0].text.find("more than 500 daily quotes"), std::string::npos);
    EXPECT_NE(dialogs.boxes()[0].text.find("from 01/02/02 to " + dayDate(500)), std::string::npos);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
    EXPECT_EQ(state->TotalQuotes, 500);
    EXPECT_EQ(state->NumQuotes, 500);
    EXPECT_EQ(state->EndDate, dayDate(500));
    EXPECT_EQ(state->AllQuotes[500].Date, dayDate(500));
    // Record 500 opens at 200 + 500 plus .25, that is 700.25, so the last slot holds the 500th
    // record and not one of the 20 after it.
    EXPECT_EQ(state->AllQuotes[500].Open, 700.25);
    EXPECT_TRUE(sameRecord(state->Quotes[500], state->AllQuotes[500]));
    EXPECT_TRUE(sameRecord(state->Quotes[1], state->AllQuotes[1]));
}

TEST(ReadQuoteFile, AFailedReadLeavesNoQuoteFileLoaded)
{
    struct Case {
        const char* name;
        std::string fileName;
        std::string content; // not written when fileName is "missing.Txt"
        std::string description;
    };
    const Case cases[] = {
        {"a missing file", "missing.Txt", "", "File not found: missing.Txt"},
        {"a last record cut short", "cut.Txt", quoteText(30) + "03/01/02, 210.25, 211.00\r\n",
         "Input past end of file"},
        {"a last record cut short before empty lines", "cut.Txt",
         quoteText(30) + "03/01/02, 210.25\r\n\r\n\r\n", "Input past end of file"},
        {"a data folder without a file name", "", "", "Path/File access error"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // The missing file must not be created, and an empty name cannot be: together with the
        // data path it names the folder itself.
        if (row.fileName != "missing.Txt" && !row.fileName.empty())
            dir.write(row.fileName, row.content);
        auto state = stateFor(dir, row.fileName);
        // Makes the state look loaded, so the zero counts below are the work of the failed read.
        pretendLoaded(*state);
        ScriptedDialogs dialogs;

        EXPECT_EQ(Shown(ReadQuoteFile(*state)), 0);
        // Comparing the whole list also shows that one box appeared, without a second one about
        // the minimum of 25 records.
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{row.description});
        EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::None);
        EXPECT_EQ(state->QuoteFileName, "");
        EXPECT_EQ(state->TotalQuotes, 0);
        EXPECT_EQ(state->NumQuotes, 0);
    }
}

TEST(ReadQuoteFile, TrailingEmptyLinesAreAccepted)
{
    // The text already ends its last record with CR LF, so each tail adds further lines. The last
    // one adds nine, more than the seven fields of a record, so empty lines that could fill a
    // whole record are covered as well as shorter runs. Bare CR, bare LF and lines of blanks count
    // as empty too.
    const std::string tails[] = {"\r\n", "\r\n\r\n\r\n", "\n\n",
                                 "\r\r", "  \r\n\t\r\n", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"};
    for (const std::string& tail : tails) {
        // Prints the tail with escapes, since raw line ends would be invisible in a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(tail));
        TempDir dir;
        dir.write("t.Txt", quoteText(25) + tail);
        auto state = stateFor(dir, "t.Txt");
        ScriptedDialogs dialogs;
        EXPECT_EQ(Shown(ReadQuoteFile(*state)), 25);
        EXPECT_TRUE(dialogs.boxes().empty());
        EXPECT_EQ(state->EndDate, dayDate(25));
    }
}

TEST(ParseQuoteText, TakesOnlyRecordsWithADateAndPositivePrices)
{
    struct Case {
        const char* name;
        std::string line;
        int taken;
        // Cases that leave the format out are read with two decimals; the last two set ####0 to
        // show that rounding comes before the price test.
        std::string format = "####0.00";
    };
    // A record needs a date and four prices whose product is above zero after rounding. A zero,
    // missing or non-numeric price makes the product 0; one negative price makes it negative; two
    // give -1 * -2 * 3 * 4 = 24, which passes. Under ####0 a price of 0.4 becomes 0 and is
    // skipped, while 0.5 becomes 1 and is taken.
    const Case cases[] = {
        {"a complete record is taken", "01/02/02, 1, 2, 3, 4, 5, 6", 1},
        {"a high of zero is skipped", "01/02/02, 205, 0, 204, 206, 812, 678", 0},
        {"a close of zero is skipped", "01/02/02, 205, 207, 204, 0, 812, 678", 0},
        {"a missing open is skipped", "01/02/02, , 207, 204, 206, 812, 678", 0},
        {"a non-numeric low is skipped", "01/02/02, 205, 207, n/a, 206, 812, 678", 0},
        {"one negative price is skipped", "01/02/02, -205, 207, 204, 206, 812, 678", 0},
        {"two negative prices multiply to a positive product", "01/02/02, -1, -2, 3, 4, 5, 6", 1},
        {"zero volume and open interest are taken", "01/02/02, 1, 2, 3, 4, 0, 0", 1},
        {"a number with a unit counts by its leading number", "01/02/02, 1kg, 2, 3, 4, 5, 6", 1},
        {"a header line is skipped", "Date, Open, High, Low, Close, Volume, Open Interest", 0},
        {"an impossible date is skipped", "02/30/02, 1, 2, 3, 4, 5, 6", 0},
        {"a quoted date is a date", "\"01/02/02\", 1, 2, 3, 4, 5, 6", 1},
        {"a price that rounds to zero under the number format is skipped",
         "01/02/02, 0.4, 2, 3, 4, 5, 6", 0, "####0"},
        {"a price that rounds up to one under the number format is taken",
         "01/02/02, 0.5, 2, 3, 4, 5, 6", 1, "####0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse(row.line + "\r\n", row.format), row.taken);
    }
}

TEST(ParseQuoteText, AHeaderLineIsSkippedAndTheRecordsAfterItRead)
{
    auto into = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
    const std::string text =
        "Date, Open, High, Low, Close, Volume, Open Interest\r\n" + quoteText(3);
    // The header has seven fields like a record, so it uses up one whole group and the grouping
    // stays aligned after it. Skipped groups take no slot: the first real record is in slot 1.
    ASSERT_EQ(parseQuoteText(text, "####0.00", *into), 3);
    EXPECT_EQ((*into)[1].Date, "01/02/02");
    EXPECT_EQ((*into)[3].Date, "01/04/02");
    EXPECT_EQ((*into)[3].Close, 203.75);
}

TEST(ParseQuoteText, RoundsToTheNumberFormatAndNormalisesTheDate)
{
    struct Case {
        const char* name;
        std::string format;
        std::string line;
        QuoteRecord held;
        std::string written;
    };
    // Halves are judged by their decimal digits: 4.05 is held in binary slightly below its decimal
    // value, yet must become 4.1 with one decimal. Volume and open interest are rounded by the
    // same format as the prices, so 812.5 becomes 813 under ####0.
    const Case cases[] = {
        {"two decimals round half away from zero",
         "####0.00",
         "1/2/2002, 205.256, 207.5, 204, 206.745, 812, 678",
         {"01/02/02", 205.26, 207.5, 204, 206.75, 812, 678},
         "01/02/02, 205.26, 207.50, 204.00, 206.75, 812.00, 678.00"},
        {"no decimals",
         "####0",
         "01/02/2002, 205.256, 207.5, 204.49, 206, 812.5, 678.4",
         {"01/02/02", 205, 208, 204, 206, 813, 678},
         "01/02/02, 205, 208, 204, 206, 813, 678"},
        {"four decimals",
         "####0.0000",
         "1-2-02, 205.25649, 0.5, 204, 206.00005, 812, 678",
         {"01/02/02", 205.2565, 0.5, 204, 206.0001, 812, 678},
         "01/02/02, 205.2565, 0.5000, 204.0000, 206.0001, 812.0000, 678.0000"},
        {"one decimal",
         "####0.0",
         "12/31/99, 1.25, 2.35, 3, 4.05, 0, 0",
         {"12/31/99", 1.3, 2.4, 3, 4.1, 0, 0},
         "12/31/99, 1.3, 2.4, 3.0, 4.1, 0.0, 0.0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto into = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
        // Slot 1 is read below, so the test stops here if the record was not taken.
        ASSERT_EQ(parseQuoteText(row.line + "\r\n", row.format, *into), 1);
        const QuoteRecord& held = (*into)[1];
        EXPECT_EQ(held.Date, row.held.Date);
        EXPECT_DOUBLE_EQ(held.Open, row.held.Open);
        EXPECT_DOUBLE_EQ(held.High, row.held.High);
        EXPECT_DOUBLE_EQ(held.Low, row.held.Low);
        EXPECT_DOUBLE_EQ(held.Close, row.held.Close);
        EXPECT_DOUBLE_EQ(held.Volume, row.held.Volume);
        EXPECT_DOUBLE_EQ(held.OpenInterest, row.held.OpenInterest);
        // Writing the held record with the same format gives the rounded numbers, padded with
        // zeros to the format's decimals, and the date in its two-digit form.
        EXPECT_EQ(quoteLine(held, row.format), row.written);
    }
}

TEST(ParseQuoteText, GroupsSevenFieldsWithoutRegardToLineEnds)
{
    const std::string three = quoteText(3);
    struct Case {
        const char* name;
        std::string text;
        int taken; // -1: the text ends inside a record
    };
    // Fields are counted in sevens across lines, and an empty line counts as one field. Three
    // records, a blank line and three more make 21 + 1 + 21 = 43 fields, six groups and one field
    // left over, which is an error. A blank line with a six-field line makes exactly one group. In
    // the last case 8 + 7 + 6 = 21 fields fill three groups: the first is taken, the other two do
    // not start with a date, and the six empty lines complete the last.
    const Case cases[] = {
        {"a record spread over lines is read like one on a line",
         "01/02/02, 1, 2\r\n3, 4\r\n5\r\n6\r\n", 1},
        {"a blank line shifts the grouping: later records are skipped, the last is cut short",
         three + "\r\n" + three, -1},
        {"a blank line and a six-field line make one skipped group; the records after it align",
         three + "\r\n01/09/02, 1, 2, 3, 4, 5\r\n" + three, 6},
        {"a line of eight fields shifts the grouping for the rest of the file",
         three + "01/09/02, 1, 2, 3, 4, 5, 6, 7\r\n" + quoteText(1) + "\r\n\r\n\r\n\r\n\r\n\r\n",
         4},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A text that ends inside a record raises an error here; ReadQuoteFile turns the same
        // condition into a box.
        if (row.taken < 0) {
            EXPECT_THROW(parse(row.text), RuntimeError);
        } else {
            EXPECT_EQ(parse(row.text), row.taken);
        }
    }
}

TEST(QuoteLine, WritesTheDateAndSixNumbersThroughTheNumberFormat)
{
    const QuoteRecord quote{"01/02/02", 205.25, 207.5, 204, 206.75, 812, 678};
    EXPECT_EQ(quoteLine(quote, "####0.00"),
              "01/02/02, 205.25, 207.50, 204.00, 206.75, 812.00, 678.00");
    // The date is brought to the two-digit form on writing too, so a record that did not come from
    // the parser is still written in the file's own form.
    const QuoteRecord otherForm{"1/2/2002", 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(quoteLine(otherForm, "####0"), "01/02/02, 1, 2, 3, 4, 5, 6");
}

namespace {
// A state holding a file of 300 records with a working range of days 101 to 140.
std::unique_ptr<ProgramState> stateWithWorkingRange(const TempDir& dir)
{
    dir.write("all.Txt", quoteText(300));
    auto state = stateFor(dir, "all.Txt");
    // Catches boxes during the preparation only; it is gone before the test creates its own, whose
    // list then starts empty.
    ScriptedDialogs dialogs;
    // EXPECT is used because the fatal ASSERT macros need a function that returns nothing.
    EXPECT_EQ(Shown(ReadQuoteFile(*state)), 300);
    // Copies loaded records 101 to 140 to slots 1 to 40. The 300 loaded records stay in AllQuotes,
    // so the total and the working count differ, and a test can tell which of the two was written.
    for (int i = 1; i <= 40; ++i)
        state->Quotes[static_cast<std::size_t>(i)] =
            state->AllQuotes[static_cast<std::size_t>(100 + i)];
    state->NumQuotes = 40;
    state->StartDate = state->Quotes[1].Date;
    state->EndDate = state->Quotes[40].Date;
    return state;
}
} // namespace

TEST(WriteQuoteFile, WritesTheWorkingRangeAndMakesItTheWholeDataSet)
{
    TempDir dir;
    auto state = stateWithWorkingRange(dir);
    ScriptedDialogs dialogs;

    ASSERT_TRUE(Shown(WriteQuoteFile(*state, "range.Txt")));
    EXPECT_TRUE(dialogs.boxes().empty());
    // The total falls from 300 to 40: after the save the loaded quotes are those that were
    // written.
    EXPECT_EQ(state->TotalQuotes, 40);
    EXPECT_EQ(state->NumQuotes, 40);
    EXPECT_EQ(state->StartDate, dayDate(101));
    EXPECT_EQ(state->EndDate, dayDate(140));
    EXPECT_EQ(state->QuoteFileName, "all.Txt"); // Save As names the new file, not the writer
    for (int i = 1; i <= 40; ++i)
        EXPECT_TRUE(sameRecord(state->AllQuotes[static_cast<std::size_t>(i)],
                               state->Quotes[static_cast<std::size_t>(i)]));

    const std::string text = dir.read("range.Txt");
    // Adding 2 to the position keeps the CR LF in the compared piece, so the line end is checked
    // with the text. Day 101 has the base 200 + 101 = 301.
    EXPECT_EQ(text.substr(0, text.find("\r\n") + 2),
              dayDate(101) + ", 301.25, 301.50, 301.00, 301.75, 1101.00, 601.00\r\n");

    // Reading the file back gives the same forty records.
    const std::vector<QuoteRecord> written(state->Quotes.begin() + 1, state->Quotes.begin() + 41);
    state->QuoteFileName = "range.Txt";
    EXPECT_EQ(Shown(ReadQuoteFile(*state)), 40);
    for (int i = 1; i <= 40; ++i)
        EXPECT_TRUE(sameRecord(state->AllQuotes[static_cast<std::size_t>(i)],
                               written[static_cast<std::size_t>(i - 1)]))
            << "record " << i;
    EXPECT_EQ(state->EndDate, dayDate(140));
}

TEST(WriteQuoteFile, AFailureChangesNothing)
{
    struct Case {
        const char* name;
        std::string dataFolder; // under the temporary folder
        std::string fileName;
        std::string description;
    };
    // One write fails because its folder does not exist, the other because a folder already has
    // the name of the file.
    const Case cases[] = {
        {"the data folder is missing", "missing/", "new.Txt", "Path not found"},
        {"the name is that of a folder", "", "folder.Txt", "Path/File access error"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        auto state = stateWithWorkingRange(dir);
        std::filesystem::create_directory(dir.path() / "folder.Txt");
        const std::string before = dir.read("all.Txt");
        const QuoteRecord firstBefore = state->AllQuotes[1];
        // The path is changed after the quotes have been loaded, so that the failure belongs to
        // the write and not to the preparation.
        state->DataPath = dir.withSlash() + row.dataFolder;
        ScriptedDialogs dialogs;

        EXPECT_FALSE(Shown(WriteQuoteFile(*state, row.fileName)));
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{row.description});
        EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
        // The loaded quotes must still be the 300 of the file. Had they been replaced by the
        // working range, slot 1 would hold day 101 and the total would be 40.
        EXPECT_TRUE(sameRecord(state->AllQuotes[1], firstBefore));
        EXPECT_EQ(state->TotalQuotes, 300);
        EXPECT_EQ(state->NumQuotes, 40);
        EXPECT_EQ(state->StartDate, dayDate(101));
        EXPECT_EQ(state->EndDate, dayDate(140));
        EXPECT_EQ(dir.read("all.Txt"), before);
    }
}

TEST(WriteQuoteFile, AFileThatCannotBeWrittenWholeKeepsTheOldOne)
{
    TempDir dir;
    auto state = stateWithWorkingRange(dir);
    const std::string before = dir.read("all.Txt");

    // A file size limit makes the write stop part way, as a full disk would.
    rlimit previous{};
    // Ends the test before anything has been changed if the present limit cannot be read, since it
    // must be put back later.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // The forty lines take 59 bytes each, 2360 in all, so the write passes this limit part way.
    // The hard limit is left alone, which allows the old value to be restored.
    small.rlim_cur = 256;
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write call fails with an error that the program can report.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Starts as true, the opposite of what is expected. The result is stored and checked later,
    // because the limit holds for the whole process and should be lifted before the test framework
    // may write anything.
    bool written = true;
    {
        ScriptedDialogs dialogs;
        written = Shown(WriteQuoteFile(*state, "all.Txt"));
        ::setrlimit(RLIMIT_FSIZE, &previous);
        ::signal(SIGXFSZ, previousHandler);
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Disk full"});
    }
    EXPECT_FALSE(written);
    // The target is the very file the quotes came from, so a write that emptied it first would
    // lose all 300 records.
    EXPECT_EQ(dir.read("all.Txt"), before);
    EXPECT_EQ(state->TotalQuotes, 300);
    EXPECT_EQ(state->AllQuotes[1].Date, dayDate(1));
    // The folder must hold the old file alone, so no partly written file stays behind under
    // another name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"all.Txt"});
}

// ---- What a read left of the file, and the question a save over it asks ----

namespace {
// quoteText with the volume of record `at` given a third decimal.
std::string withVolumeInThousandths(int count, int at)
{
    std::string text = quoteText(count);
    const std::string volume = std::to_string(1000 + at) + ".00";
    // The search for the volume starts at the record's own date, so that an equal text in an
    // earlier record could not be changed instead.
    const std::size_t line = text.find(dayDate(at));
    // Record 17 gets 1017.125 in place of 1017.00, a value that two decimals cannot hold.
    text.replace(text.find(volume, line), volume.size(), std::to_string(1000 + at) + ".125");
    return text;
}

// The middle of the question, shared by the cases with rounded numbers. The format named in it is
// the one those cases load with.
const char* const RoundedSentences =
    " were rounded to the number format ####0 when they were read. Saving writes the rounded "
    "values over the file.";
} // namespace

TEST(ReadQuoteFile, RecordsWhatTheLoadedQuotesDoNotHoldOfTheFile)
{
    struct Case {
        const char* name;
        std::string content;
        std::string format;
        std::string roundedFormat;
        int fileQuotes;
        int loaded;
    };
    // The rounded format is empty when the loaded numbers equal those in the file. The file count
    // covers usable records beyond the 500 loaded, but no headers or skipped records. In the last
    // case the close of 1.005 would be rounded, yet it is in record 501, so it raises the count
    // and leaves the format empty.
    const Case cases[] = {
        {"prices to the cent under a format of whole numbers are rounded", quoteText(30), "####0",
         "####0", 30, 30},
        {"prices with the format's decimals are held as they are", quoteText(30), "####0.00", "",
         30, 30},
        {"more decimals in the format than in the file change nothing", quoteText(30), "####0.0000",
         "", 30, 30},
        {"a volume with more decimals than the format is rounded too",
         withVolumeInThousandths(30, 17), "####0.00", "####0.00", 30, 30},
        {"a file of 520 usable records holds 20 more than were loaded", quoteText(520), "####0.00",
         "", 520, 500},
        {"a header and a record without a close are not counted",
         "Date, Open, High, Low, Close, Volume, Open Interest\r\n" + quoteText(520) +
             "12/31/29, 1.00, 1.00, 1.00, 0, 0, 0\r\n",
         "####0.00", "", 520, 500},
        {"rounding past the records loaded is not looked for",
         quoteText(500) + "12/31/29, 1.00, 1.00, 1.00, 1.005, 0, 0\r\n", "####0.00", "", 501, 500},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("c.Txt", row.content);
        auto state = stateFor(dir, "c.Txt");
        state->CurrencyFormat = row.format;
        ScriptedDialogs dialogs;
        ASSERT_EQ(Shown(ReadQuoteFile(*state)), row.loaded);
        // The path is the data folder and the name joined; the name is also kept by itself,
        // because the question shows it.
        EXPECT_EQ(state->LoadedFrom.Path, dir.withSlash() + "c.Txt");
        EXPECT_EQ(state->LoadedFrom.Name, "c.Txt");
        EXPECT_EQ(state->LoadedFrom.RoundedFormat, row.roundedFormat);
        EXPECT_EQ(state->LoadedFrom.FileQuotes, row.fileQuotes);
        EXPECT_EQ(state->LoadedFrom.LoadedQuotes, row.loaded);
    }
}

TEST(ReadQuoteFile, ARefusedOrFailedReadForgetsTheFileReadBefore)
{
    for (const std::string name : {"short.Txt", "missing.Txt"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        dir.write("big.Txt", quoteText(520));
        dir.write("short.Txt", quoteText(24));
        // A file of 520 records is loaded first, so there is something to forget: saving over it
        // would have raised a question.
        auto state = stateFor(dir, "big.Txt");
        ScriptedDialogs dialogs;
        ASSERT_EQ(Shown(ReadQuoteFile(*state)), 500);
        state->QuoteFileName = name;
        EXPECT_EQ(Shown(ReadQuoteFile(*state)), 0);
        EXPECT_EQ(state->LoadedFrom.Path, "");
        // After the refused or failed read no quotes of big.Txt are loaded, so its name raises no
        // question any more.
        EXPECT_EQ(replaceLoadedFileQuestion(*state, "big.Txt"), "");
    }
}

TEST(ReplaceLoadedFileQuestion, AsksOnlyWhenTheSaveReplacesTheFileReadAndLosesSomethingOfIt)
{
    struct Case {
        const char* name;
        std::string fileName;
        std::string content;
        std::string format;
        std::string saveName;
        std::string question;
    };
    // The question is empty when nothing would be lost. Otherwise it names the rounding first and
    // then the quotes left out, with "its last quote" in place of a number when just one is lost.
    // Another spelling that leads to the same file counts as that file, and the question still
    // shows the name it was read under.
    const Case cases[] = {
        {"saving over a rounded file names the format and the file", "CRUDEOIL.TXT", quoteText(30),
         "####0", "CRUDEOIL.TXT",
         std::string("The quotes of CRUDEOIL.TXT") + RoundedSentences + " Save anyway?"},
        {"saving over a file with quotes left out names how many are lost", "SP500.Txt",
         quoteText(520), "####0.00", "SP500.Txt",
         "SP500.Txt holds 520 daily quotes, of which only the first 500 were loaded. Saving "
         "replaces the file, and its last 20 quotes are lost. Save anyway?"},
        {"one quote left out", "SP500.Txt", quoteText(501), "####0.00", "SP500.Txt",
         "SP500.Txt holds 501 daily quotes, of which only the first 500 were loaded. Saving "
         "replaces the file, and its last quote is lost. Save anyway?"},
        {"both at once", "SP500.Txt", quoteText(520), "####0", "SP500.Txt",
         std::string("The quotes of SP500.Txt") + RoundedSentences +
             "\r\n\r\nSP500.Txt holds 520 daily quotes, of which only the first 500 were loaded. "
             "Saving replaces the file, and its last 20 quotes are lost. Save anyway?"},
        {"the same file under another spelling of its name", "SP500.Txt", quoteText(520),
         "####0.00", "./SP500.Txt",
         "SP500.Txt holds 520 daily quotes, of which only the first 500 were loaded. Saving "
         "replaces the file, and its last 20 quotes are lost. Save anyway?"},
        {"a new file loses nothing of the file read", "SP500.Txt", quoteText(520), "####0",
         "NEW.TXT", ""},
        {"another file that exists is not the file read", "SP500.Txt", quoteText(520), "####0",
         "OTHER.TXT", ""},
        {"a file read whole and unrounded loses nothing", "Corn.Txt", quoteText(30), "####0.00",
         "Corn.Txt", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write(row.fileName, row.content);
        // Present in all cases, so that the case saving to it replaces a file that exists but is
        // not the one read.
        dir.write("OTHER.TXT", quoteText(30));
        auto state = stateFor(dir, row.fileName);
        state->CurrencyFormat = row.format;
        ScriptedDialogs dialogs;
        ASSERT_GT(Shown(ReadQuoteFile(*state)), 0);
        // Removes the notice that a file of more than 500 records shows on reading; the number of
        // boxes below then counts questions alone.
        dialogs.clear();
        EXPECT_EQ(replaceLoadedFileQuestion(*state, row.saveName), row.question);

        // The question as a box: a warning titled "Ondara" with Yes and No; No stops the save.
        if (row.question.empty()) {
            // With nothing to lose the save is allowed at once, without a box.
            EXPECT_TRUE(Confirmed(AskBeforeReplacingLoadedFile(*state, row.saveName)));
            EXPECT_TRUE(dialogs.boxes().empty());
            continue;
        }
        // Each answer is queued before the call that uses it. The same state is asked twice, so a
        // No must not keep the question from coming back.
        dialogs.queueAnswer(Answer::No);
        EXPECT_FALSE(Confirmed(AskBeforeReplacingLoadedFile(*state, row.saveName)));
        dialogs.queueAnswer(Answer::Yes);
        EXPECT_TRUE(Confirmed(AskBeforeReplacingLoadedFile(*state, row.saveName)));
        ASSERT_EQ(dialogs.boxes().size(), 2U);
        EXPECT_EQ(dialogs.boxes()[0].text, row.question);
        EXPECT_EQ(dialogs.boxes()[0].title, "Ondara");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::YesNo);
    }
}

TEST(ReplaceLoadedFileQuestion, IsAskedUntilASaveHasReplacedTheFileRead)
{
    TempDir dir;
    dir.write("SP500.Txt", quoteText(520));
    auto state = stateFor(dir, "SP500.Txt");
    // Whole numbers as the format make the file both rounded and cut to 500 records, so both
    // reasons for the question are present.
    state->CurrencyFormat = "####0";
    ScriptedDialogs dialogs;
    ASSERT_EQ(Shown(ReadQuoteFile(*state)), 500);
    dialogs.clear(); // the notice of the quotes left out

    // A copy elsewhere leaves the file read as it was: saving over it still loses its quotes.
    ASSERT_TRUE(Shown(WriteQuoteFile(*state, "copy.Txt")));
    // The write to the copy has made the saved records the whole data set, but what was noted of
    // the file read must stay as it was.
    EXPECT_NE(replaceLoadedFileQuestion(*state, "SP500.Txt"), "");
    EXPECT_EQ(replaceLoadedFileQuestion(*state, "copy.Txt"), "");

    // Once it has been replaced it holds what was saved, and nothing more is lost.
    ASSERT_TRUE(Shown(WriteQuoteFile(*state, "SP500.Txt")));
    // The file on disk now holds just the 500 rounded records in memory, so a further save over it
    // would change nothing.
    EXPECT_EQ(replaceLoadedFileQuestion(*state, "SP500.Txt"), "");
    // Neither the two writes nor building the text of the question shows a box; that is left to
    // AskBeforeReplacingLoadedFile.
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST(ReadQuoteHistory, TakesEveryRecordAsTheWindowsReaderDoesAndLeavesTheDataSetAlone)
{
    TempDir dir;
    dir.write("long.Txt", "Date,Open,High,Low,Close,Volume,OI\r\n" + quoteText(1200));
    auto state = stateFor(dir, "long.Txt");
    ASSERT_EQ(Shown(ReadQuoteFile(*state)), 500);
    const Reported<QuoteHistory> history = ReadQuoteHistory(dir.withSlash() + "long.Txt", "####0.00");
    EXPECT_TRUE(history.Told.empty());
    ASSERT_EQ(history.Value.Quotes.size(), 1200u);
    EXPECT_EQ(history.Value.FileQuotes, 1200);
    for (int i = 1; i <= 500; ++i)
        ASSERT_TRUE(sameRecord(history.Value.Quotes[slot(i) - 1], state->AllQuotes[slot(i)])) << i;
    EXPECT_EQ(history.Value.Quotes.back().Date, dayDate(1200));
    EXPECT_EQ(history.Value.Quotes.back().Close, 1400.75);
}

TEST(ReadQuoteHistory, FailuresGiveNoQuotesAndTheProgramsWords)
{
    TempDir dir;
    dir.write("short.Txt", quoteText(24));
    struct Case {
        const char* what;
        std::string path;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"too few records", dir.withSlash() + "short.Txt", MinimumMessage},
        {"no such file", dir.withSlash() + "none.Txt", "File not found: none.Txt"},
        {"a folder", dir.path().string(), "Path/File access error"},
    };
    for (const Case& c : cases) {
        const Reported<QuoteHistory> history = ReadQuoteHistory(c.path, "####0.00");
        EXPECT_TRUE(history.Value.Quotes.empty()) << c.what;
        ASSERT_EQ(history.Told.size(), 1u) << c.what;
        EXPECT_EQ(history.Told[0].Text, c.told) << c.what;
    }
}

TEST(ReadQuoteHistory, StopsAtItsCapAndSaysWhichRecordsItUsed)
{
    const std::string text = quoteText(30);
    QuoteTextSummary summary;
    const std::vector<QuoteRecord> first = parseQuoteHistory(text, "####0.00", 20, &summary);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(summary.UsableRecords, 30);
    EXPECT_EQ(first.back().Date, dayDate(20));
}

namespace {
// What parseQuoteHistory makes of a text read one way: the records, the summary and the words of
// a failure.
struct Reading {
    std::vector<QuoteRecord> records;
    QuoteTextSummary summary;
    std::string failure;
};

Reading readAs(QuoteReading how, const std::string& text, const std::string& format, int limit,
               bool summarised)
{
    Reading reading;
    try {
        reading.records =
            parseQuoteHistory(text, format, limit, summarised ? &reading.summary : nullptr, how);
    } catch (const RuntimeError& failure) {
        reading.failure = failure.what();
    }
    return reading;
}

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0; // the sign of a zero included
}

// Holds the quick reading of `text` to the reading field by field, under every currency format
// below, with and without a limit and a summary; and the File Open reader, which reads quickly,
// to the same records.
void expectSameReadings(const std::string& text)
{
    static const char* const formats[] = {"####0.00", "####0",    "####0.0000",
                                          "###.##%",  "$#,##0.0", ""};
    for (const char* format : formats) {
        for (const int limit : {MaxHistoryQuotes, 2, 0}) {
            for (const bool summarised : {true, false}) {
                SCOPED_TRACE(testing::Message() << "format \"" << format << "\", limit " << limit
                                                << (summarised ? ", summarised" : ""));
                const Reading quick = readAs(QuoteReading::Quick, text, format, limit, summarised);
                const Reading fields =
                    readAs(QuoteReading::FieldByField, text, format, limit, summarised);
                ASSERT_EQ(quick.failure, fields.failure);
                ASSERT_EQ(quick.summary.UsableRecords, fields.summary.UsableRecords);
                ASSERT_EQ(quick.summary.Rounded, fields.summary.Rounded);
                ASSERT_EQ(quick.records.size(), fields.records.size());
                for (std::size_t i = 0; i < quick.records.size(); ++i) {
                    const QuoteRecord& a = quick.records[i];
                    const QuoteRecord& b = fields.records[i];
                    ASSERT_EQ(a.Date, b.Date) << "record " << i;
                    for (const auto value :
                         {&QuoteRecord::Open, &QuoteRecord::High, &QuoteRecord::Low,
                          &QuoteRecord::Close, &QuoteRecord::Volume, &QuoteRecord::OpenInterest})
                        ASSERT_TRUE(sameDouble(a.*value, b.*value))
                            << "record " << i << ": " << a.*value << " and " << b.*value;
                }
            }
        }
        const Reading fields = readAs(QuoteReading::FieldByField, text, format, MaxQuotes, true);
        auto into = std::make_unique<std::array<QuoteRecord, MaxQuotes + 1>>();
        QuoteTextSummary summary;
        std::string failure;
        int count = 0;
        try {
            count = parseQuoteText(text, format, *into, &summary);
        } catch (const RuntimeError& error) {
            failure = error.what();
        }
        ASSERT_EQ(failure, fields.failure);
        ASSERT_EQ(summary.UsableRecords, fields.summary.UsableRecords);
        ASSERT_EQ(static_cast<std::size_t>(count), fields.records.size());
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(sameRecord((*into)[slot(i)], fields.records[slot(i) - 1])) << i;
    }
}

const std::string WellFormed = "01/02/20, 99.50, 99.59, 99.25, 99.30, 6837, 50000";
} // namespace

// The quick reading of the common line decides only what the field reader would: every line
// below stands between two well-formed ones, with each line end, so that a line that shifts the
// grouping or cuts a record short shows in the records after it.
TEST(ParseQuoteHistory, TheQuickReadingTakesWhatTheFieldReaderTakes)
{
    const FixedToday today(2026);
    const std::vector<std::string> lines = {
        // well-formed, as the program writes them and as vendors do
        WellFormed, "01/02/02, 205.25, 207.50, 204.00, 206.75, 812.00, 678.00",
        "12/31/99,1,2,3,4,5,6", "1/2/2002, 205.256, 207.5, 204, 206.745, 812, 678",
        "01-02-02, 1, 2, 3, 4, 5, 6", "01.02.02, 1, 2, 3, 4, 5, 6", "1/2/02, 1, 2, 3, 4, 5, 6",
        // every number shape the reader takes
        "01/02/20, +1.5, -2.5, -3, -.5, 0.5, 5.", "01/02/20, 007, 0.10, .5, 5., 0, -0",
        "01/02/20, 123456789012345, 99999999999999.9, 0.00000000000001, 1, 0, 0",
        "01/02/20, 1234567890123456, 9999999999999999, 1.0000000000000001, 2, 3, 4",
        "01/02/20, 1e2, 1E-2, 1.5e, 2E+, 3, 4", "01/02/20, 1 2, 3 .5, - 4, 5, 6, 7",
        "01/02/20, 12kg, 3.5$, 4.5.6, 7..8, 9, 10", "01/02/20, 1,5, 2, 3, 4, 5, 6",
        "01/02/20, 99.504, 99.595, 99.2549, 99.3051, 6837.5, 50000.49",
        "01/02/20, 0.004, 0.005, 1, 1, 0.4, 0.6", "01/02/20, 0.001, 0.001, 0.001, 0.001, 0, 0",
        "01/02/20, 1.7e308, 1e400, 1, 1, 1e-400, 5e-324",
        // padding
        "01/02/20,  99.50,\t99.59, \t 99.25,99.30,   6837, 50000",
        "01/02/20 , 99.50 , 99.59, 99.25, 99.30, 6837, 50000 ", " 01/02/20, 1, 2, 3, 4, 5, 6",
        "\t01/02/20, 1, 2, 3, 4, 5, 6\t", "01/02/20, 1, 2, 3, 4, 5, 6   ",
        // quotes
        "\"01/02/20\", 1, 2, 3, 4, 5, 6", "01/02/20, \"1\", 2, 3, 4, 5, \"6\"",
        "01/02/20, \"1, 2\", 3, 4, 5, 6", "01/02/20, 1, 2, 3, 4, 5, \"6\r\n01/03/20\"",
        "01/02/20, 1\", 2, 3, 4, 5, 6",
        // missing and extra fields, empty lines
        "01/02/20, 1, 2, 3, 4, 5", "01/02/20, 1, 2, 3, 4, 5, 6, 7", "01/02/20, 1, 2, 3, 4, 5, 6,",
        "01/02/20, , 2, 3, 4, 5, 6", "01/02/20, 1, 2, 3, 4, 5, ", "01/02/20,,,,,,", "", "  ",
        ",,,,,,", "01/02/20", "01/02/20, 1, 2\r\n3, 4, 5, 6",
        // bad dates
        "02/30/20, 1, 2, 3, 4, 5, 6", "13/01/20, 1, 2, 3, 4, 5, 6", "00/01/20, 1, 2, 3, 4, 5, 6",
        "01/00/20, 1, 2, 3, 4, 5, 6", "02/29/00, 1, 2, 3, 4, 5, 6", "02/29/01, 1, 2, 3, 4, 5, 6",
        "1/2/3, 1, 2, 3, 4, 5, 6", "01/02-20, 1, 2, 3, 4, 5, 6", "01/02/200, 1, 2, 3, 4, 5, 6",
        "1/1/1752, 1, 2, 3, 4, 5, 6", "01/02/20x, 1, 2, 3, 4, 5, 6", "-5, 1, 2, 3, 4, 5, 6",
        "Date, Open, High, Low, Close, Volume, Open Interest", "..., 1, 2, 3, 4, 5, 6",
        // bad numbers
        "01/02/20, n/a, 2, 3, 4, 5, 6", "01/02/20, -, +, ., -., 5, 6",
        "01/02/20, 0, 99.59, 99.25, 99.30, 6837, 50000", "01/02/20, -1, 2, 3, 4, 5, 6",
        "01/02/20, -1, -2, 3, 4, 5, 6", "01/02/20, --1, 2, 3, 4, 5, 6",
        // trailing garbage, NUL bytes
        WellFormed + " x", WellFormed + "x", WellFormed + "; note", WellFormed + ".",
        WellFormed + std::string(1, '\0'),
        "01/02/20, 99.5" + std::string(1, '\0') + "0, 1, 2, 3, 4, 5",
        std::string(1, '\0') + "01/02/20, 1, 2, 3, 4, 5, 6",
        "01/02/20," + std::string(1, '\0') + " 1, 2, 3, 4, 5, 6",
        // long lines
        "01/02/20, " + std::string(5000, '9') + ", 1, 2, 3, 4, 5",
        "01/02/20, 1." + std::string(5000, '0') + "1, 2, 3, 4, 5, 6",
        "01/02/20, 1, 2, 3, 4, 5, 6" + std::string(3000, ' '), WellFormed + std::string(2000, ',')};
    for (const std::string& line : lines) {
        for (const char* end : {"\r\n", "\n", "\r", "\r\r\n", "\n\r"}) {
            SCOPED_TRACE(testing::Message() << "line \"" << line.substr(0, 80) << "\"");
            const std::string text = WellFormed + end + line + end + WellFormed + end;
            expectSameReadings(text);
            // The line at the very end of the text, with and without its line end.
            expectSameReadings(WellFormed + end + line);
            expectSameReadings(line + end);
        }
    }
}

// Random lines of those shapes, eight to a text (a line that shifts the grouping spoils the rest
// of its text): fields of the usual shapes three times in four, odd ones otherwise, most lines
// of seven fields and the rest of any number.
TEST(ParseQuoteHistory, TheQuickReadingAgreesOnRandomLines)
{
    const FixedToday today(2026);
    const std::vector<std::string> dates[] = {
        {"01/02/20", "12/31/99", "02/29/00", "1/2/2002", "01-02-03", "3.4.05"},
        {"13/01/20", "02/29/01", "Date", "", "\"01/02/20\"", " 01/02/20", "01/02/20 ", "00/00/00",
         "01/02/2", "01/02/20x"}};
    const std::vector<std::string> numbers[] = {
        {"99.50", "100.35", "6837", "50000", "0.004", "99.505", "5.", ".5", "+1.5", "-2.5", "0",
         "123456789012345", "99.5"},
        {"-0", "1e3", "12kg", "", "-", "n/a", "\"7\"", " 99.5", "99.5 ", "\t1", "1 2",
         "1234567890123456", "1.2.3", std::string(1, '\0')}};
    const std::vector<std::string> ends[] = {{"\r\n", "\n", "\r"}, {",", "\r\r\n", "", " "}};
    std::mt19937 random(20270104);
    const auto pick = [&random](const std::vector<std::string>(&kinds)[2]) {
        const std::vector<std::string>& kind = kinds[random() % 4 == 0 ? 1 : 0];
        return kind[random() % kind.size()];
    };
    for (int text = 0; text < 500; ++text) {
        std::string lines;
        for (int i = 0; i < 8; ++i) {
            std::string line = pick(dates);
            const auto fields = random() % 40 == 0 ? random() % 9 : 6;
            for (std::size_t field = 0; field < fields; ++field)
                line += (random() % 8 == 0 ? "," : ", ") + pick(numbers);
            lines += line + (random() % 10 == 0 ? pick(ends) : std::string("\r\n"));
        }
        SCOPED_TRACE(testing::Message() << "text " << text);
        expectSameReadings(lines);
    }
}
