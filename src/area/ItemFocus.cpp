/*
 * Finds the next focused item: sideways moves step through the item order, vertical ones search
 * the cells by row and column.
 */
#include "area/ItemFocus.h"

#include <algorithm>

namespace korv {

namespace {

// Columns between the nearer edges of two cells, 0 when they overlap.
int HorizontalGap(const GridCell& from, const GridCell& to) {
    const int fromLast = from.column + from.columnSpan - 1;
    const int toLast = to.column + to.columnSpan - 1;
    // A cell at column 3 seen from one covering columns 0 and 1 has gap 2; direct neighbours have
    // gap 1.
    if (to.column > fromLast) return to.column - fromLast;
    if (toLast < from.column) return from.column - toLast;
    return 0;
}

}  // namespace

int ItemFocusTarget(const std::vector<GridCell>& cells, int current, int dx, int dy, bool toEnd) {
    const int count = static_cast<int>(cells.size());
    if (count == 0) return -1;
    if (current < 0 || current >= count) return 0;
    if (toEnd) return dx < 0 ? 0 : count - 1;
    if (dx != 0) return std::clamp(current + dx, 0, count - 1);
    const GridCell& from = cells[static_cast<size_t>(current)];
    // Only the sign of dy counts: the probe is the row just past the cell's span, or just above
    // it.
    const int probe = dy > 0 ? from.row + from.rowSpan : from.row - 1;
    int target = current;
    int best = 0x100000;
    for (int i = 0; i < count; ++i) {
        const GridCell& c = cells[static_cast<size_t>(i)];
        if (c.row > probe || probe >= c.row + c.rowSpan) continue;
        const int gap = HorizontalGap(from, c);
        // Strictly less, so the lowest index wins a tie.
        if (gap < best) {
            best = gap;
            target = i;
        }
    }
    return target;
}

}  // namespace korv
