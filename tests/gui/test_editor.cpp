// The quote editor window over its real grid: what it shows when it opens, the row commands and
// what they keep of what was typed, the shading, the number cells' refusal of other text, the
// window's own routines (validation, saving, printing) on the grid, its layout, and Exit.
// With ONDARA_SCREENSHOTS set to a folder, the editor over a shipped sample file is also saved
// there as editor.png.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "QtTestSupport.h"
#include "editor/frmEdit.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/qt/Printer.h"
#include "platform/qt/SpreadGrid.h"
#include "platform/qt/Twips.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
// Record i (1-based): consecutive days from 01/02/02, the close 100 + i.
QuoteRecord quote(int i)
{
    QuoteRecord q;
    // Record 2, for example, is 01/03/02 with open 101.50, high 103.25, low 100.25, close 102,
    // volume 1002 and open interest 5002. The fractions are exact in binary, so two-decimal text
    // shows them without rounding.
    q.Date = formatDate(addDays(Date{std::chrono::year{2002} / 1 / 2}, i - 1));
    q.Close = 100 + i;
    q.Open = q.Close - 0.5;
    q.High = q.Close + 1.25;
    q.Low = q.Close - 1.75;
    q.Volume = 1000 + i;
    q.OpenInterest = 5000 + i;
    return q;
}

std::string closeText(int i)
{
    // Matches what the grid shows for quote(i) under the format ####0.00. It relies on the closes
    // being whole numbers, so the decimals can be a fixed suffix.
    return std::to_string(100 + i) + ".00";
}

class EditorWindowTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the folder and the state already exist. DataPath
    // carries its trailing slash; the tests that replace it add one too.
    EditorWindowTest()
    {
        state->DataPath = folder.withSlash();
        state->CurrencyFormat = "####0.00";
    }

    // The loaded data set: `count` records under the name Corn01.txt (none: no file loaded).
    void load(int count)
    {
        // Records start at index 1, in step with the grid's row numbers. With a count of 0 the
        // loop writes nothing, and the zero counts below are what mark the set as empty.
        for (int i = 1; i <= count; ++i)
            state->AllQuotes[static_cast<std::size_t>(i)] = quote(i);
        state->Quotes = state->AllQuotes;
        state->TotalQuotes = count;
        state->NumQuotes = count;
        // An empty name stands for "no file loaded"; the caption then has no bracketed part.
        state->QuoteFileName = count > 0 ? "Corn01.txt" : "";
    }

    // Opens the editor as the program shows it (without the modal loop).
    void open(int count)
    {
        // Reloading first undoes what an earlier pass of a test loop left in records 1 to count.
        // The new window is built before the assignment destroys the previous one, so a test may
        // call this repeatedly.
        load(count);
        window = std::make_unique<frmEdit>(*state);
        window->show();
        // Showing a window only queues part of its work; the pending events must run before a test
        // looks at contents or geometry.
        QApplication::processEvents();
    }

    // Valid only once a window exists, so after open() or after a test has set `window` itself.
    SpreadGrid& grid() const { return *window->spread(); }

    // Finds the action by object name, so renaming an action in the window breaks these tests.
    // Boxes raised by the command are answered while this call runs, so queue answers and inputs
    // beforehand. A failed assertion here leaves this helper, not the calling test.
    void trigger(const char* name)
    {
        auto* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    }

    // Collects one column from top to bottom, leaving out row 0, which holds the headers.
    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> texts;
        for (int row = 1; row <= grid().maxRows(); ++row)
            texts.push_back(grid().text(row, c));
        return texts;
    }

    // The expected close column for records first to last, both included: closes(1, 3) gives
    // 101.00, 102.00, 103.00.
    std::vector<std::string> closes(int first, int last) const
    {
        std::vector<std::string> texts;
        for (int i = first; i <= last; ++i)
            texts.push_back(closeText(i));
        return texts;
    }

    // Opens the cell's editor and types into it, key by key, as the user would.
    QLineEdit* typeInto(int row, int c, const QString& keys)
    {
        grid().setActiveCell(row, c);
        // The grid's own calls count from 1 with headers at 0, the Qt model from 0: row 7, column
        // 5 is index (6, 4).
        const QModelIndex index = grid().model()->index(row - 1, c - 1);
        grid().edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid().indexWidget(index));
        EXPECT_NE(editor, nullptr);
        if (editor == nullptr)
            return nullptr;
        // With the old text selected, the first accepted key replaces it. If `keys` is empty the
        // old text stays, which is why a test of an empty cell has to clear the editor itself.
        editor->selectAll();
        for (const QChar key : keys) {
            // Key code 0 with a text makes the line edit treat the event as typed input, so each
            // character passes the validator just as a real key press would.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(editor, &press);
        }
        return editor;
    }

    void pressEnter(QLineEdit* editor)
    {
        // The event goes to the editor, where the view's delegate sees it. Qt's delegate may
        // commit through a queued call, so the result can be checked only after the events are
        // processed. Don't use the editor pointer after a successful commit.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
    }

    // The colour belongs to the row's position, not to its record: after an insert at row 1, the
    // record from row 1 sits in row 2 and must turn yellow. Odd rows must have no colour set,
    // which differs from being set to white.
    void expectShadingOnEvenRows()
    {
        for (int row = 1; row <= grid().maxRows(); ++row)
            for (int c = 1; c <= 7; ++c) {
                SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(c));
                if (row % 2 == 0)
                    EXPECT_EQ(grid().backColor(row, c), (Rgb{255, 255, 128}));
                else
                    EXPECT_EQ(grid().backColor(row, c), std::nullopt);
            }
    }

    // Members are destroyed in reverse order, so the window goes first, while the state it was
    // given, the folder and the scripted dialogs still exist. Keep `window` last.
    ScriptedDialogs dialogs;
    TempDir folder;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<frmEdit> window;
};
} // namespace

TEST_F(EditorWindowTest, OpensWithACopyOfTheLoadedQuotes)
{
    open(3);
    EXPECT_EQ(window->windowTitle().toStdString(), "Ondara - Edit - [Corn01.txt]");
    EXPECT_EQ(grid().objectName(), "Spread");
    EXPECT_EQ(grid().maxRows(), 3);
    EXPECT_EQ(grid().maxCols(), 7);
    // The editor's own row count, separate from the state's NumQuotes; the row commands must keep
    // it equal to the grid's row count.
    EXPECT_EQ(window->editor().EditNumQuotes, 3);
    const std::vector<std::string> headers = {"Date",  "Open",   "High",         "Low",
                                              "Close", "Volume", "Open Interest"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(grid().text(0, c), headers[static_cast<std::size_t>(c - 1)]);
    EXPECT_EQ(grid().text(2, 0), "2");
    // Record 2 as text: prices take the two decimals of CurrencyFormat, while volume and open
    // interest are shown as whole numbers.
    const std::vector<std::string> row2 = {"01/03/02", "101.50", "103.25", "100.25",
                                           "102.00",   "1002",   "5002"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(grid().text(2, c), row2[static_cast<std::size_t>(c - 1)]);
    EXPECT_EQ(grid().cellKind(1, 1), CellKind::DateValue);
    for (int c = 2; c <= 7; ++c)
        EXPECT_EQ(grid().cellKind(3, c), CellKind::Float);
    expectShadingOnEvenRows();
    EXPECT_EQ(grid().activeRow(), 1);
    EXPECT_EQ(grid().activeCol(), 1);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(EditorWindowTest, WithoutAQuoteFileTheCaptionHasNoNameAndTheGridNoRows)
{
    open(0);
    EXPECT_EQ(window->windowTitle().toStdString(), "Ondara - Edit");
    EXPECT_EQ(grid().maxRows(), 0);
}

TEST_F(EditorWindowTest, MenusAsDesigned)
{
    open(1);
    const auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> top;
    // Pairs the visible text with the object name, because trigger() and the menu lookups depend
    // on the latter.
    for (const QAction* action : bar->actions())
        top.push_back(action->text().toStdString() + "=" + action->objectName().toStdString());
    EXPECT_EQ(top,
              (std::vector<std::string>{"&File=mnuFile", "&Edit=mnuEdit", "&Help=mnuEditHelp"}));
    const auto entries = [this](const char* menu) {
        std::vector<std::string> texts;
        for (const QAction* action : window->findChild<QMenu*>(menu)->actions()) {
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
            // The commands carry no shortcut keys; the ampersands in the texts give menu mnemonics
            // only.
            EXPECT_TRUE(action->shortcut().isEmpty());
        }
        return texts;
    };
    EXPECT_EQ(entries("mnuFile"),
              (std::vector<std::string>{"&Save", "Save &As...", "-", "&Print", "-", "E&xit"}));
    EXPECT_EQ(entries("mnuEdit"),
              (std::vector<std::string>{"&Insert Row", "&Append Row", "-", "&Delete Row"}));
}

TEST_F(EditorWindowTest, FiveHundredRowsRefuseInsertAndAppend)
{
    open(MaxQuotes);
    // Insert does nothing without an active cell, so one is set to make sure that the limit is
    // what stops it.
    grid().setActiveCell(10, 2);
    for (const char* command : {"mnuEditInsert", "mnuEditAppend"}) {
        SCOPED_TRACE(command);
        // Cleared per command, so the count of one box below belongs to the command just run.
        dialogs.clear();
        trigger(command);
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text,
                  "Maximum number of daily quotes (500) has been reached.");
        EXPECT_EQ(dialogs.boxes()[0].title, "Edit");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Warning);
        EXPECT_EQ(grid().maxRows(), 500);
        EXPECT_EQ(window->editor().EditNumQuotes, 500);
        // Rows 10 and 500 still hold their own closes, which shows that nothing was shifted before
        // the refusal.
        EXPECT_EQ(grid().text(10, 5), closeText(10));
        EXPECT_EQ(grid().text(500, 5), closeText(500));
    }
}

TEST_F(EditorWindowTest, InsertAtRowOnePushesEveryRowDown)
{
    open(3);
    grid().setActiveCell(1, 3);
    trigger("mnuEditInsert");
    EXPECT_TRUE(dialogs.boxes().empty());
    ASSERT_EQ(grid().maxRows(), 4);
    EXPECT_EQ(window->editor().EditNumQuotes, 4);
    // A new row has an empty date and zeros in the cell formats: two decimals for the four prices,
    // none for volume and open interest.
    const std::vector<std::string> empty = {"", "0.00", "0.00", "0.00", "0.00", "0", "0"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(grid().text(1, c), empty[static_cast<std::size_t>(c - 1)]);
    EXPECT_EQ(column(1), (std::vector<std::string>{"", "01/02/02", "01/03/02", "01/04/02"}));
    // Volume 1003 belongs to record 3, which moved from row 3 to row 4 along with its date.
    EXPECT_EQ(grid().text(4, 6), "1003");
    EXPECT_EQ(grid().activeRow(), 1);
}

// Append needs no active cell: it works from a grid with no rows, and the second append moves the
// active cell on to the date of row 2.
TEST_F(EditorWindowTest, AppendOnAnEmptyGridMakesItsDateCellActive)
{
    open(0);
    trigger("mnuEditAppend");
    ASSERT_EQ(grid().maxRows(), 1);
    EXPECT_EQ(column(1), std::vector<std::string>{""});
    EXPECT_EQ(grid().text(1, 2), "0.00");
    EXPECT_EQ(grid().text(1, 7), "0");
    EXPECT_EQ(grid().activeRow(), 1);
    EXPECT_EQ(grid().activeCol(), 1);
    trigger("mnuEditAppend");
    EXPECT_EQ(grid().maxRows(), 2);
    EXPECT_EQ(grid().activeRow(), 2);
    EXPECT_EQ(grid().activeCol(), 1);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(EditorWindowTest, DeleteAsksAndRemovesOnlyOnYes)
{
    struct Case {
        const char* name;
        int activeRow;
        Answer answer;
        std::vector<std::string> closes;
    };
    // Inside these initialisers closes(1, 3) is still the fixture's helper; the field of the same
    // name belongs to Case alone. Deleting row 2 of four leaves records 1, 3 and 4.
    const Case cases[] = {
        {"Yes on the last row removes it and moves nothing", 4, Answer::Yes, closes(1, 3)},
        {"No leaves the grid unchanged", 4, Answer::No, closes(1, 4)},
        {"Yes on row 2 moves the rows below it up",
         2,
         Answer::Yes,
         {closeText(1), closeText(3), closeText(4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(4);
        dialogs.clear();
        grid().setActiveCell(c.activeRow, 4);
        // The answer must be queued before the command, since the question is asked and answered
        // within trigger().
        dialogs.queueAnswer(c.answer);
        trigger("mnuEditDelete");
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_EQ(dialogs.boxes()[0].text, "Delete row no. " + std::to_string(c.activeRow) + "?");
        EXPECT_EQ(dialogs.boxes()[0].title, "Delete Row");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Question);
        EXPECT_EQ(dialogs.boxes()[0].buttons, Buttons::YesNo);
        EXPECT_EQ(column(5), c.closes);
        EXPECT_EQ(window->editor().EditNumQuotes, static_cast<int>(c.closes.size()));
        expectShadingOnEvenRows();
    }
}

TEST_F(EditorWindowTest, WithoutAnActiveCellInsertAndDeleteDoNothing)
{
    open(3);
    // An invalid index clears the current cell, which the grid reports as row 0. That is also the
    // header row's number, so the commands must check for it. Delete must not even ask its
    // question.
    grid().setCurrentIndex(QModelIndex());
    ASSERT_EQ(grid().activeRow(), 0);
    trigger("mnuEditInsert");
    trigger("mnuEditDelete");
    EXPECT_EQ(grid().maxRows(), 3);
    EXPECT_TRUE(dialogs.boxes().empty());
}

// Record 7, dated 01/08/02, gets a new close and then moves to row 8 in both cases. In the second
// case the typed text is still in the open editor when the command starts, so it has to be
// committed before the rows shift, or it would be lost or land in the new row.
TEST_F(EditorWindowTest, ATypedCloseIsKeptAcrossAnInsertAboveIt)
{
    struct Case {
        const char* name;
        bool committed;  // Enter pressed before the command
        int insertAtRow; // the active row when Insert runs
    };
    const Case cases[] = {
        {"typed, Enter pressed, then a row inserted at row 3", true, 3},
        {"still being typed when Insert is chosen in row 7 itself", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(10);
        QLineEdit* editor = typeInto(7, 5, QStringLiteral("333.5"));
        ASSERT_NE(editor, nullptr);
        if (c.committed) {
            pressEnter(editor);
            // Enter stores the text exactly as typed. The insert later rewrites the moved row from
            // its numeric value, which turns 333.5 into 333.50.
            EXPECT_EQ(grid().text(7, 5), "333.5");
            grid().setActiveCell(c.insertAtRow, 1);
        }
        trigger("mnuEditInsert");
        EXPECT_FALSE(grid().isEditing());
        EXPECT_EQ(grid().maxRows(), 11);
        EXPECT_EQ(grid().text(8, 5), "333.50");
        EXPECT_EQ(grid().text(8, 1), "01/08/02");
        EXPECT_EQ(grid().text(c.insertAtRow, 1), "");
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(EditorWindowTest, NumberCellsRefuseTextThatIsNotANumber)
{
    open(3);
    struct Case {
        const char* name;
        QString keys;
        std::string cellAfterEnter;
    };
    // The refused x simply leaves no trace, so 12x5 becomes 125. Accepted text keeps its exponent
    // or blanks, because Enter doesn't reformat it.
    const Case cases[] = {
        {"letters are refused key by key", QStringLiteral("12x5"), "125"},
        {"a number with an exponent is taken", QStringLiteral("1.5e2"), "1.5e2"},
        {"a signed number with blanks around is taken", QStringLiteral(" -2.25 "), " -2.25 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* editor = typeInto(2, 6, c.keys);
        ASSERT_NE(editor, nullptr);
        pressEnter(editor);
        EXPECT_FALSE(grid().isEditing());
        EXPECT_EQ(grid().text(2, 6), c.cellAfterEnter);
    }

    // An edit that is not a number when it ends is not taken: Enter keeps the editor open, and
    // leaving the cell keeps the old text.
    for (const QString& partial : {QStringLiteral("1e"), QStringLiteral("-"), QStringLiteral("")}) {
        SCOPED_TRACE(partial.toStdString());
        // Puts the old text back before each pass, so the final check shows that this pass kept
        // it.
        grid().setText(3, 2, "101.50");
        QLineEdit* editor = typeInto(3, 2, partial);
        ASSERT_NE(editor, nullptr);
        if (partial.isEmpty())
            editor->clear();
        pressEnter(editor);
        EXPECT_TRUE(grid().isEditing());
        // Stands for leaving the cell: the editor must close here, unlike on Enter, and drop its
        // text.
        grid().commitPendingEdit();
        EXPECT_FALSE(grid().isEditing());
        EXPECT_EQ(grid().text(3, 2), "101.50");
    }

    // A date cell takes any text; the save checks it.
    QLineEdit* editor = typeInto(1, 1, QStringLiteral("soon"));
    ASSERT_NE(editor, nullptr);
    pressEnter(editor);
    EXPECT_EQ(grid().text(1, 1), "soon");
}

// Rows go from 5 to 6, back to 5, up to 7 with two appends and down to 5 again. Each step flips
// the parity of some rows, so colours carried along with the records would show up as errors.
TEST_F(EditorWindowTest, ShadingStaysOnEvenRowsAfterInsertsAndDeletes)
{
    open(5);
    grid().setActiveCell(1, 1);
    trigger("mnuEditInsert");
    expectShadingOnEvenRows();
    grid().setActiveCell(2, 1);
    dialogs.queueAnswer(Answer::Yes);
    trigger("mnuEditDelete");
    expectShadingOnEvenRows();
    trigger("mnuEditAppend");
    trigger("mnuEditAppend");
    expectShadingOnEvenRows();
    grid().setActiveCell(7, 1);
    dialogs.queueAnswer(Answer::Yes);
    trigger("mnuEditDelete");
    // No cell is set before this second delete: after the last row goes, the active cell must have
    // moved to a row that still exists, or the command would do nothing and the count below would
    // be 6.
    dialogs.queueAnswer(Answer::Yes);
    trigger("mnuEditDelete");
    EXPECT_EQ(grid().maxRows(), 5);
    expectShadingOnEvenRows();

    // And the painted grid shows it: row 2's cells in light yellow, row 1's not.
    const QImage image = grid().viewport()->grab().toImage();
    const QRect row1 = grid().visualRect(grid().model()->index(0, 2));
    const QRect row2 = grid().visualRect(grid().model()->index(1, 2));
    EXPECT_EQ(QColor(image.pixel(row2.left() + 3, row2.center().y())), QColor(255, 255, 128));
    EXPECT_NE(QColor(image.pixel(row1.left() + 3, row1.center().y())), QColor(255, 255, 128));
}

TEST_F(EditorWindowTest, ValidationMovesTheRealGridsActiveCell)
{
    struct Case {
        const char* name;
        int row;
        int column;
        std::string text;
        std::string message;
        std::string title;
        int activeRow;
        int activeCol;
    };
    // Record 5 is dated 01/06/02, so giving row 6 that date makes a pair of equal dates; the
    // message and the active cell name the first row of the pair, not the one that was changed.
    const Case cases[] = {
        {"a zero close in row 3", 3, 5, "0", "Invalid data entry on row 3",
         "Edit - Invalid Data Entry", 3, 5},
        {"row 6 given the date of row 5", 6, 1, "01/06/02", "Invalid date entry on row 5",
         "Edit - Invalid Date Entry", 5, 1},
        {"an empty date in row 1", 1, 1, "", "Invalid data entry on row 1",
         "Edit - Invalid Data Entry", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(8);
        dialogs.clear();
        // Starts in the far corner, so the active cell can match the expected one only if
        // validation moved it.
        grid().setActiveCell(8, 7);
        grid().setText(c.row, c.column, c.text);
        trigger("mnuFileSave");
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(dialogs.boxes()[0].title, c.title);
        EXPECT_EQ(grid().activeRow(), c.activeRow);
        EXPECT_EQ(grid().activeCol(), c.activeCol);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Corn01.txt"));
    }
}

TEST_F(EditorWindowTest, SaveWritesTheGridInDateOrderAndLeavesTheLoadedQuotes)
{
    open(3);
    // The first row gets the latest date, so the save has to sort it to the end.
    grid().setText(1, 1, "01/09/02");
    QLineEdit* editor = typeInto(2, 5, QStringLiteral("7.125"));
    ASSERT_NE(editor, nullptr); // still being typed when Save is chosen
    trigger("mnuFileSave");
    EXPECT_TRUE(dialogs.boxes().empty());
    // 7.125 lies exactly halfway between two cents and is written as 7.13, so halves round up
    // here. The close is far below the low of 100.25, yet the save accepts it.
    EXPECT_EQ(folder.read("Corn01.txt"), "01/03/02, 101.50, 103.25, 100.25, 7.13, 1002, 5002\r\n"
                                         "01/04/02, 102.50, 104.25, 101.25, 103.00, 1003, 5003\r\n"
                                         "01/09/02, 100.50, 102.25, 99.25, 101.00, 1001, 5001\r\n");
    // The grid is refilled in the saved order, while the state's records keep their old order and
    // values until the file is read again.
    EXPECT_EQ(column(1), (std::vector<std::string>{"01/03/02", "01/04/02", "01/09/02"}));
    EXPECT_EQ(state->AllQuotes[1].Date, "01/02/02");
    EXPECT_EQ(state->AllQuotes[2].Close, 102);
    EXPECT_EQ(state->TotalQuotes, 3);
}

TEST_F(EditorWindowTest, SaveAsRenamesTheLoadedFileButNotTheEditorsCaption)
{
    open(2);
    // Surrounding blanks are trimmed from the name and its letter case is kept.
    dialogs.queueInput("  New.TXT ");
    trigger("mnuFileSaveAs");
    EXPECT_EQ(state->QuoteFileName, "New.TXT");
    EXPECT_EQ(window->windowTitle().toStdString(), "Ondara - Edit - [Corn01.txt]");
    EXPECT_EQ(folder.read("New.TXT"), "01/02/02, 100.50, 102.25, 99.25, 101.00, 1001, 5001\r\n"
                                      "01/03/02, 101.50, 103.25, 100.25, 102.00, 1002, 5002\r\n");
    EXPECT_EQ(grid().text(1, 5), "101.00");
}

// The editor opened over a file read from the data folder, as File Open leaves it.
TEST_F(EditorWindowTest, SavingOverTheFileReadAsksFirstWhenTheReadLostSomething)
{
    // Thirty lines with two decimals. Read under ####0 they lose their fractions, which is the
    // loss the question warns about.
    std::string cents;
    for (int i = 1; i <= 30; ++i)
        cents += quoteLine(quote(i), "####0.00") + "\r\n";
    const std::string question =
        "The quotes of Crude.txt were rounded to the number format ####0 when they were read. "
        "Saving writes the rounded values over the file. Save anyway?";
    struct Case {
        const char* name;
        const char* command;
        const char* answer; // Save As only
        bool asked;
        Answer reply;
        const char* writtenTo; // the file that gets the rounded values; nullptr: none
    };
    const Case cases[] = {
        {"Save answered No writes nothing", "mnuFileSave", nullptr, true, Answer::No, nullptr},
        {"Save answered Yes writes the rounded values", "mnuFileSave", nullptr, true, Answer::Yes,
         "Crude.txt"},
        {"Save As on the proposed name answered No writes nothing", "mnuFileSaveAs", "Crude.txt",
         true, Answer::No, nullptr},
        {"Save As on the proposed name answered Yes", "mnuFileSaveAs", "Crude.txt", true,
         Answer::Yes, "Crude.txt"},
        {"Save As under a new name asks nothing and leaves the file read", "mnuFileSaveAs",
         "Rounded.txt", false, Answer::Yes, "Rounded.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written afresh for each case, since a case answered Yes has replaced it with
        // rounded values.
        folder.write("Crude.txt", cents);
        state->CurrencyFormat = "####0";
        state->QuoteFileName = "Crude.txt";
        ASSERT_EQ(Shown(ReadQuoteFile(*state)), 30);
        // The window is built here rather than through open(), which would load made-up records
        // over the ones just read.
        window = std::make_unique<frmEdit>(*state);
        window->show();
        QApplication::processEvents();
        dialogs.clear();
        if (c.answer != nullptr)
            dialogs.queueInput(c.answer);
        // Queued only when a question is expected; the last case's reply goes unused.
        if (c.asked)
            dialogs.queueAnswer(c.reply);
        trigger(c.command);

        ASSERT_EQ(dialogs.texts(),
                  c.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
        if (c.asked) {
            // Takes the last box because Save As also records its name prompt in boxes(), ahead of
            // the question.
            EXPECT_EQ(dialogs.boxes().back().title, "Ondara");
            EXPECT_EQ(dialogs.boxes().back().icon, Icon::Warning);
            EXPECT_EQ(dialogs.boxes().back().buttons, Buttons::YesNo);
        }
        if (c.writtenTo != nullptr) {
            const std::string written = folder.read(c.writtenTo);
            // Record 1 rounded: open 100.50 becomes 101, high 102.25 becomes 102 and low 99.25
            // becomes 99.
            EXPECT_EQ(written.substr(0, written.find("\r\n")),
                      "01/02/02, 101, 102, 99, 101, 1001, 5001");
        }
        if (c.writtenTo == nullptr || std::string(c.writtenTo) != "Crude.txt") {
            EXPECT_EQ(folder.read("Crude.txt"), cents) << "the file read keeps its bytes";
        }
        if (c.reply == Answer::No) {
            EXPECT_EQ(state->QuoteFileName, "Crude.txt");
        }

        // Once the file holds the rounded values, saving over it again asks nothing.
        if (c.writtenTo != nullptr && std::string(c.writtenTo) == "Crude.txt") {
            dialogs.clear();
            trigger("mnuFileSave");
            EXPECT_TRUE(dialogs.boxes().empty());
        }
        // Closes this window before the next pass changes the state that it was given.
        window.reset();
    }
}

TEST_F(EditorWindowTest, AFailedSaveLeavesTheOldFileAndReportsNoSuccess)
{
    open(2);
    folder.write("Corn01.txt", "the old file\r\n");
    // Setting the text directly bypasses the cell's validator, so the save's own check has to
    // catch it.
    grid().setText(2, 6, "n/a"); // not through the cell's editor
    trigger("mnuFileSave");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Invalid data entry on row 2"});
    EXPECT_EQ(grid().activeRow(), 2);
    EXPECT_EQ(grid().activeCol(), 6);
    EXPECT_EQ(folder.read("Corn01.txt"), "the old file\r\n");

    // The data folder is gone: the description, no file, the name unchanged.
    grid().setText(2, 6, "0");
    state->DataPath = (folder.path() / "gone").string() + "/";
    dialogs.clear();
    dialogs.queueInput("Other.txt");
    trigger("mnuFileSaveAs");
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"Path not found"});
    // Box 0 is the name prompt, which texts() leaves out, so the error is box 1.
    EXPECT_EQ(dialogs.boxes()[1].title, "ONX");
    EXPECT_EQ(state->QuoteFileName, "Corn01.txt");
    // The save reports the missing folder and must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone"));
}

TEST_F(EditorWindowTest, RowCommandsStopOnACellThatIsNotANumber)
{
    open(3);
    // Insert reads the rows as numbers in order to move them, so this cell in row 2 stops an
    // insert at row 1. The checks below show that it stops before the grid changes: still three
    // rows, with the first date in place.
    grid().setText(2, 3, "high"); // not through the cell's editor
    grid().setActiveCell(1, 1);
    trigger("mnuEditInsert");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Type mismatch"});
    EXPECT_EQ(grid().maxRows(), 3);
    EXPECT_EQ(grid().text(2, 3), "high");
    EXPECT_EQ(grid().text(1, 1), "01/02/02");
}

TEST_F(EditorWindowTest, HelpShowsTheFormatMessage)
{
    open(1);
    trigger("mnuEditHelp");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "ONX - Edit Help");
    EXPECT_EQ(dialogs.boxes()[0].icon, Icon::Information);
    EXPECT_NE(dialogs.boxes()[0].text.find("Date format is mm/dd/yy\r\n\r\n"), std::string::npos);
}

TEST_F(EditorWindowTest, TheGridFollowsTheWindowButNotItsColumns)
{
    open(3);
    const auto* client = window->findChild<QWidget*>("frmEditClient");
    ASSERT_NE(client, nullptr);
    // Repeated after each resize. At the designed height the grid takes (6510 + 600) * 0.88 =
    // 6256.8 twips, starting 120 twips down. Columns stay at 9480 / 7.9 = 1200 twips whatever the
    // window's width. A tolerance of 15 twips is one pixel at 96 dpi.
    const auto check = [&] {
        const double width = pixelsToTwipsX(client, client->width());
        const double height = pixelsToTwipsY(client, client->height());
        EXPECT_EQ(grid().x(), 0);
        EXPECT_EQ(grid().y(), twipsToPixelsY(&grid(), 120));
        EXPECT_NEAR(grid().width(), twipsToPixelsX(&grid(), width), 1);
        EXPECT_NEAR(grid().height(), twipsToPixelsY(&grid(), (height + 600) * 0.88), 1);
        for (int c = 1; c <= 7; ++c)
            EXPECT_NEAR(grid().colWidthTwips(c), 9480 / 7.9, 15);
    };
    // As designed: an inner area of 9480 by 6510 twips.
    EXPECT_NEAR(pixelsToTwipsX(client, client->width()), 9480, 15);
    EXPECT_NEAR(pixelsToTwipsY(client, client->height()), 6510, 15);
    check();
    // An unsaved value, checked at the end: a resize must lay out the grid again without refilling
    // it from the records.
    grid().setText(2, 5, "55.5");
    window->resize(400, 300);
    QApplication::processEvents();
    check();
    window->resize(1000, 700);
    QApplication::processEvents();
    check();
    EXPECT_EQ(grid().text(2, 5), "55.5");
}

TEST_F(EditorWindowTest, ExitClosesTheModalWindowWithoutSaving)
{
    load(2);
    // Built without open(), because exec() shows the window itself and runs its modal loop.
    frmEdit dialog(*state);
    ModalDriver driver;
    // The step has to be registered before exec(), which doesn't return until the window closes;
    // the step's Exit command is what closes it.
    driver.then([](QWidget* modal) {
        auto* grid = modal->findChild<SpreadGrid*>("Spread");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->maxRows(), 2); // filled when shown
        // Leaves an unsaved change, to show that Exit neither asks about it nor writes it.
        grid->setText(1, 5, "1");
        modal->findChild<QAction*>("mnuFileExit")->trigger();
    });
    dialog.exec();
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Corn01.txt"));
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(EditorWindowTest, PrintListsTheGridAsItStands)
{
    const std::string pdf = (folder.path() / "listing.pdf").string();
    // Created before the first print command and kept to the end of the test, so both commands run
    // during its lifetime.
    const PdfPrinter printer(pdf);
    open(60);

    // A value that is not a number stops the listing before the printer starts.
    grid().setText(3, 4, "low");
    trigger("mnuFilePrint");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Type mismatch"});
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // No override cursor may remain, whether the listing stopped on an error, as here, or ran to
    // its end, as below.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    dialogs.clear();
    grid().setText(3, 4, "99"); // typed, not saved
    trigger("mnuFilePrint");
    EXPECT_TRUE(dialogs.boxes().empty());
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // "/Type /Page" also matches the start of "/Type /Pages", so those matches are subtracted to
    // leave the single pages. Sixty rows at 50 a page make two.
    EXPECT_EQ(content.count("/Type /Page") - content.count("/Type /Pages"), 2); // 50 + 10 rows
    // Printing first takes the grid's values into the editor's records: the low of row 3 was
    // 101.25 and is now 99, though no file was written.
    EXPECT_EQ(window->editor().EditQuotes[3].Low, 99);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Corn01.txt"));
}

TEST_F(EditorWindowTest, TheShippedCornSampleInTheEditor)
{
    // Works on a copy in the temporary folder, so the shipped sample can't be changed by the test.
    std::filesystem::copy_file(std::filesystem::path(ONDARA_SHIPPED_DATA) / "CornDec02.Txt",
                               folder.path() / "CornDec02.Txt");
    state->QuoteFileName = "CornDec02.Txt";
    const int count = Shown(ReadQuoteFile(*state));
    ASSERT_GT(count, 25);
    window = std::make_unique<frmEdit>(*state);
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->windowTitle().toStdString(), "Ondara - Edit - [CornDec02.Txt]");
    EXPECT_EQ(grid().maxRows(), count);
    EXPECT_EQ(grid().text(1, 1), state->AllQuotes[1].Date);
    // Every column's header and its widest text fit the column.
    const QFontMetrics metrics = grid().fontMetrics();
    for (int c = 1; c <= 7; ++c) {
        // The header is measured in the header's font and the cells in the grid's, as the two may
        // differ.
        int widest = grid().horizontalHeader()->fontMetrics().horizontalAdvance(
            QString::fromStdString(grid().text(0, c)));
        for (int row = 1; row <= count; ++row)
            widest = std::max(
                widest, metrics.horizontalAdvance(QString::fromStdString(grid().text(row, c))));
        // Six pixels are kept spare for the cell's margins. columnWidth() is Qt's call and counts
        // from 0, hence c - 1.
        EXPECT_LT(widest + 6, grid().columnWidth(c - 1)) << grid().text(0, c);
    }
    // An unset variable and an empty one both skip the picture.
    const QString screenshots = qEnvironmentVariable("ONDARA_SCREENSHOTS");
    if (!screenshots.isEmpty())
        window->grab().save(QDir(screenshots).filePath(QStringLiteral("editor.png")));
    EXPECT_TRUE(dialogs.boxes().empty());
}
