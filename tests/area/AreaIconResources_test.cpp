// What an area holds of the icons it draws while a long list is scrolled
// through: icons far out of view are let go and come back when they are shown
// again, and the drawn pixels hold no GDI object of their own.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using areatest::RgbAt;

constexpr uint32_t kIconColour = 0xE03030;

std::vector<std::wstring> Names(int n) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < n; ++i)
        paths.push_back(L"C:\\nowhere\\Datei " + std::to_wstring(i) + L".txt");
    return paths;
}

DWORD GdiObjects() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

// The centre of the item's icon in the grid.
POINT IconCentre(CAreaWnd& area, int index) {
    const RECT r = area.ItemRect(index);
    const int icon = area.IconPixelSize();
    return POINT{r.left + (r.right - r.left) / 2, r.top + area.Scale(6) + icon / 2};
}

TEST(AreaIconResources, ScrollingThroughALongListKeepsWhatTheAreaHoldsBounded) {
    areatest::SolidIcons icons(kIconColour);
    constexpr int kItems = 900;
    auto area = areatest::MakeArea(areatest::ItemsRecord(Names(kItems), RECT{100, 100, 420, 400}));
    ASSERT_TRUE(area);
    const RECT body = area->BodyRect();
    const int columns = area->ColumnCount();
    const int visible = std::max<int>(1, (body.bottom - body.top) / area->CellHeight());
    const int rows = area->LayoutItems().rowsUsed;
    ASSERT_GT(rows, 10 * visible) << "a list many screens long";
    // A screen above and two below the shown rows stay, and the rows cut at the edges.
    const int bound = columns * (4 * visible + 2);

    areatest::Paint(*area);
    const DWORD gdiAtTop = GdiObjects();
    int mostIcons = 0;
    int mostConverted = 0;
    for (int row = 0; row < rows; row += visible) {
        area->SetScrollRow(row);
        area->ClampScroll();
        const auto dib = areatest::Paint(*area);
        const korv::HeldItemIcons held = area->HeldItemIcons();
        mostIcons = std::max(mostIcons, held.icons);
        mostConverted = std::max(mostConverted, held.converted);
        const int first = std::min(kItems - 1, area->ScrollRow() * columns);
        const POINT at = IconCentre(*area, first);
        EXPECT_EQ(RgbAt(*dib, at.x, at.y), kIconColour) << "row " << row << ": the first shown icon is drawn";
    }
    EXPECT_LE(mostIcons, bound);
    EXPECT_LE(mostConverted, bound);
    EXPECT_GE(icons.Loads(), kItems) << "every item was shown once";
    // Each icon is a colour and a mask bitmap: the held icons and nothing per drawn icon.
    EXPECT_LE(static_cast<int>(GdiObjects()) - static_cast<int>(gdiAtTop), 2 * bound);

    const int loads = icons.Loads();
    area->SetScrollRow(0);
    const auto top = areatest::Paint(*area);
    EXPECT_GT(icons.Loads(), loads) << "icons let go are loaded again";
    for (const int index : {0, columns - 1, columns * (visible - 1)}) {
        const POINT at = IconCentre(*area, index);
        EXPECT_EQ(RgbAt(*top, at.x, at.y), kIconColour) << "item " << index;
    }
    EXPECT_LE(area->HeldItemIcons().icons, bound);
}

TEST(AreaIconResources, IconsNearTheViewAreNeitherLetGoNorLoadedAgain) {
    areatest::SolidIcons icons(kIconColour);
    auto area = areatest::MakeArea(areatest::ItemsRecord(Names(60), RECT{100, 100, 420, 400}));
    ASSERT_TRUE(area);
    ASSERT_GT(area->LayoutItems().rowsUsed, 6);
    auto paintAt = [&area](int row) {
        area->SetScrollRow(row);
        area->ClampScroll();
        areatest::Paint(*area);
    };
    paintAt(0);
    paintAt(1);
    const int loads = icons.Loads();
    EXPECT_EQ(area->HeldItemIcons().icons, loads);
    for (int i = 0; i < 4; ++i)
        paintAt(i % 2);
    EXPECT_EQ(icons.Loads(), loads);
    EXPECT_EQ(area->HeldItemIcons().icons, loads);
}

}  // namespace
