#pragma once
// A grid for tests: the cells of GridCells held in a table of texts, kinds and colours, with the
// active cell as a pair of numbers. It takes any text into any cell, as a program can.
#include <optional>
#include <string>
#include <vector>

#include "platform/GridCells.h"

class VectorGrid final : public GridCells {
public:
    VectorGrid() = default;
    // A grid of `columns` data columns holding the given rows (each a list of column 1.. texts).
    VectorGrid(int columns, const std::vector<std::vector<std::string>>& rows);

    int maxRows() const override { return static_cast<int>(m_rows.size()); }
    void setMaxRows(int rows) override;
    int maxCols() const override { return m_columns; }
    void setMaxCols(int columns) override;

    std::string text(int row, int column) const override;
    void setText(int row, int column, const std::string& text) override;

    void setCellKind(const CellBlock& block, CellKind kind) override;
    CellKind cellKind(int row, int column) const override;

    void setBackColor(const CellBlock& block, std::optional<Rgb> color) override;
    std::optional<Rgb> backColor(int row, int column) const override;

    int activeRow() const override { return m_activeRow; }
    int activeCol() const override { return m_activeCol; }
    void setActiveCell(int row, int column) override;

    // Rows 1..maxRows as lists of their column 1.. texts.
    std::vector<std::vector<std::string>> rows() const;
    // One column's texts, rows 1..maxRows.
    std::vector<std::string> column(int column) const;

private:
    struct Cell {
        std::string text;
        CellKind kind = CellKind::Text;
        std::optional<Rgb> color;
    };
    bool inside(int row, int column) const;
    template <class Action> void forBlock(const CellBlock& block, Action action);

    int m_columns = 0;
    std::vector<std::string> m_headers;    // slots 1..m_columns
    std::vector<std::vector<Cell>> m_rows; // row r in slot r-1, column c in slot c-1
    int m_activeRow = 0;
    int m_activeCol = 0;
};
