/*
 * Checks the arithmetic behind an items grid: cell sizes by icon size, view and dpi, the placing
 * of single items and groups, and the row to scroll to. The larger tables are parameterised tests
 * whose structs keep the inputs beside the expected values. The table of placements takes its cell
 * size from CellMetricsFor and passes it to LayoutGrid, so a change to the medium cells can also
 * change the group spans expected there. The tests share no state and can run in any order.
 */
#include "area/GridLayout.h"

#include <gtest/gtest.h>

namespace {

using korv::GridCell;

struct MetricsCase {
    const wchar_t* size;
    bool list;
    UINT dpi;
    int cellWidth;
    int cellHeight;
    int icon;
};

class AreaCellMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(AreaCellMetrics, ByIconSizeViewAndDpi) {
    const MetricsCase& c = GetParam();
    // 300 is the width on offer. List rows take all of it, unscaled at 144 dpi, while icon cells
    // keep their own width.
    const korv::CellMetrics m = korv::CellMetricsFor(c.size, c.list, 300, c.dpi);
    EXPECT_EQ(m.cellWidth, c.cellWidth);
    EXPECT_EQ(m.cellHeight, c.cellHeight);
    EXPECT_EQ(m.iconSize, c.icon);
}

// An unknown size such as "huge" gets the medium values. 144 dpi is 1.5 times 96, so a medium cell
// of 78 by 76 becomes 117 by 114.
INSTANTIATE_TEST_SUITE_P(
    Area, AreaCellMetrics,
    ::testing::Values(MetricsCase{L"small", false, 96, 64, 68, 24}, MetricsCase{L"medium", false, 96, 78, 76, 32},
                      MetricsCase{L"large", false, 96, 100, 96, 48}, MetricsCase{L"huge", false, 96, 78, 76, 32},
                      MetricsCase{L"small", true, 96, 300, 22, 16}, MetricsCase{L"medium", true, 96, 300, 26, 20},
                      MetricsCase{L"large", true, 96, 300, 32, 24}, MetricsCase{L"small", false, 144, 96, 102, 36},
                      MetricsCase{L"medium", false, 144, 117, 114, 48}, MetricsCase{L"large", false, 144, 150, 144, 72},
                      MetricsCase{L"medium", true, 144, 300, 39, 30}, MetricsCase{L"large", true, 144, 300, 48, 36}));

// The minimum width scales with the dpi: 80 * 144 / 96 = 120.
TEST(AreaCellMetricsList, ARowIsAtLeast80Wide) {
    EXPECT_EQ(korv::CellMetricsFor(L"medium", true, 50, 96).cellWidth, 80);
    EXPECT_EQ(korv::CellMetricsFor(L"medium", true, 50, 144).cellWidth, 120);
}

// Makes one item per number: a negative one gives a single item, any other a group with that many
// default members. 0 is therefore an empty group and not a single item.
std::vector<korv::AreaItem> Items(const std::vector<int>& groupMembers) {
    std::vector<korv::AreaItem> items;
    for (const int members : groupMembers) {
        korv::AreaItem item;
        item.group = members >= 0;
        if (item.group) item.members.resize(static_cast<size_t>(members));
        items.push_back(item);
    }
    return items;
}

TEST(AreaLayoutItems, ABodyNarrowerThanOneCellStillHasOneColumn) {
    // 30 / 78 is 0 in whole numbers and is raised to 1, while 312 is exactly four cells.
    EXPECT_EQ(korv::ColumnCount(30, 78), 1);
    EXPECT_EQ(korv::ColumnCount(312, 78), 4);
    const korv::GridLayout layout = korv::LayoutGrid(Items({-1, -1, -1}), 1, 78, 76, 96);
    EXPECT_EQ(layout.rowsUsed, 3);
    EXPECT_EQ(layout.cells[2], (GridCell{0, 2, 1, 1}));
}

struct LayoutCase {
    const char* name;
    std::vector<int> items;  // -1 a single item, else a group with that many members
    int columns;
    UINT dpi;
    std::vector<GridCell> cells;
    // Counts the rows that groups reach into. With one column, a group of two rows and a single
    // item give 3.
    int rows;
};

class AreaLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AreaLayoutTable, PlacesEveryItemAtTheFirstFreeBlockInReadingOrder) {
    const LayoutCase& c = GetParam();
    const korv::CellMetrics m = korv::CellMetricsFor(L"medium", false, 0, c.dpi);
    const korv::GridLayout layout = korv::LayoutGrid(Items(c.items), c.columns, m.cellWidth, m.cellHeight, c.dpi);
    // Stops the test on a mismatch, as the loop below indexes both lists by the expected size.
    ASSERT_EQ(layout.cells.size(), c.cells.size());
    for (size_t i = 0; i < c.cells.size(); ++i) {
        const GridCell& got = layout.cells[i];
        EXPECT_EQ(got, c.cells[i]) << "item " << i << ": " << got.column << "," << got.row << " span " << got.columnSpan
                                   << "x" << got.rowSpan;
    }
    EXPECT_EQ(layout.rowsUsed, c.rows);
}

// A group needs a free block for its whole span. In the row with three singles only column 3 is
// left, too narrow for a span of 2, so the group starts in row 1.
INSTANTIATE_TEST_SUITE_P(
    Area, AreaLayoutTable,
    ::testing::Values(LayoutCase{"Empty", {}, 4, 96, {}, 0},
                      LayoutCase{"SinglesWrap",
                                 {-1, -1, -1, -1, -1},
                                 4,
                                 96,
                                 {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {0, 1, 1, 1}},
                                 2},
                      // 5 members: ceil(150 / 78) = 2 columns, (76 + 80 + 36 - 1) / 76 = 2 rows; singles fill the gaps.
                      LayoutCase{"GroupWithSinglesBeside",
                                 {-1, 5, -1, -1, -1},
                                 4,
                                 96,
                                 {{0, 0, 1, 1}, {1, 0, 2, 2}, {3, 0, 1, 1}, {0, 1, 1, 1}, {3, 1, 1, 1}},
                                 2},
                      LayoutCase{"GroupMovesToTheNextRowWhenItDoesNotFit",
                                 {-1, -1, -1, 2},
                                 4,
                                 96,
                                 {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 2, 1}},
                                 2},
                      LayoutCase{"GroupLimitedToAllColumns", {5, -1}, 1, 96, {{0, 0, 1, 2}, {0, 2, 1, 1}}, 3},
                      LayoutCase{"GroupAt144Dpi", {5, -1, -1}, 3, 144, {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AreaGroupSpans, RowsGrowWithTheMembers) {
    EXPECT_EQ(korv::GroupRowSpan(0, 76, 96), 1);
    EXPECT_EQ(korv::GroupRowSpan(5, 76, 96), 2);
    EXPECT_EQ(korv::GroupRowSpan(10, 76, 96), 3);
    // Four members need more than the 128 that two columns of 64 offer, so they get a third.
    EXPECT_EQ(korv::GroupColumnSpan(4, 64, 96), 3);
    EXPECT_EQ(korv::GroupColumnSpan(2, 64, 96), 2);
}

TEST(AreaScroll, NeverLeavesEmptyRowsAtTheBottom) {
    // 10 rows of 76 in a body of 300: 3 visible, so at most row 7.
    EXPECT_EQ(korv::ClampScrollRow(9, 10, 76, 300), 7);
    EXPECT_EQ(korv::ClampScrollRow(-3, 10, 76, 300), 0);
    // Two rows fit into the three visible ones, so there is nothing to scroll and the result is 0.
    EXPECT_EQ(korv::ClampScrollRow(5, 2, 76, 300), 0);
    // 30 / 76 would give no visible row. Counting one makes 9 the last allowed row, so 3 stays.
    EXPECT_EQ(korv::ClampScrollRow(3, 10, 76, 30), 3) << "at least one row counts as visible";
}

TEST(AreaScroll, BringsABlockIntoView) {
    // The arguments begin with the current scroll row, then the block's row and row span. A block
    // above the view becomes the top row.
    EXPECT_EQ(korv::ScrollRowToShow(5, 2, 1, 10, 76, 300), 2);
    // The block covers rows 6 and 7. With three rows visible, 5 is the smallest scroll that shows
    // both.
    EXPECT_EQ(korv::ScrollRowToShow(0, 6, 2, 10, 76, 300), 5);
    // Rows 4 to 6 are already in view, so nothing moves.
    EXPECT_EQ(korv::ScrollRowToShow(4, 5, 1, 10, 76, 300), 4);
}

}  // namespace
