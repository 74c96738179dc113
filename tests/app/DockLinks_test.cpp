// Which areas count as docked, where the strips go, and the strip windows.
#include "app/DockLinks.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace {

using korv::ComputeDockLayout;
using korv::DockArea;
using korv::DockLayout;
using korv::DockStrip;

// Builds an area from its screen edges, with right and bottom exclusive as in any RECT. The
// default of 96 dpi is the unscaled case, so distances in those cases are plain pixels.
DockArea At(LONG left, LONG top, LONG right, LONG bottom, UINT dpi = 96) {
    return DockArea{RECT{left, top, right, bottom}, dpi};
}

// One row of the layout table. `top` and `bottom` run parallel to `areas`: entry i tells whether
// that area's upper or lower edge is docked, so a docked pair sets `bottom` for the upper area and
// `top` for the lower one. `strips` is compared in order.
struct DockCase {
    const char* name;
    std::vector<DockArea> areas;
    bool peeking;
    std::vector<bool> top;
    std::vector<bool> bottom;
    std::vector<DockStrip> strips;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in its
// messages instead of a dump of the struct's bytes.
void PrintTo(const DockCase& c, std::ostream* os) { *os << c.name; }

class DockLayouts : public ::testing::TestWithParam<DockCase> {};

TEST_P(DockLayouts, DockedEdgesAndStrips) {
    const DockCase& c = GetParam();
    const DockLayout got = ComputeDockLayout(c.areas, c.peeking);
    EXPECT_EQ(got.dockedTop, c.top);
    EXPECT_EQ(got.dockedBottom, c.bottom);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(got.strips.size(), c.strips.size());
    for (size_t i = 0; i < c.strips.size(); ++i) {
        EXPECT_EQ(got.strips[i].start.x, c.strips[i].start.x) << i;
        EXPECT_EQ(got.strips[i].start.y, c.strips[i].start.y) << i;
        EXPECT_EQ(got.strips[i].end.x, c.strips[i].end.x) << i;
        EXPECT_EQ(got.strips[i].end.y, c.strips[i].end.y) << i;
        EXPECT_EQ(got.strips[i].thickness, c.strips[i].thickness) << i;
    }
}

// The gap is the lower area's top minus the upper one's bottom. At 96 dpi a gap or left-edge
// difference of 17 is already too far. An overlap of 5 (195 - 200 = -5) and a gap of 0 still dock,
// but leave no space for a strip. In "tie" both uppers are 4 px off the lower's left edge at 100,
// and the strip starts at 104 + 3 = 107, which shows the first was taken. The lambda turns each
// name into part of the test's name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    DockLinks, DockLayouts,
    ::testing::Values(
        // Left edges 10 apart, a gap of 12: docked, with a strip 3 px right of each left edge.
        DockCase{"gap12",
                 {At(100, 100, 300, 200), At(110, 212, 310, 300)},
                 false,
                 {false, true},
                 {true, false},
                 {DockStrip{{103, 200}, {113, 212}, 2}}},
        DockCase{"gap17", {At(100, 100, 300, 200), At(110, 217, 310, 300)}, false, {false, false}, {false, false}, {}},
        DockCase{"left17", {At(100, 100, 300, 200), At(117, 205, 310, 300)}, false, {false, false}, {false, false}, {}},
        // At 192 dpi of the lower window: tolerance 32, offset 6, thickness 4.
        DockCase{"dpi192",
                 {At(100, 100, 300, 200), At(130, 230, 330, 300, 192)},
                 false,
                 {false, true},
                 {true, false},
                 {DockStrip{{106, 200}, {136, 230}, 4}}},
        DockCase{"overlap5", {At(100, 100, 300, 200), At(100, 195, 300, 300)}, false, {false, true}, {true, false}, {}},
        DockCase{"touching", {At(100, 100, 300, 200), At(100, 200, 300, 300)}, false, {false, true}, {true, false}, {}},
        // Two uppers at the same distance: the earlier one in the list wins.
        DockCase{"tie",
                 {At(104, 100, 300, 200), At(96, 100, 300, 200), At(100, 204, 300, 300)},
                 false,
                 {false, false, true},
                 {true, false, false},
                 {DockStrip{{107, 200}, {103, 204}, 2}}},
        // During peek nothing is drawn, the docked flags stay.
        DockCase{"peek", {At(100, 100, 300, 200), At(110, 212, 310, 300)}, true, {false, true}, {true, false}, {}},
        // A chain of three: two strips in the order found.
        DockCase{"chain",
                 {At(0, 0, 100, 100), At(0, 110, 100, 200), At(0, 210, 100, 300)},
                 false,
                 {false, true, true},
                 {true, true, false},
                 {DockStrip{{3, 100}, {3, 110}, 2}, DockStrip{{3, 200}, {3, 210}, 2}}}),
    [](const ::testing::TestParamInfo<DockCase>& info) { return std::string(info.param.name); });

// The margin applies sideways only: x from 103 to 113 becomes a window from 99 to 117, while its
// height stays the line's own 212 - 200 = 12.
TEST(DockLinkWindowRect, CoversTheLineWithRoomForThePen) {
    const RECT r = korv::DockStripWindowRect(DockStrip{{103, 200}, {113, 212}, 2});
    EXPECT_EQ(r.left, 103 - 2 - 2);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right - r.left, 10 + 4 + 4);
    EXPECT_EQ(r.bottom - r.top, 12);
    // A strip without height still gets a window one pixel high.
    const RECT flat = korv::DockStripWindowRect(DockStrip{{10, 50}, {10, 50}, 2});
    EXPECT_EQ(flat.bottom - flat.top, 1);
}

// Vertical strips 20 px high and 50 px apart. The start x identifies the index, and a shorter list
// is a prefix of a longer one, so strips that remain between updates are unchanged.
std::vector<DockStrip> Strips(int n) {
    std::vector<DockStrip> out;
    for (int i = 0; i < n; ++i)
        out.push_back(DockStrip{{100 + 50 * i, 100}, {100 + 50 * i, 120}, 2});
    return out;
}

TEST(DockLinkWindows, EachWindowKeepsItsOwnStripWhileTheListGrowsAndShrinks) {
    korv::DockLinkWindows links;
    links.Update(Strips(1), nullptr);
    ASSERT_EQ(links.Count(), 1u);
    HWND first = links.Window(0);
    ASSERT_NE(first, nullptr);
    // Kept as an address, not a copy: comparing it after the list has grown shows whether the
    // entry itself stayed in place.
    const DockStrip* firstData = links.StripOf(first);

    // Growing the list must not leave the first window reading freed memory.
    links.Update(Strips(9), nullptr);
    ASSERT_EQ(links.Count(), 9u);
    EXPECT_EQ(links.Window(0), first);
    EXPECT_EQ(links.StripOf(first), firstData);
    for (size_t i = 0; i < 9; ++i) {
        HWND w = links.Window(i);
        ASSERT_TRUE(IsWindow(w)) << i;
        ASSERT_NE(links.StripOf(w), nullptr);
        // Strip 8, for example, must start at x = 500; a window tied to a neighbour's entry would
        // be off by a multiple of 50.
        EXPECT_EQ(links.StripOf(w)->start.x, 100 + 50 * static_cast<LONG>(i));
        RECT wr{};
        GetWindowRect(w, &wr);
        const RECT want = korv::DockStripWindowRect(links.Strip(i));
        EXPECT_EQ(wr.left, want.left);
        EXPECT_EQ(wr.top, want.top);
        EXPECT_TRUE(IsWindowVisible(w));
        const LONG_PTR ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
        EXPECT_TRUE(ex & WS_EX_TRANSPARENT);
        EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
        EXPECT_TRUE(ex & WS_EX_LAYERED);
        // Clicks go through to whatever lies below.
        EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(wr.left, wr.top)), HTTRANSPARENT);
        // Sends any pending WM_PAINT straight to the window procedure, so painting happens here
        // and not at some later message loop.
        UpdateWindow(w);  // paints from the entry without touching anything else
    }
    // Fetched before the list shrinks, as index 8 no longer exists afterwards.
    HWND last = links.Window(8);
    links.Update(Strips(2), nullptr);
    EXPECT_EQ(links.Count(), 2u);
    EXPECT_FALSE(IsWindow(last));
    links.DestroyAll();
    EXPECT_EQ(links.Count(), 0u);
    EXPECT_FALSE(IsWindow(first));
}

// The window is destroyed behind the object's back, so an update with an identical list still has
// to notice the dead handle and create a replacement.
TEST(DockLinkWindows, AStripWhoseWindowWentIsMadeAgain) {
    korv::DockLinkWindows links;
    links.Update(Strips(1), nullptr);
    DestroyWindow(links.Window(0));
    links.Update(Strips(1), nullptr);
    EXPECT_TRUE(IsWindow(links.Window(0)));
    EXPECT_NE(links.StripOf(links.Window(0)), nullptr);
}

}  // namespace
