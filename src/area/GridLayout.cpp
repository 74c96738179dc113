/*
 * Derives cell sizes from icon size and DPI, places items into a grid and turns cells and scroll
 * rows into rectangles. LayoutGrid moves one position forward through the cells in reading order
 * and marks what it hands out in an Occupancy, which later items are tested against. The resulting
 * cells count rows from the top of the content; scrolling enters only in CellRect.
 */
#include "area/GridLayout.h"

#include "fw/Dpi.h"

#include <algorithm>

namespace korv {

namespace {

int S(int px, UINT dpi) { return fw::ScaleForDpi(px, dpi); }

struct SizeRow {
    int gridHeight, gridWidth, gridIcon, listHeight, listIcon;
};
constexpr SizeRow kSmall{68, 64, 24, 22, 16};
constexpr SizeRow kMedium{76, 78, 32, 26, 20};
constexpr SizeRow kLarge{96, 100, 48, 32, 24};

const SizeRow& RowFor(const std::wstring& iconSize) {
    if (iconSize == L"small") return kSmall;
    if (iconSize == L"large") return kLarge;
    return kMedium;
}

// The cells taken so far, rows of `columns` cells growing as needed.
class Occupancy {
public:
    explicit Occupancy(int columns) : m_columns(columns) {}

    // The block must fit within the columns, or the index would run into the next row; LayoutGrid
    // checks that first.
    bool IsFree(int row, int column, int rowSpan, int columnSpan) const {
        for (int r = row; r < row + rowSpan; ++r) {
            if (static_cast<size_t>(r) >= m_rows) return true;  // rows beyond the grid are free
            for (int c = column; c < column + columnSpan; ++c)
                if (m_taken[static_cast<size_t>(r) * m_columns + c]) return false;
        }
        return true;
    }
    void Take(int row, int column, int rowSpan, int columnSpan) {
        const size_t needed = static_cast<size_t>(row + rowSpan);
        if (needed > m_rows) {
            // The column count is fixed, so growing at the end leaves the cells already marked in
            // place.
            m_taken.resize(needed * m_columns, false);
            m_rows = needed;
        }
        for (int r = row; r < row + rowSpan; ++r)
            for (int c = column; c < column + columnSpan; ++c)
                m_taken[static_cast<size_t>(r) * m_columns + c] = true;
    }

private:
    int m_columns;
    size_t m_rows = 0;
    std::vector<bool> m_taken;
};

}  // namespace

CellMetrics CellMetricsFor(const std::wstring& iconSize, bool listView, int bodyWidth, UINT dpi) {
    const SizeRow& row = RowFor(iconSize);
    if (listView) return CellMetrics{std::max(bodyWidth, S(80, dpi)), S(row.listHeight, dpi), S(row.listIcon, dpi)};
    return CellMetrics{S(row.gridWidth, dpi), S(row.gridHeight, dpi), S(row.gridIcon, dpi)};
}

// At least one column even in a body narrower than a cell.
int ColumnCount(int bodyWidth, int cellWidth) { return cellWidth > 0 ? std::max(1, bodyWidth / cellWidth) : 1; }

int GroupColumnSpan(int columns, int cellWidth, UINT dpi) {
    if (cellWidth <= 0) return 1;
    // Rounds up: at 96 dpi a 78 px cell gives (150 + 77) / 78 = 2 columns.
    const int wanted = (S(150, dpi) + cellWidth - 1) / cellWidth;
    return std::max(1, std::min(columns, wanted));
}

int GroupRowSpan(int members, int cellHeight, UINT dpi) {
    if (cellHeight <= 0) return 1;
    // The cell height and the - 1 make the division round up. At 96 dpi, 3 members and a 76 px
    // cell give 76 + 48 + 8 + 20 + 4 + 4 - 1 = 159, so 2 rows.
    const int content = cellHeight + members * S(16, dpi) + S(8, dpi) + S(20, dpi) + S(4, dpi) + S(4, dpi) - 1;
    return std::max(1, content / cellHeight);
}

GridLayout LayoutGrid(const std::vector<AreaItem>& items, int columns, int cellWidth, int cellHeight, UINT dpi) {
    GridLayout layout;
    layout.columns = std::max(1, columns);
    layout.cellWidth = cellWidth;
    layout.cellHeight = cellHeight;
    layout.dirty = false;
    layout.cells.reserve(items.size());
    const int c = layout.columns;
    Occupancy taken(c);
    // The position never moves back, which keeps the items in list order. With 3 columns, two
    // single items and then a group 2 wide, the group starts row 1 and the last cell of row 0
    // stays empty.
    int p = 0;
    for (const AreaItem& item : items) {
        GridCell cell;
        if (item.group) {
            cell.columnSpan = GroupColumnSpan(c, cellWidth, dpi);
            cell.rowSpan = GroupRowSpan(static_cast<int>(item.members.size()), cellHeight, dpi);
        }
        for (;;) {
            const int column = p % c;
            const int row = p / c;
            // GroupColumnSpan is capped at the column count, so a block fits at the latest at the
            // start of a row and the loop ends.
            if (column + cell.columnSpan > c) {
                p = (row + 1) * c;
                continue;
            }
            if (!taken.IsFree(row, column, cell.rowSpan, cell.columnSpan)) {
                ++p;
                continue;
            }
            cell.column = column;
            cell.row = row;
            taken.Take(row, column, cell.rowSpan, cell.columnSpan);
            ++p;
            break;
        }
        // A tall group can reach below items placed after it, hence the maximum.
        layout.rowsUsed = std::max(layout.rowsUsed, cell.row + cell.rowSpan);
        layout.cells.push_back(cell);
    }
    return layout;
}

RECT CellRect(const GridLayout& layout, const GridCell& cell, const RECT& body, int scrollRow) {
    RECT r;
    r.left = body.left + layout.cellWidth * cell.column;
    r.right = body.left + layout.cellWidth * (cell.column + cell.columnSpan);
    // Both edges are multiples of the cell width, so neighbouring cells meet without gap or
    // overlap.
    r.top = body.top + layout.cellHeight * (cell.row - scrollRow);
    r.bottom = r.top + layout.cellHeight * cell.rowSpan;
    return r;
}

int ClampScrollRow(int scrollRow, int rows, int rowHeight, int bodyHeight) {
    const int visible = std::max(1, rowHeight > 0 ? bodyHeight / rowHeight : 1);
    // The outer maximum comes last: 3 rows with 5 visible would give -2 and become 0.
    return std::max(0, std::min(scrollRow, rows - visible));
}

int ScrollRowToShow(int scrollRow, int row, int rowSpan, int rows, int cellHeight, int bodyHeight) {
    const int visible = std::max(1, cellHeight > 0 ? bodyHeight / cellHeight : 1);
    if (row < scrollRow) {
        scrollRow = row;
    } else if (scrollRow + visible < row + rowSpan) {
        // Scrolls just far enough: with 4 rows visible from row 0, a block at row 5 spanning 2
        // gives 5 + 2 - 4 = 3.
        scrollRow = row + rowSpan - visible;
    }
    return ClampScrollRow(scrollRow, rows, cellHeight, bodyHeight);
}

}  // namespace korv
