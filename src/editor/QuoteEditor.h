#pragma once
// The quote editor's work behind its window, over its grid: the editor's own copy of the quotes
// (EditQuotes, EditNumQuotes), filling the grid from it and taking the grid back into it, the
// row commands, the checks before saving and the file it saves. The loaded quotes are only read,
// when the editor opens; Save As is the one command that changes the program's state
// (QuoteFileName).
//
// The grid has one header row and seven data columns: Date (date cells), then Open, High, Low,
// Close, Volume and Open Interest (floating-point cells).
#include <array>
#include <string>
#include <vector>

#include "model/basConst.h"
#include "platform/GridCells.h"
#include "platform/Messages.h"

constexpr int EditColumns = 7;
// The background of rows 2, 4, 6, ...
constexpr Rgb AlternateRowColor{255, 255, 128};

// Makes the cell (row, column) the grid's active cell.
void SetActiveCell(GridCells& grid, int row, int column);
// Gives the seven data cells of every second row, from row 2 to the last row, the light yellow
// background; the other rows are left as they are.
void ShadeAlternateRows(GridCells& grid);

// The text shown in the grid for column 1..7 of a record: the date "mm/dd/yy" (a date text that
// is no date as it stands), prices through the currency format, volume and open interest as
// whole numbers.
std::string editCellText(const QuoteRecord& quote, int column, const std::string& currencyFormat);
// One line of the file the editor saves, without the line end: the date "mm/dd/yy", the four
// prices through the currency format and volume and open interest as whole numbers, joined by
// ", ".
std::string editFileLine(const QuoteRecord& quote, const std::string& currencyFormat);

// A name Save As takes: at least five characters, the last four ".TXT" in any letter case.
bool isQuoteFileName(const std::string& name);

// The text of the editor's Help message.
std::string editHelpText();

// The questions the editor's commands ask in their middle; the window asks them.
class EditorQuestions {
public:
    virtual ~EditorQuestions() = default;
    // Asks what must be asked (nothing, or one question with Yes and No): true when nothing was
    // asked or the answer is Yes.
    virtual bool confirmed(const Messages& question) = 0;
    // The text typed into an input box with that prompt, title and proposed text; "" when
    // cancelled.
    virtual std::string typed(const std::string& prompt, const std::string& title,
                              const std::string& proposed) = 0;
};

class QuoteEditor {
public:
    QuoteEditor(ProgramState& state, GridCells& grid);

    // The editor's own table of quotes, used from position 1; position 0 is never used.
    std::array<QuoteRecord, MaxQuotes + 1> EditQuotes{};
    // Always the grid's row count.
    int EditNumQuotes = 0;

    // "Ondara - Edit", followed by " - [", QuoteFileName and "]" when a quote file is loaded.
    std::string caption() const;

    // The load's part: EditQuotes becomes a copy of AllQuotes 1..TotalQuotes, the grid gets
    // seven columns, as many rows and the header texts.
    void Load();
    // The fill of the grid: date cells in column 1, floating-point cells in columns 2 to 7, the
    // texts of rows 1..EditNumQuotes from EditQuotes, and the shading of the even rows.
    void FillSpread();

    // Takes the grid's rows 1..row count into EditQuotes: the date cell's text unchanged, the six
    // values as numbers. Throws RuntimeError("Type mismatch") when a value cell holds text that
    // is not a number; EditQuotes is then unchanged.
    void CopySpreadToArray();

    // Checks every row (a date, four prices above zero, six numbers), sorts the rows by date and
    // checks that each date is at least a day after the one before. On the first failure it
    // tells why, makes the offending cell active and answers false (the rows stay sorted when the
    // sort was reached).
    Reported<bool> ValidateQuotes();
    // Takes the grid into EditQuotes and writes it to DataPath + fileName, replacing an existing
    // file only when the whole file was written. True when written; after a failure (its
    // description told) the old file is intact and the answer is false.
    Reported<bool> SaveEditData(const std::string& fileName);
    // The text SaveEditData writes: one line a record of EditQuotes 1..EditNumQuotes, each ended
    // by CR LF.
    std::string fileText() const;
    // EditQuotes 1..EditNumQuotes, in order.
    std::vector<QuoteRecord> rows() const;

    // The commands of the window's menus, each returning what it has to tell. The row commands
    // keep what was typed: the grid is taken into EditQuotes before a row is added, moved or
    // removed, and a value cell that is not a number stops the command before anything changed
    // (the failure travels to the caller). Delete Row asks before it deletes, Save before it
    // replaces the file the quotes came from, Save As for the name first.
    Messages InsertRow();
    Messages AppendRow();
    void DeleteRow(EditorQuestions& questions);
    Messages Help();
    Messages Save(EditorQuestions& questions);
    Messages SaveAs(EditorQuestions& questions);

private:
    ProgramState& m_state;
    GridCells& m_grid;
};
