#include "platform/GridCells.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/Conversions.h"
#include "platform/Dates.h"

namespace {
// Orders two optional values: no value first, then by value; two texts without a value by
// their characters.
template <class Value>
bool valueLess(const std::optional<Value>& x, const std::optional<Value>& y, std::string_view a,
               std::string_view b)
{
    if (x && y)
        return *x < *y;
    if (x || y)
        return !x;
    return a < b;
}
} // namespace

bool cellLess(CellKind kind, std::string_view a, std::string_view b, int thisYear)
{
    switch (kind) {
    case CellKind::DateValue: {
        const auto days = [thisYear](std::string_view text) -> std::optional<long> {
            const std::optional<Date> date = parseDate(text, thisYear);
            if (!date)
                return std::nullopt;
            return static_cast<long>(std::chrono::sys_days(*date).time_since_epoch().count());
        };
        return valueLess(days(a), days(b), a, b);
    }
    case CellKind::Float:
        return valueLess(strictNumber(a), strictNumber(b), a, b);
    case CellKind::Text:
        break;
    }
    return a < b;
}

void GridCells::sortRows(int row1, int row2, int keyColumn)
{
    row1 = std::max(row1, 1);
    row2 = std::min(row2, maxRows());
    const int columns = maxCols();
    if (row2 <= row1 || keyColumn < 1 || keyColumn > columns)
        return;

    // Each row's texts of columns 1..columns in slots 0..columns-1.
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<std::size_t>(row2 - row1 + 1));
    for (int row = row1; row <= row2; ++row) {
        std::vector<std::string> cells;
        cells.reserve(static_cast<std::size_t>(columns));
        for (int column = 1; column <= columns; ++column)
            cells.push_back(text(row, column));
        rows.push_back(std::move(cells));
    }
    // One kind for the whole key column (that of its first cell), so that the order is the
    // same whichever pairs the sort compares.
    const CellKind kind = cellKind(row1, keyColumn);
    const std::size_t key = static_cast<std::size_t>(keyColumn - 1);
    const int thisYear = todaysYear();
    std::stable_sort(rows.begin(), rows.end(),
                     [kind, key, thisYear](const std::vector<std::string>& x,
                                           const std::vector<std::string>& y) {
                         return cellLess(kind, x[key], y[key], thisYear);
                     });
    for (int row = row1; row <= row2; ++row) {
        const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row - row1)];
        for (int column = 1; column <= columns; ++column)
            setText(row, column, cells[static_cast<std::size_t>(column - 1)]);
    }
}
