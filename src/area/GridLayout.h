// Cell metrics and the placement of items into grid cells. Pure: lengths at
// 96 dpi, scaled with the given DPI.
#pragma once

#include "area/AreaItem.h"

#include "fw/Win32.h"

#include <string>
#include <vector>

namespace korv {

struct CellMetrics {
    int cellWidth = 0;
    int cellHeight = 0;
    int iconSize = 0;
};

// "small", "large", anything else counts as "medium". In list view the cell is
// as wide as the body, at least 80 px.
CellMetrics CellMetricsFor(const std::wstring& iconSize, bool listView, int bodyWidth, UINT dpi);
int ColumnCount(int bodyWidth, int cellWidth);
int GroupColumnSpan(int columns, int cellWidth, UINT dpi);
int GroupRowSpan(int members, int cellHeight, UINT dpi);

struct GridCell {
    int column = 0;
    int row = 0;
    int columnSpan = 1;
    int rowSpan = 1;

    bool operator==(const GridCell&) const = default;
};

struct GridLayout {
    std::vector<GridCell> cells;  // one per item, in list order
    int columns = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int rowsUsed = 0;
    bool dirty = true;
};

// Each item goes to the first free position in reading order where its whole
// block fits; single items fill the gaps beside a group.
GridLayout LayoutGrid(const std::vector<AreaItem>& items, int columns, int cellWidth, int cellHeight, UINT dpi);

// The rectangle of a cell in the body scrolled by scrollRow rows.
RECT CellRect(const GridLayout& layout, const GridCell& cell, const RECT& body, int scrollRow);

// The first visible row kept within 0 .. rows - visible.
int ClampScrollRow(int scrollRow, int rows, int rowHeight, int bodyHeight);
// The scroll row that shows the block from row over rowSpan rows.
int ScrollRowToShow(int scrollRow, int row, int rowSpan, int rows, int cellHeight, int bodyHeight);

}  // namespace korv
