// The quote editor without a window: the checks before saving, the date sort, the file it
// saves, the Save As name rule, and what a failed save leaves behind. The grid is a table of
// texts (VectorGrid), so any text can be put into any cell, as if it had got past the grid.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/QuoteEditor.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "support/FixedToday.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/VectorGrid.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

// The editor's questions asked in boxes, as the window asks them.
class BoxQuestions final : public EditorQuestions {
public:
    bool confirmed(const Messages& question) override { return Confirmed(question); }
    // The answer comes from the text a test queued in ScriptedDialogs, which also records the
    // prompt, title and proposed name for checking.
    std::string typed(const std::string& prompt, const std::string& title,
                      const std::string& proposed) override
    {
        return InputBox(prompt, title, proposed);
    }
};

// Date and the six values of one grid row, as typed.
std::vector<std::string> row(const std::string& date, const std::string& close = "213.75",
                             const std::string& volume = "15230")
{
    // The grid's column order: date 1, open 2, high 3, low 4, close 5, volume 6, open interest 7.
    // Tests that change a cell in Rows count from 0, so rows[1][4] is the close of grid row 2.
    return {date, "212.50", "214.00", "211.25", close, volume, "120450"};
}

// `count` valid rows on consecutive days from 01/02/02.
Rows validRows(int count)
{
    Rows rows;
    // Row i, counted from 0, is dated i days after 2 January 2002, so the rows are already in
    // order and have no date twice: validRows(7) ends at 01/08/02.
    for (int i = 0; i < count; ++i)
        rows.push_back(row(formatDate(addDays(Date{std::chrono::year{2002} / 1 / 2}, i))));
    return rows;
}

// The other prices follow from the close, so the low is the smallest and the high the largest: a
// close of 10 gives open 9, high 11 and low 8.
QuoteRecord record(const std::string& date, double close)
{
    QuoteRecord quote;
    quote.Date = date;
    quote.Open = close - 1;
    quote.High = close + 1;
    quote.Low = close - 2;
    quote.Close = close;
    quote.Volume = 1000;
    quote.OpenInterest = 2000;
    return quote;
}

// GoogleTest builds a new fixture for each test, so no state, file or recorded box passes from one
// test to another. Within one test, a loop over cases shares them and has to reset what it
// changed.
class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        // The path ends with a slash; the test with a missing folder adds one by hand for the same
        // reason.
        state->DataPath = folder.withSlash();
        state->CurrencyFormat = "####0.00";
        state->QuoteFileName = "Corn01.txt";
    }

    // The editor opened over no quotes, given as many empty rows as `rows` has (as Append Row
    // gives them), and `rows` typed into them.
    void open(const Rows& rows)
    {
        editor.Load();
        // The count and the blank records are set before FillSpread, which builds the grid from
        // them. The texts come last, because filling the grid again would replace them.
        editor.EditNumQuotes = static_cast<int>(rows.size());
        // EditQuotes counts its records from 1, as the grid counts its rows, while `rows` counts
        // from 0.
        for (std::size_t r = 1; r <= rows.size(); ++r)
            editor.EditQuotes[r] = QuoteRecord{};
        editor.FillSpread();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                grid.setText(static_cast<int>(r + 1), static_cast<int>(c + 1), rows[r][c]);
    }

    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    TempDir folder;
    ScriptedDialogs dialogs;
    VectorGrid grid;
    // Members are constructed in the order they are declared, so state and grid must stay above
    // the editor that is built from them.
    QuoteEditor editor{*state, grid};
    BoxQuestions questions;
};
} // namespace

TEST_F(EditorTest, ABadRowIsReportedWithItsCellActive)
{
    struct Case {
        const char* name;
        Rows rows;
        std::string message;
        std::string title;
        int row;
        int column;
    };
    // Index 2 is grid row 3, and its replacement keeps the date 01/04/02 that validRows gave it,
    // so the close is the only thing wrong.
    Rows zeroClose = validRows(4);
    zeroClose[2] = row("01/04/02", "0");
    Rows wordyClose = validRows(3);
    wordyClose[1] = row("01/03/02", "7.5kg");
    Rows badVolume = validRows(3);
    badVolume[2] = row("01/04/02", "213.75", "lots");
    Rows negativeOpen = validRows(2);
    negativeOpen[1][1] = "-1";
    Rows noDate = validRows(3);
    noDate[0][0] = "";
    // Seven rows run from 01/02/02 to 01/08/02, and the last is set back to the date of row 5.
    // Only sorting brings the pair together, at rows 5 and 6, and the report names the first of
    // the two.
    Rows sameDay = validRows(7);
    sameDay[6][0] = "01/06/02"; // sorts next to row 5's 01/06/02
    Rows emptyPrice = validRows(2);
    emptyPrice[0][2] = "";
    // Two wordings that differ by one letter: a bad cell is an invalid data entry, a repeated date
    // an invalid date entry, in both text and title.
    const Case cases[] = {
        {"an empty date in row 1", noDate, "Invalid data entry on row 1",
         "Edit - Invalid Data Entry", 1, 1},
        {"a zero close in row 3", zeroClose, "Invalid data entry on row 3",
         "Edit - Invalid Data Entry", 3, 5},
        {"a close with letters after the number in row 2 is not read as 7.5", wordyClose,
         "Invalid data entry on row 2", "Edit - Invalid Data Entry", 2, 5},
        {"a volume that is not a number in row 3", badVolume, "Invalid data entry on row 3",
         "Edit - Invalid Data Entry", 3, 6},
        {"a negative open in row 2", negativeOpen, "Invalid data entry on row 2",
         "Edit - Invalid Data Entry", 2, 2},
        {"an empty high in row 1 is not read as zero or taken", emptyPrice,
         "Invalid data entry on row 1", "Edit - Invalid Data Entry", 1, 3},
        {"the same date twice, rows 5 and 6 after sorting", sameDay, "Invalid date entry on row 5",
         "Edit - Invalid Date Entry", 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one recorder, and the box of the previous case would spoil the count
        // below.
        dialogs.clear();
        open(c.rows);
        // Shown puts up the boxes that come with the result and hands back the result itself, so
        // the box is on record by the next line.
        EXPECT_FALSE(Shown(editor.ValidateQuotes()));
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, c.message);
        EXPECT_EQ(dialogs.boxes()[0].title, c.title);
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);
        // The active cell has moved to the fault, which is where the user has to type next.
        EXPECT_EQ(grid.activeRow(), c.row);
        EXPECT_EQ(grid.activeCol(), c.column);
    }
}

TEST_F(EditorTest, TheSameDateTwiceLeavesTheGridSorted)
{
    // The check sorts before it compares neighbours, and a failure does not undo the sort: the
    // equal dates typed in rows 2 and 3 are reported at row 1.
    open({row("01/04/02"), row("01/02/02"), row("01/02/02"), row("01/03/02")});
    EXPECT_FALSE(Shown(editor.ValidateQuotes()));
    EXPECT_EQ(grid.column(1),
              (std::vector<std::string>{"01/02/02", "01/02/02", "01/03/02", "01/04/02"}));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid date entry on row 1"});
}

TEST_F(EditorTest, RowsAreSavedInDateOrderAcrossYears)
{
    // The closes 1 to 4 number the rows in their expected order. Sorted as text, 12/31/01 would
    // come after the January dates of 2002; sorted as a date, it comes first. The zero volume
    // belongs to 01/03/02 and must travel with it to the third line.
    Rows rows = {row("01/03/02", "3"), row("12/31/01", "1"), row("01/02/02", "2"),
                 row("1/4/2002", "4")};
    rows[0][5] = "0"; // a volume of zero is accepted
    open(rows);
    ShowMessages(editor.Save(questions));
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(folder.read("Corn01.txt"),
              "12/31/01, 212.50, 214.00, 211.25, 1.00, 15230, 120450\r\n"
              "01/02/02, 212.50, 214.00, 211.25, 2.00, 15230, 120450\r\n"
              "01/03/02, 212.50, 214.00, 211.25, 3.00, 0, 120450\r\n"
              "01/04/02, 212.50, 214.00, 211.25, 4.00, 15230, 120450\r\n");
    // The grid shows the sorted order afterwards, the typed date as it was typed.
    EXPECT_EQ(grid.column(1),
              (std::vector<std::string>{"12/31/01", "01/02/02", "01/03/02", "1/4/2002"}));
    // The currency format applies to the file alone: the grid still shows 1 where the file has
    // 1.00.
    EXPECT_EQ(grid.column(5), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(EditorTest, RowsAreSortedAcrossTheTurnOf2030)
{
    // In 2026 the window ends in 2046, so 29 and 30 are neighbouring years, 2029 and 2030. Sorted
    // as text, 12/31/29 would be last.
    const FixedToday today(2026);
    open({row("01/02/30", "2"), row("12/31/29", "1"), row("01/03/30", "3")});
    EXPECT_TRUE(Shown(editor.ValidateQuotes()));
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(grid.column(1), (std::vector<std::string>{"12/31/29", "01/02/30", "01/03/30"}));
}

TEST_F(EditorTest, TheSavedLineFormat)
{
    struct Case {
        const char* name;
        std::string currencyFormat;
        std::vector<std::string> typed;
        std::string line;
    };
    // Halves are rounded up, not to the even neighbour: 812.5 becomes 813 and 212.5 becomes 213,
    // where rounding to even would give 812 and 212. Below the half the value goes down, 677.49 to
    // 677. The exponent in 1e3 and the blanks around 7 are accepted as parts of a number.
    const Case cases[] = {
        {"the default format gives prices two decimals, volume and open interest none",
         "####0.00",
         {"01/02/02", "212.5", "214", "211.25", "213.75", "15230", "120450"},
         "01/02/02, 212.50, 214.00, 211.25, 213.75, 15230, 120450"},
        {"a fractional volume and open interest are written as whole numbers",
         "####0.00",
         {"01/02/02", "1", "2", "1", "2", "812.5", "677.49"},
         "01/02/02, 1.00, 2.00, 1.00, 2.00, 813, 677"},
        {"a whole-number format rounds the prices",
         "####0",
         {"01/02/02", "212.5", "213.49", "211.25", "213.75", "5", "6"},
         "01/02/02, 213, 213, 211, 214, 5, 6"},
        {"four decimals",
         "####0.0000",
         {"01/02/02", "1.23456", "2", "1", "2", "1e3", " 7 "},
         "01/02/02, 1.2346, 2.0000, 1.0000, 2.0000, 1000, 7"},
        {"a date typed with a four-digit year is written mm/dd/yy",
         "####0.00",
         {"1/2/2002", "1", "2", "1", "2", "0", "0"},
         "01/02/02, 1.00, 2.00, 1.00, 2.00, 0, 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->CurrencyFormat = c.currencyFormat;
        open({c.typed});
        // All cases write to the same out.txt, so a failed save must end the test here; otherwise
        // the next line would read the file of the case before.
        ASSERT_TRUE(Shown(editor.SaveEditData("out.txt")));
        EXPECT_EQ(folder.read("out.txt"), c.line + "\r\n");
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(EditorTest, SavingRightAfterOpeningRewritesTheSameQuotes)
{
    // The test works on a copy, because saving overwrites the file that was loaded.
    std::filesystem::copy_file(std::filesystem::path(ONDARA_SHIPPED_DATA) / "CornDec02.Txt",
                               folder.path() / "CornDec02.Txt");
    state->QuoteFileName = "CornDec02.Txt";
    const int count = Shown(ReadQuoteFile(*state));
    // Makes sure that the comparison at the end has records to compare.
    ASSERT_GT(count, 25);
    // A copy of the whole table, so nothing done later through state can alter the values
    // expected.
    const auto loaded = state->AllQuotes;

    editor.Load();
    editor.FillSpread();
    ShowMessages(editor.Save(questions));
    EXPECT_TRUE(dialogs.boxes().empty());

    // Read into a fresh state, so that records left over from the first reading cannot pass for
    // records read again.
    auto reread = std::make_unique<ProgramState>();
    reread->DataPath = state->DataPath;
    reread->CurrencyFormat = state->CurrencyFormat;
    reread->QuoteFileName = "CornDec02.Txt";
    ASSERT_EQ(Shown(ReadQuoteFile(*reread)), count);
    // Records run from 1 to count. Numbers are compared exactly: writing them with the currency
    // format and reading them back must give the same values.
    for (int i = 1; i <= count; ++i) {
        SCOPED_TRACE(i);
        const QuoteRecord& a = loaded[static_cast<std::size_t>(i)];
        const QuoteRecord& b = reread->AllQuotes[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.Date, b.Date);
        EXPECT_EQ(a.Close, b.Close);
        EXPECT_EQ(a.Volume, b.Volume);
        EXPECT_EQ(a.OpenInterest, b.OpenInterest);
    }
}

TEST_F(EditorTest, AnEmptyGridWritesAnEmptyFile)
{
    // The file has a line in it beforehand, so an empty result proves that it was overwritten.
    folder.write("Corn01.txt", "01/02/02, 1.00, 2.00, 1.00, 2.00, 0, 0\r\n");
    open({});
    ShowMessages(editor.Save(questions));
    EXPECT_TRUE(dialogs.boxes().empty());
    // Tells an empty file from one that was deleted.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Corn01.txt"));
    EXPECT_EQ(folder.read("Corn01.txt"), "");
}

TEST_F(EditorTest, SaveAsNameRules)
{
    struct Case {
        const char* name;
        std::string answer;
        std::string savedAs; // empty: refused or ended
        // Separates the two ways of not saving: a refused name brings an error box, while a
        // cancelled one ends without any. Both leave savedAs empty.
        bool refused;
    };
    const Case cases[] = {
        {"a name surrounded by spaces is trimmed and taken", " corn.txt ", "corn.txt", false},
        {"an upper-case extension is taken", "A.TXT", "A.TXT", false},
        {"a parameter file extension is refused", "corn.dat", "", true},
        {"a name shorter than five characters is refused", "a.tx", "", true},
        {"the extension alone is refused", ".txt", "", true},
        {"a cancelled box ends the command quietly", "", "", false},
        {"an answer of spaces ends the command quietly", "   ", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // An accepted name becomes the current file name, so it is set back before each case; the
        // prompt and the proposed name are built from it.
        state->QuoteFileName = "Corn01.txt";
        open(validRows(2));
        // The answer has to be waiting before SaveAs runs, since the question is asked during that
        // call.
        dialogs.queueInput(c.answer);
        ShowMessages(editor.SaveAs(questions));
        ASSERT_GE(dialogs.boxes().size(), 1u);
        const RecordedBox& input = dialogs.boxes()[0];
        EXPECT_TRUE(input.isInput);
        EXPECT_EQ(input.text, "Save Corn01.txt As...");
        EXPECT_EQ(input.title, "Save As...");
        EXPECT_EQ(input.proposed, "Corn01.txt");
        if (c.refused) {
            ASSERT_EQ(dialogs.boxes().size(), 2u);
            EXPECT_EQ(dialogs.boxes()[1].text, "Invalid data file name");
            EXPECT_EQ(dialogs.boxes()[1].title, "ONX");
            EXPECT_EQ(dialogs.boxes()[1].icon, Icon::Critical);
        } else {
            EXPECT_EQ(dialogs.boxes().size(), 1u);
        }
        if (c.savedAs.empty()) {
            EXPECT_EQ(state->QuoteFileName, "Corn01.txt");
        } else {
            EXPECT_EQ(state->QuoteFileName, c.savedAs);
            // The first eight characters are the date of the first row, enough to show that the
            // rows reached this file.
            EXPECT_EQ(folder.read(c.savedAs).substr(0, 8), "01/02/02");
            std::filesystem::remove(folder.path() / c.savedAs);
        }
        // The folder must be empty after every case. A saved file was removed just above, so
        // anything still found would be a leftover of the save or a file written in spite of a
        // refusal.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  0);
    }
}

TEST_F(EditorTest, SaveAsChecksTheRowsBeforeWriting)
{
    Rows rows = validRows(3);
    // The close of row 2. The name itself is acceptable, so only the check of the rows can stop
    // this save.
    rows[1][4] = "0";
    open(rows);
    dialogs.queueInput("new.txt");
    ShowMessages(editor.SaveAs(questions));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid data entry on row 2"});
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "new.txt"));
    EXPECT_EQ(state->QuoteFileName, "Corn01.txt");
}

TEST_F(EditorTest, AFailedSaveReportsNoSuccessAndChangesNothing)
{
    // A missing data folder: nothing is written, the description is shown, the name stays.
    state->DataPath = (folder.path() / "missing").string() + "/";
    open(validRows(3));
    dialogs.queueInput("new.txt");
    ShowMessages(editor.SaveAs(questions));
    // The first box is the question for the name, the second the error. The error has no icon,
    // unlike the refusal of a bad name, which is critical.
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[1].text, "Path not found");
    EXPECT_EQ(dialogs.boxes()[1].title, "ONX");
    EXPECT_EQ(dialogs.boxes()[1].icon, Icon::None);
    EXPECT_EQ(state->QuoteFileName, "Corn01.txt");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));

    // A target that is a folder: refused, the folder and what is in it untouched.
    state->DataPath = folder.withSlash();
    std::filesystem::create_directory(folder.path() / "dir.txt");
    folder.write("dir.txt/keep", "kept");
    dialogs.clear();
    // SaveEditData is called directly and asks for no name, so the one box is the error.
    EXPECT_FALSE(Shown(editor.SaveEditData("dir.txt")));
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    // Reading the file inside shows that the folder was not replaced by the saved file.
    EXPECT_EQ(folder.read("dir.txt/keep"), "kept");

    // No quote file loaded: Save has no name to write to.
    state->QuoteFileName.clear();
    dialogs.clear();
    ShowMessages(editor.Save(questions));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Path/File access error"});
}

TEST_F(EditorTest, AValueCellThatIsNotANumberStopsTheSaveAndKeepsTheOldFile)
{
    folder.write("Corn01.txt", "old\r\n");
    open(validRows(3));
    // Column 7 is the open interest. Row 1 is valid, so a save that wrote row by row straight into
    // the target would already have destroyed the old text before reaching this cell.
    grid.setText(2, 7, "n/a"); // got past the grid's own check
    EXPECT_FALSE(Shown(editor.SaveEditData("Corn01.txt")));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Type mismatch"});
    EXPECT_EQ(folder.read("Corn01.txt"), "old\r\n");
}

TEST_F(EditorTest, CopySpreadToArrayFailsWholeOnTextThatIsNotANumber)
{
    // The loaded quotes also count from 1, and TotalQuotes says how many of them are in use.
    state->AllQuotes[1] = record("01/02/02", 10);
    state->AllQuotes[2] = record("01/03/02", 20);
    state->TotalQuotes = 2;
    editor.Load();
    editor.FillSpread();
    // A valid change in row 1 ahead of a bad text in row 2. If values were taken over as they are
    // read, row 1 would already hold 11 when row 2 fails.
    grid.setText(1, 5, "11");
    grid.setText(2, 3, "twenty");
    // Called directly, the method reports the bad text by throwing; through SaveEditData the user
    // gets a box instead.
    EXPECT_THROW(editor.CopySpreadToArray(), RuntimeError);
    EXPECT_EQ(editor.EditQuotes[1].Close, 10); // row 1 was not taken either
    // Blanks and an exponent are allowed: 2.5e1 is 25.
    grid.setText(2, 3, " 2.5e1 ");
    editor.CopySpreadToArray();
    EXPECT_EQ(editor.EditQuotes[1].Close, 11);
    EXPECT_EQ(editor.EditQuotes[2].High, 25);
}

TEST_F(EditorTest, TheEditorNeverChangesTheLoadedQuotes)
{
    // Dates fall while closes rise: record 1 is 01/04/02 with 10, record 2 is 01/03/02 with 20,
    // record 3 is 01/02/02 with 30. The save therefore has to reorder them, which would show up in
    // the loaded tables if the editor worked on those.
    for (int i = 1; i <= 3; ++i)
        state->AllQuotes[static_cast<std::size_t>(i)] =
            record(formatDate(addDays(Date{std::chrono::year{2002} / 1 / 2}, 3 - i)), 10.0 * i);
    state->TotalQuotes = 3;
    state->NumQuotes = 3;
    state->Quotes = state->AllQuotes;
    editor.Load();
    editor.FillSpread();
    // Filling the grid keeps the loaded order; the sort comes with the save.
    EXPECT_EQ(grid.text(1, 1), "01/04/02");
    grid.setText(1, 5, "99");
    dialogs.queueInput("other.txt");
    ShowMessages(editor.SaveAs(questions));
    // texts() leaves out the question for the name, so an empty list means that no message was
    // shown.
    EXPECT_TRUE(dialogs.texts().empty());
    EXPECT_EQ(state->QuoteFileName, "other.txt");
    EXPECT_EQ(state->AllQuotes[1].Date, "01/04/02");
    EXPECT_EQ(state->AllQuotes[1].Close, 10);
    EXPECT_EQ(state->Quotes[1].Close, 10);
    EXPECT_EQ(state->TotalQuotes, 3);
    EXPECT_EQ(state->NumQuotes, 3);
    // The editor's own table follows the sorted grid.
    EXPECT_EQ(editor.EditQuotes[1].Date, "01/02/02");
    // The 99 was typed in row 1, beside 01/04/02, the latest date, so the sort has carried it to
    // row 3.
    EXPECT_EQ(editor.EditQuotes[3].Close, 99);
}

TEST(GridSort, DatesAsDatesNumbersAsNumbersEmptyFirstStable)
{
    VectorGrid grid(3, {{"01/02/02", "10", "a"},
                        {"12/31/01", "9", "b"},
                        {"", "-1", "c"},
                        {"01/02/02", "1e1", "d"},
                        {"2/1/2002", "x", "e"}});
    // A block is given as first row, first column, last row, last column. The kind set here
    // decides how the sort compares the column: as dates or as numbers instead of text.
    grid.setCellKind({1, 1, 5, 1}, CellKind::DateValue);
    grid.setCellKind({1, 2, 5, 2}, CellKind::Float);
    grid.setBackColor({2, 1, 2, 3}, AlternateRowColor);

    // The arguments are the first row, the last row and the key column. Rows a and d have the same
    // date and keep their order.
    grid.sortRows(1, 5, 1);
    EXPECT_EQ(grid.column(3), (std::vector<std::string>{"c", "b", "a", "d", "e"}));
    // Colours stay with their places.
    EXPECT_EQ(grid.backColor(2, 1), AlternateRowColor);
    EXPECT_EQ(grid.backColor(3, 1), std::nullopt);

    grid.sortRows(1, 5, 2);
    // Text that is no number sorts before all numbers, even -1. 10 and 1e1 are equal, so a stays
    // before d as the first sort left them.
    EXPECT_EQ(grid.column(2), (std::vector<std::string>{"x", "-1", "9", "10", "1e1"}));
    EXPECT_EQ(grid.column(3), (std::vector<std::string>{"e", "c", "b", "a", "d"}));
}

TEST(GridSort, OnlyTheBlockMoves)
{
    VectorGrid grid(1, {{"4"}, {"3"}, {"2"}, {"1"}});
    grid.setCellKind({1, 1, 4, 1}, CellKind::Float);
    // Both limits are included: rows 2 and 3 change places, while 4 and 1 stay at the ends
    // although they are out of order.
    grid.sortRows(2, 3, 1);
    EXPECT_EQ(grid.column(1), (std::vector<std::string>{"4", "2", "3", "1"}));
}

TEST(EditHelp, TheHelpMessage)
{
    // Has to exist before ShowMessages runs, so that it can record the box.
    ScriptedDialogs dialogs;
    auto state = std::make_unique<ProgramState>();
    VectorGrid grid;
    QuoteEditor editor(*state, grid);
    ShowMessages(editor.Help());
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX - Edit Help");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
    EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::OK);
    // The whole text is compared, so the blanks before a line end and the empty lines at both ends
    // count too.
    EXPECT_EQ(dialogs.boxes()[0].text,
              "\r\n\r\n\r\nONX uses industry standard text files to load and save the   \r\n"
              "daily quotes raw data. The required format is:\r\n\r\n"
              "    Date, Open, High, Low, Close, Volume, Open Interest [Return]\r\n\r\n"
              "Date format is mm/dd/yy\r\n\r\n"
              "Dates must be entered in ascending order\r\n\r\n"
              "Individual data fields must be separated by a comma\r\n\r\n"
              "Each record (one day) must be followed by pressing the Return key\r\n\r\n"
              "The optional Volume and Open Interest fields must be represented by a zero"
              "\r\n\r\n\r\n\r\n");
}
