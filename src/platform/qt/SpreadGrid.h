#pragma once
// The spreadsheet grid on Qt's item views: a QTableWidget whose header row (row 0) holds the
// column headers and whose row-number column (column 0) numbers the data rows from 1.
//
// Cells are edited in place. A date cell takes any text (the program checks dates when it
// saves); a floating-point cell takes only a number under the strict rule of strictNumber
// (optional sign, digits with one decimal point, optional exponent, blanks around): its editor
// refuses other keystrokes, and an edit that does not end as a number is not taken, so the
// cell keeps its text. A program can still write any text; whoever reads the cell checks it.
#include <QTableWidget>
#include <optional>
#include <string>

#include "platform/GridCells.h"

class SpreadGrid final : public QTableWidget, public GridCells {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget* parent = nullptr);

    int maxRows() const override;
    void setMaxRows(int rows) override;
    int maxCols() const override;
    void setMaxCols(int columns) override;

    std::string text(int row, int column) const override;
    void setText(int row, int column, const std::string& text) override;

    void setCellKind(const CellBlock& block, CellKind kind) override;
    CellKind cellKind(int row, int column) const override;

    void setBackColor(const CellBlock& block, std::optional<Rgb> color) override;
    std::optional<Rgb> backColor(int row, int column) const override;

    int activeRow() const override;
    int activeCol() const override;
    // Makes the cell current, scrolls it into view and gives the grid the keyboard focus.
    void setActiveCell(int row, int column) override;

    // The width of a data column (1..maxCols) or of the row-number column (0), in twips.
    void setColWidthTwips(int column, double twips);
    double colWidthTwips(int column) const;

    // Ends an edit in progress as leaving the cell would: its text goes into the cell when the
    // cell's kind takes it. Commands run this first, so that what is being typed is not lost.
    void commitPendingEdit();
    // True while a cell is being edited.
    bool isEditing() const;

private:
    QTableWidgetItem* cellItem(int row, int column);
    const QTableWidgetItem* cellItem(int row, int column) const;
    bool inside(int row, int column) const;
    template <class Action> void forBlock(const CellBlock& block, Action action);
};
