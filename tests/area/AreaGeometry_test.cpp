/*
 * These tests pin the pixel arithmetic that splits an area's client rectangle into title bar, tab
 * strip, title buttons, tabs, body and icon layer. Each test builds an AreaFrame with FrameOf,
 * changes the fields it is about, passes it to the korv geometry functions and compares whole
 * rectangles with literal numbers through Same. No window is created, so the results depend on the
 * frame's fields and the tab widths passed in.
 */
#include "area/AreaGeometry.h"
#include "area/PixelSupport.h"

#include <gtest/gtest.h>

namespace {

using areatest::Text;
using korv::AreaFrame;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A frame whose client area starts at 0,0, so right and bottom equal width and height in the
// expected rectangles. Fields not set here keep the defaults of AreaFrame.
AreaFrame FrameOf(int w, int h, UINT dpi, int tabs = 1) {
    AreaFrame f;
    f.client = RECT{0, 0, w, h};
    f.dpi = dpi;
    f.tabCount = tabs;
    return f;
}

struct FrameCase {
    const char* name;
    UINT dpi;
    int tabs;
    bool titleAtBottom;
    bool showsContent;
    RECT title;
    RECT body;
    int strip;
};

class AreaFrameGeometry : public ::testing::TestWithParam<FrameCase> {};

// At 96 dpi the title takes 26 px, the strip 24 and the margin 4, so with two tabs the body starts
// at 26 + 24 + 4 = 54. At 144 dpi each is multiplied by 1.5: 39 + 36 + 6 = 81. With the title at
// the bottom the body starts at 24 + 4 = 28 and ends right at the title's top, 174, without a
// margin.
TEST_P(AreaFrameGeometry, TitleBarBodyAndStrip) {
    const FrameCase& c = GetParam();
    AreaFrame f = FrameOf(300, 200, c.dpi, c.tabs);
    f.titleAtBottom = c.titleAtBottom;
    f.showsContent = c.showsContent;
    EXPECT_TRUE(Same(korv::TitleBarRect(f), c.title)) << Text(korv::TitleBarRect(f));
    EXPECT_TRUE(Same(korv::BodyRect(f), c.body)) << Text(korv::BodyRect(f));
    EXPECT_EQ(korv::TabStripHeight(f), c.strip);
}

INSTANTIATE_TEST_SUITE_P(
    Area, AreaFrameGeometry,
    ::testing::Values(FrameCase{"OneTab96", 96, 1, false, true, {0, 0, 300, 26}, {4, 30, 296, 196}, 0},
                      FrameCase{"TwoTabs96", 96, 2, false, true, {0, 0, 300, 26}, {4, 54, 296, 196}, 24},
                      FrameCase{"TwoTabs144", 144, 2, false, true, {0, 0, 300, 39}, {6, 81, 294, 194}, 36},
                      FrameCase{"TitleAtBottom", 96, 2, true, true, {0, 174, 300, 200}, {4, 28, 296, 174}, 24},
                      // Rolled up: title on top, no strip even with tabs.
                      FrameCase{"RolledUp", 96, 3, true, false, {0, 0, 300, 26}, {4, 30, 296, 196}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each slot is 28 px wide at 96 dpi. The settings slot is the fifth from the right, 300 - 5 * 28 =
// 160, and the search slot would be the sixth, at 132. Without news it is an empty rectangle, and
// the title text gets its space.
TEST(AreaTitleButtons, CountFromTheRightAndTheSearchSlotOnlyForNews) {
    AreaFrame f = FrameOf(300, 200, 96);
    EXPECT_TRUE(Same(korv::TitleButtonRect(f, korv::kSlotRoll), RECT{272, 0, 300, 26}));
    EXPECT_TRUE(Same(korv::TitleButtonRect(f, korv::kSlotHide), RECT{244, 0, 272, 26}));
    EXPECT_TRUE(Same(korv::TitleButtonRect(f, korv::kSlotSettings), RECT{160, 0, 188, 26}));
    EXPECT_TRUE(Same(korv::TitleButtonRect(f, korv::kSlotSearch), RECT{}));
    EXPECT_TRUE(Same(korv::TitleTextRect(f), RECT{8, 0, 160, 26})) << "the title ends 140 px before the end";
    f.rss = true;
    EXPECT_TRUE(Same(korv::TitleButtonRect(f, korv::kSlotSearch), RECT{132, 0, 160, 26}));
    EXPECT_TRUE(Same(korv::TitleTextRect(f), RECT{8, 0, 132, 26})) << "168 px for news areas";
    // The slot width scales with the dpi as well: 28 * 1.5 = 42, so the roll button starts at 300
    // - 42 = 258.
    f.dpi = 144;
    EXPECT_TRUE(Same(korv::TitleButtonRect(f, korv::kSlotRoll), RECT{258, 0, 300, 39}));
}

// A tab is its text width plus 20 px, the first starts at 4 and a gap of 2 px follows each. The
// third would end at 148 + 70 = 218 and is cut to 200 - 2 = 198. The fourth starts beyond that
// limit, so its right edge lies left of its left edge, but it stays in the list to keep the
// indexes matching the tabs.
TEST(AreaTabs, NaturalWidthsAndTheLastOneIsCutAtTheRightEnd) {
    const AreaFrame f = FrameOf(200, 200, 96, 4);
    const std::vector<RECT> tabs = korv::TabRects(f, {40, 60, 50, 30});
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_TRUE(Same(tabs[0], RECT{4, 26, 64, 50}));
    EXPECT_TRUE(Same(tabs[1], RECT{66, 26, 146, 50}));
    EXPECT_TRUE(Same(tabs[2], RECT{148, 26, 198, 50})) << "cut at client right - 2";
    EXPECT_LT(tabs[3].right, tabs[3].left) << "a tab past the end is not visible";
    EXPECT_TRUE(korv::TabRects(FrameOf(200, 200, 96, 1), {40}).empty());
}

TEST(AreaTabs, WithTheTitleBarAtTheBottomTheStripStartsAtTheTop) {
    AreaFrame f = FrameOf(200, 200, 96, 2);
    f.titleAtBottom = true;
    const std::vector<RECT> tabs = korv::TabRects(f, {40, 40});
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].top, 0);
    EXPECT_EQ(tabs[0].bottom, 24);
}

// With one tab the layer is the body itself. With two it starts directly under the title at 26 and
// loses the side margins, while its bottom stays at the body's 196.
TEST(AreaIconLayerRect, CoversTheTabStripAcrossTheWholeWidth) {
    EXPECT_TRUE(Same(korv::IconLayerRect(FrameOf(300, 200, 96, 1)), RECT{4, 30, 296, 196}));
    EXPECT_TRUE(Same(korv::IconLayerRect(FrameOf(300, 200, 96, 2)), RECT{0, 26, 300, 196}));
}

}  // namespace
