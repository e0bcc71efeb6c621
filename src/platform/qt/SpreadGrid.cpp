/*
 * Puts a grid of cells, addressed by row and column from 1, over QTableWidget, which counts from
 * 0; row 0 stands for the column headings and column 0 for the row numbers. A cell's text, kind
 * and background live in its table item, which is created on the first write and not by reads. The
 * kind set by setCellKind is read back by the delegate, which chooses the editor from it and
 * decides whether an edit may be stored. Code that needs a cell's text while the user is typing
 * has to call commitPendingEdit() first, since until then the text is only in the editor.
 */
#include "platform/qt/SpreadGrid.h"

#include <QAbstractItemDelegate>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>

#include "platform/Conversions.h"
#include "platform/qt/Twips.h"

namespace {
// The kind is stored in the item under a role of the program's own, apart from the text and the
// other data Qt keeps there.
constexpr int KindRole = Qt::UserRole + 1;

// A cell without an item, or whose kind was never set, gives an invalid variant and counts as
// Text. SpreadGrid::cellKind keeps the same default.
CellKind kindOf(const QModelIndex& index)
{
    const QVariant kind = index.data(KindRole);
    return kind.isValid() ? static_cast<CellKind>(kind.toInt()) : CellKind::Text;
}

// A floating-point cell's editor: keystrokes that cannot be part of a number are refused, and
// only a whole number is acceptable, so the edit cannot end on anything else.
class StrictNumberValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*position*/) const override
    {
        // Tested before the characters, so whatever strictNumber accepts is Acceptable. A lone "-"
        // that it refuses has only permitted characters and stays Intermediate, so that typing can
        // go on to "-5"; "5x" is Invalid at once.
        if (strictNumber(input.toStdString()))
            return Acceptable;
        static const QString numberCharacters = QStringLiteral("0123456789+-.eE \t");
        for (const QChar c : input)
            if (!numberCharacters.contains(c))
                return Invalid;
        return Intermediate;
    }
};

class SpreadDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                          const QModelIndex& index) const override
    {
        // Editor and validator are owned through their parents, so the validator goes when the
        // view deletes the editor.
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (kindOf(index) == CellKind::Float) {
            editor->setValidator(new StrictNumberValidator(editor));
            editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return editor;
    }

    // The validator acts on keystrokes, but an edit can also end by losing the focus with
    // Intermediate text such as "-" in the editor. Returning without setData then leaves the
    // cell's previous text in place.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (line == nullptr) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // The last guard: whatever way the edit ends, a number cell takes only a number.
        if (kindOf(index) == CellKind::Float && !strictNumber(line->text().toStdString()))
            return;
        model->setData(index, line->text(), Qt::EditRole);
    }
};
} // namespace

SpreadGrid::SpreadGrid(QWidget* parent) : QTableWidget(parent)
{
    // The classic grid's face and size. Where MS Sans Serif is missing, Arial (or its
    // metric-compatible face) keeps the texts as narrow as designed, so that "Open Interest"
    // fits its column.
    const QString family = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                               ? QStringLiteral("MS Sans Serif")
                               : QStringLiteral("Arial");
    QFont face(family);
    face.setStyleHint(QFont::SansSerif);
    face.setPointSizeF(8.25);
    setFont(face);
    horizontalHeader()->setFont(face);
    verticalHeader()->setFont(face);
    // The view does not take ownership of a delegate; the grid as parent deletes it.
    setItemDelegate(new SpreadDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSortingEnabled(false);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setHighlightSections(false);
    // Has to follow setFont, because the row height is taken from the metrics of the grid's
    // current font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

bool SpreadGrid::inside(int row, int column) const
{
    return row >= 1 && row <= rowCount() && column >= 1 && column <= columnCount();
}

// Returns null only outside the grid. An empty cell gets its item here, owned by the table from
// setItem on, so every write has something to write to.
QTableWidgetItem* SpreadGrid::cellItem(int row, int column)
{
    if (!inside(row, column))
        return nullptr;
    QTableWidgetItem* cell = item(row - 1, column - 1);
    if (cell == nullptr) {
        cell = new QTableWidgetItem();
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        setItem(row - 1, column - 1, cell);
    }
    return cell;
}

// Leaves empty cells without an item, so null means either outside the grid or not yet written.
const QTableWidgetItem* SpreadGrid::cellItem(int row, int column) const
{
    return inside(row, column) ? item(row - 1, column - 1) : nullptr;
}

// The block is cut to the grid: rows 0 to 5 on a grid of 3 rows visit rows 1 to 3. That keeps
// headings out and makes the dereference of cellItem sound. A block whose first row or column is
// past its last visits nothing.
template <class Action> void SpreadGrid::forBlock(const CellBlock& block, Action action)
{
    for (int row = std::max(block.row1, 1); row <= std::min(block.row2, rowCount()); ++row)
        for (int column = std::max(block.col1, 1); column <= std::min(block.col2, columnCount());
             ++column)
            action(*cellItem(row, column));
}

int SpreadGrid::maxRows() const
{
    return rowCount();
}

void SpreadGrid::setMaxRows(int rows)
{
    // A negative count becomes 0. Shrinking deletes the items of the rows cut off, with their
    // text, kind and colour.
    setRowCount(std::max(rows, 0));
}

int SpreadGrid::maxCols() const
{
    return columnCount();
}

void SpreadGrid::setMaxCols(int columns)
{
    setColumnCount(std::max(columns, 0));
}

std::string SpreadGrid::text(int row, int column) const
{
    if (row == 0 && column >= 1 && column <= columnCount()) {
        const QTableWidgetItem* header = horizontalHeaderItem(column - 1);
        return header != nullptr ? header->text().toStdString() : std::string();
    }
    // Row numbers are computed and not stored. The corner (0, 0) matches neither heading case and
    // gives an empty string.
    if (column == 0 && row >= 1 && row <= rowCount())
        return std::to_string(row);
    const QTableWidgetItem* cell = cellItem(row, column);
    return cell != nullptr ? cell->text().toStdString() : std::string();
}

void SpreadGrid::setText(int row, int column, const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (row == 0 && column >= 1 && column <= columnCount()) {
        QTableWidgetItem* header = horizontalHeaderItem(column - 1);
        if (header == nullptr)
            setHorizontalHeaderItem(column - 1, new QTableWidgetItem(value));
        else
            header->setText(value);
        return;
    }
    // Column 0 and positions outside the grid end here with a null cell, and the text is dropped.
    if (QTableWidgetItem* cell = cellItem(row, column))
        cell->setText(value);
}

// Changes how later edits are checked and how the text is aligned; text already in the cells is
// not checked against the new kind.
void SpreadGrid::setCellKind(const CellBlock& block, CellKind kind)
{
    const Qt::Alignment alignment = kind == CellKind::Float ? Qt::AlignRight | Qt::AlignVCenter
                                                            : Qt::AlignLeft | Qt::AlignVCenter;
    forBlock(block, [kind, alignment](QTableWidgetItem& cell) {
        cell.setData(KindRole, static_cast<int>(kind));
        cell.setTextAlignment(alignment);
    });
}

CellKind SpreadGrid::cellKind(int row, int column) const
{
    const QTableWidgetItem* cell = cellItem(row, column);
    if (cell == nullptr)
        return CellKind::Text;
    const QVariant kind = cell->data(KindRole);
    return kind.isValid() ? static_cast<CellKind>(kind.toInt()) : CellKind::Text;
}

void SpreadGrid::setBackColor(const CellBlock& block, std::optional<Rgb> color)
{
    forBlock(block, [color](QTableWidgetItem& cell) {
        if (color)
            cell.setBackground(QBrush(QColor(color->r, color->g, color->b)));
        else
            cell.setData(Qt::BackgroundRole, QVariant());
    });
}

std::optional<Rgb> SpreadGrid::backColor(int row, int column) const
{
    const QTableWidgetItem* cell = cellItem(row, column);
    if (cell == nullptr || !cell->data(Qt::BackgroundRole).isValid())
        return std::nullopt;
    const QColor color = cell->background().color();
    return Rgb{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
               static_cast<std::uint8_t>(color.blue())};
}

// Gives 0 when there is no current cell, which no real cell uses.
int SpreadGrid::activeRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int SpreadGrid::activeCol() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

void SpreadGrid::setActiveCell(int row, int column)
{
    if (!inside(row, column))
        return;
    setCurrentCell(row - 1, column - 1);
    scrollTo(model()->index(row - 1, column - 1));
    setFocus(Qt::OtherFocusReason);
}

void SpreadGrid::setColWidthTwips(int column, double twips)
{
    const int pixels = twipsToPixelsX(this, twips);
    // The fixed width keeps the table view from sizing this header to its row numbers.
    if (column == 0)
        verticalHeader()->setFixedWidth(pixels);
    else if (column >= 1 && column <= columnCount())
        setColumnWidth(column - 1, pixels);
}

// Widths are held in whole pixels, so the result can differ slightly from the twips that were set.
// An unknown column gives 0.
double SpreadGrid::colWidthTwips(int column) const
{
    if (column == 0)
        return pixelsToTwipsX(this, verticalHeader()->width());
    if (column >= 1 && column <= columnCount())
        return pixelsToTwipsX(this, columnWidth(column - 1));
    return 0;
}

bool SpreadGrid::isEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

void SpreadGrid::commitPendingEdit()
{
    if (!isEditing())
        return;
    // For a cell being edited, indexWidget returns its open editor.
    QWidget* editor = indexWidget(currentIndex());
    if (editor == nullptr)
        return;
    // Committing comes before closing, since closing alone would discard the typed text. The
    // commit runs through the delegate's setModelData, so an unfinished number is dropped and the
    // cell keeps its old value.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}
