#pragma once
// The spreadsheet grid as the program uses it: data rows numbered from 1 below the header row 0,
// data columns numbered from 1 right of the row-number column 0. Cells hold text; a cell's kind
// says how its text is entered and how it orders when rows are sorted. The Qt grid (SpreadGrid)
// implements it, and tests implement it over a table of texts.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Surface.h"

// Text cells take any text. Date cells hold dates and sort as dates. Float cells hold numbers
// under the one strict rule of strictNumber: the grid's editor refuses other text, and a text
// that is not a number (put there by a program) sorts before every number.
enum class CellKind { Text, DateValue, Float };

// A block of cells from (row1, col1) to (row2, col2), both corners included.
struct CellBlock {
    int row1 = 1;
    int col1 = 1;
    int row2 = 1;
    int col2 = 1;
};

class GridCells {
public:
    virtual ~GridCells() = default;

    // Data rows; setting the count adds empty rows at the end or removes rows from the end.
    virtual int maxRows() const = 0;
    virtual void setMaxRows(int rows) = 0;
    // Data columns.
    virtual int maxCols() const = 0;
    virtual void setMaxCols(int columns) = 0;

    // Row 0 holds the column headers; column 0 the row numbers (read only: "1", "2", ...).
    // A cell outside the grid reads as "" and is not written.
    virtual std::string text(int row, int column) const = 0;
    virtual void setText(int row, int column, const std::string& text) = 0;

    // Data cells only; a cell never given a kind is a text cell.
    virtual void setCellKind(const CellBlock& block, CellKind kind) = 0;
    virtual CellKind cellKind(int row, int column) const = 0;

    // The background of data cells; nullopt is the grid's normal background.
    virtual void setBackColor(const CellBlock& block, std::optional<Rgb> color) = 0;
    virtual std::optional<Rgb> backColor(int row, int column) const = 0;

    // The active cell (the one with the focus frame and the keyboard caret); row and column 0
    // when there is none.
    virtual int activeRow() const = 0;
    virtual int activeCol() const = 0;
    virtual void setActiveCell(int row, int column) = 0;

    // Sorts rows row1..row2 ascending by the values of one column, moving the texts of every
    // data column of a row together; kinds and colours stay with their places. Equal values
    // keep their order. The default does it through text() and setText().
    virtual void sortRows(int row1, int row2, int keyColumn);
};

// The order of two cell texts of a kind: dates by the calendar, numbers by value, text by its
// characters. A text without a value of its kind (an empty date cell) comes before every value,
// and such texts order among themselves by their characters. Two-digit years are placed as in
// the year `thisYear` (one year for a whole sort, so that its order cannot change midway).
bool cellLess(CellKind kind, std::string_view a, std::string_view b, int thisYear);
