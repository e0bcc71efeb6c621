/*
 * Keeps an editable table of daily quotes in step with a grid and saves it as comma-separated
 * text. Data moves both ways: FillSpread writes the array to the grid, and CopySpreadToArray reads
 * the grid back, which the row commands do before they shift records and refill. Saving validates
 * and sorts the grid first, then takes it into the array and writes the file from there. Rows,
 * columns and array positions count from 1, and EditNumQuotes marks the last record in use. Load
 * has to run before the first fill.
 */
#include "editor/QuoteEditor.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <exception>
#include <optional>

#include "model/basQuotes.h"
#include "platform/Conversions.h"
#include "platform/Dates.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"
#include "platform/Texts.h"

namespace {
// Indexed by grid column, so the unused entry 0 keeps "Date" at 1 and "Open Interest" at 7.
constexpr const char* ColumnHeaders[EditColumns + 1] = {"",    "Date",  "Open",   "High",
                                                        "Low", "Close", "Volume", "Open Interest"};
// Volume and open interest are whole numbers in the grid and in the saved file.
constexpr const char* WholeNumberFormat = "#######0";
constexpr const char* CRLF = "\r\n";

// Meant for columns 2 to 7. Column 1 would fall into the default and return the open interest, so
// callers deal with the date before they come here.
double valueOf(const QuoteRecord& quote, int column)
{
    switch (column) {
    case 2:
        return quote.Open;
    case 3:
        return quote.High;
    case 4:
        return quote.Low;
    case 5:
        return quote.Close;
    case 6:
        return quote.Volume;
    default:
        return quote.OpenInterest;
    }
}

// The counterpart of valueOf. Both must map a column to the same field, or a value shown in one
// column would be stored in another when the grid is read back.
void setValue(QuoteRecord& quote, int column, double value)
{
    switch (column) {
    case 2:
        quote.Open = value;
        break;
    case 3:
        quote.High = value;
        break;
    case 4:
        quote.Low = value;
        break;
    case 5:
        quote.Close = value;
        break;
    case 6:
        quote.Volume = value;
        break;
    default:
        quote.OpenInterest = value;
        break;
    }
}

// The number in a value cell. Text that is not a number is never read as 0: it fails.
double cellNumber(const std::string& text)
{
    const std::optional<double> value = strictNumber(text);
    if (!value)
        throw RuntimeError("Type mismatch");
    return *value;
}

// The message names just the row; making the cell active is what shows the user which column was
// refused.
Reported<bool> invalidDataEntry(GridCells& grid, int row, int column)
{
    Reported<bool> refused{false, Message{"Invalid data entry on row " + std::to_string(row),
                                          Buttons::OK, Icon::Warning, "Edit - Invalid Data Entry"}};
    SetActiveCell(grid, row, column);
    return refused;
}

Messages maximumReached()
{
    return Message{"Maximum number of daily quotes (" + std::to_string(MaxQuotes) +
                       ") has been reached.",
                   Buttons::OK, Icon::Warning, "Edit"};
}
} // namespace

void SetActiveCell(GridCells& grid, int row, int column)
{
    grid.setActiveCell(row, column);
}

void ShadeAlternateRows(GridCells& grid)
{
    for (int row = 2; row <= grid.maxRows(); row += 2)
        grid.setBackColor({row, 1, row, EditColumns}, AlternateRowColor);
}

std::string editCellText(const QuoteRecord& quote, int column, const std::string& currencyFormat)
{
    if (column == 1) {
        const std::optional<Date> date = parseDate(quote.Date);
        return date ? formatDate(*date) : quote.Date;
    }
    // Columns 2 to 5 are the prices. The whole-number format has no thousands separator, so a
    // volume of 12500 gives "12500" and adds no comma to a line whose fields are divided by
    // commas.
    return formatNumber(valueOf(quote, column), column <= 5 ? currencyFormat : WholeNumberFormat);
}

// Built from the same texts as the grid, so the file holds prices as the currency format rounds
// them, not the full stored values. The date goes in before the loop, which puts a separator in
// front of each further field: seven fields, six separators.
std::string editFileLine(const QuoteRecord& quote, const std::string& currencyFormat)
{
    std::string line = editCellText(quote, 1, currencyFormat);
    for (int column = 2; column <= EditColumns; ++column) {
        line += ", ";
        line += editCellText(quote, column, currencyFormat);
    }
    return line;
}

bool isQuoteFileName(const std::string& name)
{
    return hasExtension(name, ".TXT");
}

std::string editHelpText()
{
    std::string text;
    // The first operand has to be a std::string, since two plain character pointers cannot be
    // added.
    text += std::string(CRLF) + CRLF + CRLF;
    text += "ONX uses industry standard text files to load and save the   ";
    text += CRLF;
    text += "daily quotes raw data. The required format is:";
    text += std::string(CRLF) + CRLF;
    text += "    Date, Open, High, Low, Close, Volume, Open Interest [Return]";
    text += std::string(CRLF) + CRLF;
    text += "Date format is mm/dd/yy";
    text += std::string(CRLF) + CRLF;
    text += "Dates must be entered in ascending order";
    text += std::string(CRLF) + CRLF;
    text += "Individual data fields must be separated by a comma";
    text += std::string(CRLF) + CRLF;
    text += "Each record (one day) must be followed by pressing the Return key";
    text += std::string(CRLF) + CRLF;
    text += "The optional Volume and Open Interest fields must be represented by a zero";
    text += std::string(CRLF) + CRLF;
    text += std::string(CRLF) + CRLF;
    return text;
}

// Holds references to both, so the state and the grid must outlive the editor.
QuoteEditor::QuoteEditor(ProgramState& state, GridCells& grid) : m_state(state), m_grid(grid) {}

std::string QuoteEditor::caption() const
{
    std::string text = "Ondara - Edit";
    if (!m_state.QuoteFileName.empty())
        text += " - [" + m_state.QuoteFileName + "]";
    return text;
}

void QuoteEditor::Load()
{
    // A negative total counts as 0 and one above MaxQuotes as MaxQuotes, which keeps the copy
    // below inside the arrays. The cell texts are not written here; that is left to FillSpread.
    EditNumQuotes = std::clamp(m_state.TotalQuotes, 0, MaxQuotes);
    std::copy_n(m_state.AllQuotes.begin() + 1, EditNumQuotes, EditQuotes.begin() + 1);
    m_grid.setMaxCols(EditColumns);
    m_grid.setMaxRows(EditNumQuotes);
    for (int column = 1; column <= EditColumns; ++column)
        m_grid.setText(0, column, ColumnHeaders[column]);
}

void QuoteEditor::FillSpread()
{
    const int rows = EditNumQuotes;
    if (m_grid.maxRows() != rows)
        m_grid.setMaxRows(rows);
    // With no rows, a range from row 1 to row 0 would end before it begins.
    if (rows > 0) {
        m_grid.setCellKind({1, 1, rows, 1}, CellKind::DateValue);
        m_grid.setCellKind({1, 2, rows, EditColumns}, CellKind::Float);
    }
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= EditColumns; ++column)
            m_grid.setText(row, column,
                           editCellText(EditQuotes[slot(row)], column, m_state.CurrencyFormat));
    ShadeAlternateRows(m_grid);
}

void QuoteEditor::CopySpreadToArray()
{
    const int rows = std::clamp(m_grid.maxRows(), 0, MaxQuotes);
    // All rows are read before any is stored, so that a failure leaves EditQuotes as it was.
    std::vector<QuoteRecord> taken(slot(rows));
    for (int row = 1; row <= rows; ++row) {
        // The temporary list counts from 0 and the grid from 1: grid row 1 goes to taken[0] and
        // from there to EditQuotes[1].
        QuoteRecord& quote = taken[slot(row - 1)];
        quote.Date = m_grid.text(row, 1);
        for (int column = 2; column <= EditColumns; ++column)
            setValue(quote, column, cellNumber(m_grid.text(row, column)));
    }
    std::copy(taken.begin(), taken.end(), EditQuotes.begin() + 1);
    EditNumQuotes = rows;
}

// Works in two passes: first each cell alone, then neighbouring dates. The cells come first so
// that the sort and the date comparison meet only texts accepted as dates.
Reported<bool> QuoteEditor::ValidateQuotes()
{
    const int rows = m_grid.maxRows();
    for (int row = 1; row <= rows; ++row) {
        if (!isDate(m_grid.text(row, 1)))
            return invalidDataEntry(m_grid, row, 1);
        // Prices must be numbers above zero. Volume and open interest may be zero, but they are
        // numbers too: the save reads every value cell as a number.
        for (int column = 2; column <= EditColumns; ++column) {
            const std::optional<double> value = strictNumber(m_grid.text(row, column));
            // Written as "not above zero" so that a value that cannot be compared, such as NaN, is
            // refused along with 0 and negative prices.
            if (!value || (column <= 5 && !(*value > 0)))
                return invalidDataEntry(m_grid, row, column);
        }
    }

    // Once sorted, equal dates stand next to each other, so comparing neighbours is enough to find
    // duplicates. Row numbers in the messages below refer to this new order.
    m_grid.sortRows(1, rows, 1);

    // Fetched once, so that all dates in the pass are read against the same year.
    const int thisYear = todaysYear();
    for (int row = 1; row < rows; ++row) {
        const std::optional<Date> day = parseDate(m_grid.text(row, 1), thisYear);
        const std::optional<Date> next = parseDate(m_grid.text(row + 1, 1), thisYear);
        // The same day twice gives 0 and is refused; 03/04/24 followed by 03/05/24 gives 1 and
        // passes. The earlier row of the pair is the one reported. A single row has no neighbour
        // and passes.
        if (!day || !next || daysBetween(*day, *next) < 1) {
            Reported<bool> refused{
                false, Message{"Invalid date entry on row " + std::to_string(row), Buttons::OK,
                               Icon::Warning, "Edit - Invalid Date Entry"}};
            SetActiveCell(m_grid, row, 1);
            return refused;
        }
    }
    return {true, {}};
}

std::string QuoteEditor::fileText() const
{
    std::string text;
    // An estimate of 64 characters a line that saves repeated growth; longer lines still fit, as
    // the string grows when needed.
    text.reserve(slot(EditNumQuotes) * 64);
    for (int i = 1; i <= EditNumQuotes; ++i) {
        text += editFileLine(EditQuotes[slot(i)], m_state.CurrencyFormat);
        text += CRLF;
    }
    return text;
}

// Does not validate; Save and SaveAs do that beforehand. Reading the grid lies inside the try
// block too, so a cell that is not a number is told as a message and no file is written.
Reported<bool> QuoteEditor::SaveEditData(const std::string& fileName)
{
    try {
        CopySpreadToArray();
        // Written beside the target and renamed over it only when complete: a failure leaves
        // the old file as it was.
        writeFileAtomically(m_state.DataPath + fileName, fileText());
    } catch (const std::exception& failure) {
        return {false, ErrorDescription(failure)};
    }
    return {true, {}};
}

std::vector<QuoteRecord> QuoteEditor::rows() const
{
    // The end lies one past the last record: with three quotes the result holds positions 1 to 3.
    return {EditQuotes.begin() + 1, EditQuotes.begin() + 1 + EditNumQuotes};
}

Messages QuoteEditor::InsertRow()
{
    const int row = m_grid.activeRow();
    // Without an active data row there is no place to insert at, so an empty grid is left alone;
    // AppendRow can start one.
    if (row < 1 || row > m_grid.maxRows())
        return {};
    if (m_grid.maxRows() >= MaxQuotes)
        return maximumReached();
    CopySpreadToArray();
    const int last = EditNumQuotes;
    m_grid.setMaxRows(last + 1);
    // Runs from the end backwards so that each record is moved before its place is overwritten.
    // With 3 rows and row 2 active, 3 goes to 4 and 2 to 3, and position 2 is then blanked. Going
    // forwards would copy record 2 over all those after it.
    for (int i = last; i >= row; --i)
        EditQuotes[slot(i + 1)] = EditQuotes[slot(i)];
    EditNumQuotes = last + 1;
    EditQuotes[slot(row)] = QuoteRecord{};
    FillSpread();
    return {};
}

Messages QuoteEditor::AppendRow()
{
    if (m_grid.maxRows() >= MaxQuotes)
        return maximumReached();
    CopySpreadToArray();
    ++EditNumQuotes;
    // The grid must have the new row before its first cell can become active.
    m_grid.setMaxRows(EditNumQuotes);
    EditQuotes[slot(EditNumQuotes)] = QuoteRecord{};
    SetActiveCell(m_grid, EditNumQuotes, 1);
    FillSpread();
    return {};
}

void QuoteEditor::DeleteRow(EditorQuestions& questions)
{
    // Taken before the question is asked, so the row deleted is the one the question names.
    const int row = m_grid.activeRow();
    if (row < 1 || row > m_grid.maxRows())
        return;
    if (!questions.confirmed(Message{"Delete row no. " + std::to_string(row) + "?", Buttons::YesNo,
                                     Icon::Question, "Delete Row"}))
        return;
    CopySpreadToArray();
    // Closes the gap from the front: deleting row 2 of 4 moves 3 to 2 and 4 to 3. Position 4 keeps
    // its old record, but filling, saving and rows() stop at EditNumQuotes.
    for (int i = row; i < EditNumQuotes; ++i)
        EditQuotes[slot(i)] = EditQuotes[slot(i + 1)];
    --EditNumQuotes;
    m_grid.setMaxRows(EditNumQuotes);
    FillSpread();
}

Messages QuoteEditor::Help()
{
    return Message{editHelpText(), Buttons::OK, Icon::Information, "ONX - Edit Help"};
}

// Validates before asking, so the user is not asked to confirm a save that would be refused.
// Validation sorts the grid, so the rows stay sorted even when the answer is No.
Messages QuoteEditor::Save(EditorQuestions& questions)
{
    Reported<bool> valid = ValidateQuotes();
    if (!valid.Value)
        return valid.Told;
    if (!questions.confirmed(AskBeforeReplacingLoadedFile(m_state, m_state.QuoteFileName)))
        return {};
    Reported<bool> saved = SaveEditData(m_state.QuoteFileName);
    if (saved.Value)
        NoteQuoteFileSaved(m_state, m_state.QuoteFileName);
    return saved.Told;
}

Messages QuoteEditor::SaveAs(EditorQuestions& questions)
{
    const std::string name(trimmedOf(questions.typed("Save " + m_state.QuoteFileName + " As...",
                                                     "Save As...", m_state.QuoteFileName)));
    // Covers a cancelled box as well as a name made up of blanks, since the text was trimmed.
    if (name.empty())
        return {};
    if (!isQuoteFileName(name))
        return Message{"Invalid data file name", Buttons::OK, Icon::Critical, "ONX"};
    Reported<bool> valid = ValidateQuotes();
    if (!valid.Value)
        return valid.Told;
    if (!questions.confirmed(AskBeforeReplacingLoadedFile(m_state, name)))
        return {};
    Reported<bool> saved = SaveEditData(name);
    // A failed save returns here with QuoteFileName unchanged, so a later Save still goes to the
    // earlier file.
    if (!saved.Value)
        return saved.Told;
    // Called while the state still holds the previous QuoteFileName; the new name replaces it on
    // the next line.
    NoteQuoteFileSaved(m_state, name);
    m_state.QuoteFileName = name;
    // Shows the quotes as the file now holds them, for example with prices in the currency format
    // instead of as typed.
    FillSpread();
    return {};
}
