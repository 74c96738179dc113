// Where the keyboard focus of an items grid moves. Pure: works on the grid
// cells of the layout.
#pragma once

#include "area/GridLayout.h"

#include <vector>

namespace korv {

// The item that gets the focus for a move by dx columns or dy rows (one of
// them 0), or to the first (dx < 0) or last item with toEnd. current -1 (no
// focus) gives item 0 without moving; a vertical move without a cell in the
// next row keeps current. -1 only for an empty grid.
int ItemFocusTarget(const std::vector<GridCell>& cells, int current, int dx, int dy, bool toEnd);

}  // namespace korv
