/*
 * Keeps a grid's cells in memory, numbered from 1 as callers see them and stored from 0. Row 0
 * holds the column headers and column 0 shows row numbers, so neither is part of m_rows. Reads
 * outside the grid give an empty or default value and writes there are dropped, so callers need no
 * range checks. Resizing keeps the cells that still fit.
 */
#include "support/VectorGrid.h"

#include "model/basConst.h"

#include <algorithm>
#include <cstddef>

VectorGrid::VectorGrid(int columns, const std::vector<std::vector<std::string>>& rows)
{
    // Columns come first, so that setMaxRows creates rows of the right width. Texts beyond the
    // last column are dropped by setText.
    setMaxCols(columns);
    setMaxRows(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            setText(static_cast<int>(r + 1), static_cast<int>(c + 1), rows[r][c]);
}

void VectorGrid::setMaxRows(int rows)
{
    // Only added rows get the blank cells; a negative count is taken as 0.
    m_rows.resize(slot(std::max(rows, 0)), std::vector<Cell>(slot(m_columns)));
    // The active cell leaves rows that are gone, as a grid's does.
    if (m_activeRow > maxRows()) {
        // With row 5 active, shrinking to 3 rows makes row 3 active and keeps the column. With no
        // rows left both numbers become 0, meaning no active cell.
        m_activeRow = maxRows();
        if (m_activeRow == 0)
            m_activeCol = 0;
    }
}

void VectorGrid::setMaxCols(int columns)
{
    m_columns = std::max(columns, 0);
    // Headers are indexed by the column number itself, so one extra slot is needed and slot 0
    // stays unused.
    m_headers.resize(slot(m_columns) + 1);
    for (std::vector<Cell>& row : m_rows)
        row.resize(slot(m_columns));
}

bool VectorGrid::inside(int row, int column) const
{
    return row >= 1 && row <= maxRows() && column >= 1 && column <= m_columns;
}

std::string VectorGrid::text(int row, int column) const
{
    if (row == 0 && column >= 1 && column <= m_columns)
        return m_headers[slot(column)];
    // Row numbers are worked out on reading and never stored, which is why setText ignores column
    // 0. The corner (0, 0) reads as empty.
    if (column == 0 && row >= 1 && row <= maxRows())
        return std::to_string(row);
    if (!inside(row, column))
        return {};
    return m_rows[slot(row - 1)][slot(column - 1)].text;
}

void VectorGrid::setText(int row, int column, const std::string& text)
{
    if (row == 0 && column >= 1 && column <= m_columns)
        m_headers[slot(column)] = text;
    else if (inside(row, column))
        m_rows[slot(row - 1)][slot(column - 1)].text = text;
}

// Clips the block to the data cells before running the action on each. In a grid of 5 rows, a
// block of rows 0 to 99 touches rows 1 to 5, and a block whose end lies before its start touches
// nothing.
template <class Action> void VectorGrid::forBlock(const CellBlock& block, Action action)
{
    for (int row = std::max(block.row1, 1); row <= std::min(block.row2, maxRows()); ++row)
        for (int column = std::max(block.col1, 1); column <= std::min(block.col2, m_columns);
             ++column)
            action(m_rows[slot(row - 1)][slot(column - 1)]);
}

void VectorGrid::setCellKind(const CellBlock& block, CellKind kind)
{
    forBlock(block, [kind](Cell& cell) { cell.kind = kind; });
}

CellKind VectorGrid::cellKind(int row, int column) const
{
    return inside(row, column) ? m_rows[slot(row - 1)][slot(column - 1)].kind : CellKind::Text;
}

// An empty optional takes a cell's colour away again.
void VectorGrid::setBackColor(const CellBlock& block, std::optional<Rgb> color)
{
    forBlock(block, [color](Cell& cell) { cell.color = color; });
}

std::optional<Rgb> VectorGrid::backColor(int row, int column) const
{
    if (!inside(row, column))
        return std::nullopt;
    return m_rows[slot(row - 1)][slot(column - 1)].color;
}

void VectorGrid::setActiveCell(int row, int column)
{
    // A position outside the grid leaves the active cell where it was.
    if (!inside(row, column))
        return;
    m_activeRow = row;
    m_activeCol = column;
}

std::vector<std::vector<std::string>> VectorGrid::rows() const
{
    std::vector<std::vector<std::string>> result;
    for (int row = 1; row <= maxRows(); ++row) {
        std::vector<std::string> cells;
        for (int column = 1; column <= m_columns; ++column)
            cells.push_back(text(row, column));
        result.push_back(std::move(cells));
    }
    return result;
}

std::vector<std::string> VectorGrid::column(int column) const
{
    std::vector<std::string> result;
    for (int row = 1; row <= maxRows(); ++row)
        result.push_back(text(row, column));
    return result;
}
