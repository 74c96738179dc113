// Where the keyboard focus of an items grid goes, on hand-made grid cells.
#include "area/ItemFocus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using korv::GridCell;
using korv::ItemFocusTarget;

GridCell Cell(int column, int row, int columnSpan = 1, int rowSpan = 1) {
    return GridCell{column, row, columnSpan, rowSpan};
}

// One key press and its result. A current of -1 means that no item has the focus, dx and dy give
// the direction, and toEnd goes to the first or last item instead of the neighbour.
struct Move {
    const char* name;
    int current;
    int dx;
    int dy;
    bool toEnd;
    int target;
};

TEST(ItemFocusTarget, MovesOnAGridWithAGroupBlock) {
    // Row 0: 0 1 2 3 | rows 1-2: group 4 over columns 0-1, then 5 6 / 7 8 | row 3: 9
    const std::vector<GridCell> cells = {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(3, 0), Cell(0, 1, 2, 2),
                                         Cell(2, 1), Cell(3, 1), Cell(2, 2), Cell(3, 2), Cell(0, 3)};
    // Moves up and down look at the next row beyond the item's own block and prefer items that
    // share a column with it. Item 4 covers rows 1 and 2, so down starts at row 3 and finds 9. Up
    // from it meets 0 and 1, and the lower index wins.
    const Move moves[] = {
        {"no focus: item 0 without moving", -1, 0, 1, false, 0},
        {"no focus, to end: still item 0", -1, 1, 0, true, 0},
        {"right", 1, 1, 0, false, 2},
        {"right at the end stays", 9, 1, 0, false, 9},
        {"left at the start stays", 0, -1, 0, false, 0},
        {"to the first", 6, -1, 0, true, 0},
        {"to the last", 2, 1, 0, true, 9},
        {"down into an overlapping column", 2, 0, 1, false, 5},
        {"down onto the group below", 1, 0, 1, false, 4},
        {"down from the group skips its own rows", 4, 0, 1, false, 9},
        {"up from the group: the lowest index among the overlapping", 4, 0, -1, false, 0},
        {"down to a row with only items further left: the nearest", 8, 0, 1, false, 9},
        {"up spans into the group's second row", 9, 0, -1, false, 4},
        {"down at the last row stays", 9, 0, 1, false, 9},
        {"up at the first row stays", 3, 0, -1, false, 3},
        {"up from row 2 next to the group", 7, 0, -1, false, 5},
    };
    for (const Move& m : moves) {
        // Adds the name of the move to a failure message, since the loop runs them all through the
        // same line.
        SCOPED_TRACE(m.name);
        EXPECT_EQ(ItemFocusTarget(cells, m.current, m.dx, m.dy, m.toEnd), m.target);
    }
}

TEST(ItemFocusTarget, NearestOfSeveralAndTiesKeepTheLowerIndex) {
    // Row 0: items at columns 3 and 5; row 1: items at columns 1, 4 and 6.
    const std::vector<GridCell> cells = {Cell(3, 0), Cell(5, 0), Cell(1, 1), Cell(4, 1), Cell(6, 1)};
    EXPECT_EQ(ItemFocusTarget(cells, 0, 0, 1, false), 3) << "gap 1 on the right beats gap 2 on the left";
    EXPECT_EQ(ItemFocusTarget(cells, 1, 0, 1, false), 3) << "gap 1 on either side: the lower index";
    // Upwards from column 1 the gaps are 2 to column 3 and 4 to column 5, so item 0 is nearer.
    EXPECT_EQ(ItemFocusTarget(cells, 2, 0, -1, false), 0);
    // An empty grid has nothing to focus and gives -1, not item 0.
    EXPECT_EQ(ItemFocusTarget({}, -1, 1, 0, false), -1);
}

}  // namespace
