// Moving and sizing on real windows: the non-client hit test, WM_MOVING and
// WM_SIZING with rectangles, minimum sizes, the docked stack that moves along,
// and areas kept on the monitors that a stand-in monitor list reports.
#include "area/AreaSizing.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"
#include "areahost/DesktopPort.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using areatest::Text;
using areatest::WindowRectOf;

// WM_NCHITTEST carries screen coordinates, so the client point is converted first. This lets the
// cases below use positions relative to the area's own corner.
LRESULT HitAt(const CAreaWnd& area, int clientX, int clientY) {
    POINT p{clientX, clientY};
    ClientToScreen(area.Hwnd(), &p);
    return SendMessageW(area.Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}

// The area corrects the rectangle in place through lParam, and the by-value parameter is returned
// with those changes. The message only negotiates the size; the window itself is not resized by
// this helper.
RECT Sizing(CAreaWnd& area, int edge, RECT proposed) {
    SendMessageW(area.Hwnd(), WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&proposed));
    return proposed;
}

// Sends only the proposal that the system's move loop would send. A test that wants the window to
// be there as well must call SetWindowPos afterwards.
RECT Moving(CAreaWnd& area, RECT proposed) {
    SendMessageW(area.Hwnd(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
    return proposed;
}

using areatest::MonitorsScope;

// The first rectangle is the whole monitor and the second its work area, here 40 px shorter at the
// bottom.
const MonitorsScope::Screen kLeftScreen{{0, 0, 1600, 1000}, {0, 0, 1600, 960}};
const MonitorsScope::Screen kRightScreen{{1600, 0, 3200, 1000}, {1600, 0, 3200, 960}};

// The id matters because Reports files each record under it; two areas with the same id would
// overwrite each other there.
korv::AreaCfg RecordAt(const wchar_t* id, RECT r, const std::wstring& kind = L"clock") {
    korv::AreaCfg cfg = areatest::Record(kind, r);
    cfg.id = id;
    return cfg;
}

// What slot 0 reported, by area id.
struct Reports {
    // Holds just the newest record for an id, while count goes up with every report, so a repeated
    // store shows in count only.
    std::map<std::wstring, korv::AreaCfg> last;
    int count = 0;

    // Replaces the area's areaChanged callback and captures this, so the Reports object has to
    // stay at its address while the area can report.
    void Attach(CAreaWnd& area) {
        area.Host().callbacks.areaChanged = [this](const korv::AreaCfg& cfg) {
            last[cfg.id] = cfg;
            ++count;
        };
    }
};

// The results agree with (v + g / 2) / g * g in integer arithmetic: 15 gives 20 / 10 * 10 = 20,
// and -16 gives -11 / 10 * 10 = -10. Below zero the division cuts toward zero, so -13 becomes 0. A
// grid of zero or less returns the value unchanged.
TEST(AreaGrid, SnapsToTheNearestMultipleWithTheRemainderTowardZero) {
    struct Case {
        int v, g, expected;
    };
    for (const Case& c : {Case{14, 10, 10}, Case{15, 10, 20}, Case{-7, 10, 0}, Case{-13, 10, 0}, Case{-16, 10, -10},
                          Case{0, 10, 0}, Case{37, 0, 37}, Case{37, -5, 37}, Case{7, 3, 6}})
        EXPECT_EQ(korv::SnapToGrid(c.v, c.g), c.expected) << c.v << " on " << c.g;
}

// Works on a HitFrame alone, without a window. The buttons take 5 * 42 = 210 px, so they start at
// 480 - 210 = 270, and the right and bottom borders start at 471 and 441.
TEST(AreaHitTest, At144DpiTheBorderAndButtonsScale) {
    korv::HitFrame f;
    f.client = SIZE{480, 450};
    f.titleBar = RECT{0, 0, 480, 39};
    f.dpi = 144;
    struct Case {
        int x, y;
        LRESULT hit;
    };
    // Border 9 px, five buttons of 42 px.
    for (const Case& c :
         {Case{8, 200, HTLEFT}, Case{9, 200, HTCLIENT}, Case{471, 200, HTRIGHT}, Case{200, 8, HTTOP},
          Case{200, 20, HTCAPTION}, Case{269, 20, HTCAPTION}, Case{270, 20, HTCLIENT}, Case{200, 441, HTBOTTOM}})
        EXPECT_EQ(korv::HitTestArea(f, POINT{c.x, c.y}), c.hit) << c.x << "," << c.y;
}

// Collapsing keeps the top edge, or with the flag set the bottom edge: 400 - 26 = 374. Expanding
// grows downward when the full height fits, and upward from the bottom edge otherwise.
TEST(AreaRollGeometry, CollapseAndExpandRectangles) {
    EXPECT_EQ(Text(korv::CollapsedRect(RECT{10, 100, 310, 400}, false, 26)), "10,100,310,126");
    EXPECT_EQ(Text(korv::CollapsedRect(RECT{10, 100, 310, 400}, true, 26)), "10,374,310,400");
    const RECT work{0, 0, 1000, 700};
    struct Case {
        RECT window;
        const RECT* work;
        const char* expected;
        bool upward;
    };
    // From top 100 the area ends at 400 and fits. From 674 it would end at 974, past 700, so the
    // bottom edge stays at 700 and the top becomes 400. Without a work area there is no limit and
    // it opens downward.
    for (const Case& c : {Case{{10, 100, 310, 126}, &work, "10,100,310,400", false},
                          Case{{10, 674, 310, 700}, &work, "10,400,310,700", true},
                          Case{{10, 400, 310, 426}, &work, "10,400,310,700", false},  // ends on the bottom: fits
                          Case{{10, 200, 310, 226}, nullptr, "10,200,310,500", false},
                          Case{{10, 250, 310, 276}, &work, "10,250,310,550", false}}) {
        RECT w = c.window;
        const korv::ExpandedPlacement placed = korv::ExpandedRect(w, 300, c.work);
        EXPECT_EQ(Text(placed.rect), c.expected);
        EXPECT_EQ(placed.upward, c.upward) << c.expected;
    }
    // Downward would end at 500, past 250, and upward would start at 226 - 300 = -74, so neither
    // direction fits.
    const RECT low{0, 0, 1000, 250};
    EXPECT_FALSE(korv::ExpandedRect(RECT{10, 200, 310, 226}, 300, &low).upward) << "fits neither way: down";
}

TEST(AreaRollGeometry, TheWorkAreaOfTheMostOverlappedOrElseTheNearestMonitor) {
    // Both lists run in parallel: overlap and distance are measured on the monitor, and the work
    // area at the same index is returned. The different bottoms, 760 and 770, tell which one was
    // chosen.
    const std::vector<RECT> monitors = {RECT{0, 0, 1000, 800}, RECT{1000, 0, 2000, 800}};
    const std::vector<RECT> work = {RECT{0, 0, 1000, 760}, RECT{1000, 0, 2000, 770}};
    RECT found{};
    // 100 px lie on the first monitor and 300 px on the second, so the second wins.
    ASSERT_TRUE(korv::NearestWorkArea(RECT{900, 10, 1300, 40}, monitors, work, &found));
    EXPECT_EQ(found.bottom, 770);
    // With no overlap at all, distance decides: this one lies left of the first monitor, the next
    // one right of the second.
    ASSERT_TRUE(korv::NearestWorkArea(RECT{-500, 10, -200, 40}, monitors, work, &found));
    EXPECT_EQ(found.bottom, 760);
    ASSERT_TRUE(korv::NearestWorkArea(RECT{2500, 900, 2600, 926}, monitors, work, &found));
    EXPECT_EQ(found.bottom, 770);
    // Without monitors there is nothing to choose, and the return value says so.
    EXPECT_FALSE(korv::NearestWorkArea(RECT{0, 0, 10, 10}, {}, {}, &found));
}

TEST(AreaHitTest, EdgesCornersCaptionAndButtonsOfAnOpenArea) {
    auto area = areatest::MakeArea(areatest::Record(L"clock"));  // 320 x 300
    ASSERT_TRUE(area);
    struct Case {
        int x, y;
        LRESULT hit;
    };
    // The border is 6 px, so x 5 is HTLEFT and x 6 is HTCLIENT. The five buttons take 140 px and
    // start at 180; they answer HTCLIENT so that their clicks arrive as ordinary client mouse
    // messages. At (2, 12) the border wins over the caption.
    const Case cases[] = {
        {0, 0, HTTOPLEFT},    {319, 0, HTTOPRIGHT}, {0, 299, HTBOTTOMLEFT}, {319, 299, HTBOTTOMRIGHT},
        {5, 150, HTLEFT},     {6, 150, HTCLIENT},   {314, 150, HTRIGHT},    {313, 150, HTCLIENT},
        {150, 5, HTTOP},      {150, 294, HTBOTTOM}, {150, 293, HTCLIENT},   {100, 12, HTCAPTION},
        {179, 12, HTCAPTION}, {180, 12, HTCLIENT},  {300, 12, HTCLIENT},    {100, 25, HTCAPTION},
        {100, 26, HTCLIENT},  {2, 12, HTLEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitAt(*area, c.x, c.y), c.hit) << c.x << "," << c.y;
}

// Collapsed, the height is fixed, so the top and bottom borders and the corners disappear: (0, 0)
// is HTLEFT instead of HTTOPLEFT, and (150, 0) is caption instead of HTTOP.
TEST(AreaHitTest, ACollapsedAreaOnlyWidensAndNarrows) {
    korv::AreaCfg record = areatest::Record(L"clock");
    record.rolledUp = true;
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    ASSERT_EQ(WindowRectOf(*area).bottom - WindowRectOf(*area).top, 26);
    struct Case {
        int x, y;
        LRESULT hit;
    };
    for (const Case& c :
         {Case{0, 0, HTLEFT}, Case{5, 25, HTLEFT}, Case{319, 0, HTRIGHT}, Case{314, 25, HTRIGHT},
          Case{150, 0, HTCAPTION}, Case{150, 25, HTCAPTION}, Case{179, 12, HTCAPTION}, Case{180, 12, HTCLIENT}})
        EXPECT_EQ(HitAt(*area, c.x, c.y), c.hit) << c.x << "," << c.y;
}

// Six buttons of 28 px take 168 px of 320, so the caption ends before x 152 instead of 180.
TEST(AreaHitTest, NewsAreasKeepASixthButtonOutOfTheCaption) {
    auto area = areatest::MakeArea(areatest::Record(L"rss"));
    ASSERT_TRUE(area);
    EXPECT_EQ(HitAt(*area, 151, 12), HTCAPTION);
    EXPECT_EQ(HitAt(*area, 152, 12), HTCLIENT);
}

// Only the top left corner is snapped and the other two edges follow by the size: 214,155 becomes
// 210,160, and adding 320 x 300 gives 530,460. Snapping all four edges separately could change the
// size.
TEST(AreaMoving, SnapsTheTopLeftToTheGridAndKeepsTheSize) {
    auto area = areatest::MakeArea(areatest::Record(L"clock"));
    ASSERT_TRUE(area);
    area->gridSize = 10;
    EXPECT_EQ(Text(Moving(*area, RECT{214, 155, 534, 455})), "210,160,530,460");
    // Small negative positions land on 0, as in the SnapToGrid cases above.
    EXPECT_EQ(Text(Moving(*area, RECT{-7, -13, 313, 287})), "0,0,320,300");
    // A grid of 0 switches snapping off.
    area->gridSize = 0;
    EXPECT_EQ(Text(Moving(*area, RECT{214, 155, 534, 455})), "214,155,534,455");
}

struct SizingCase {
    // Becomes the end of the generated test name, so it must be unique and consist of letters,
    // digits or underscores.
    const char* name;
    const wchar_t* kind;
    int grid;
    // The WMSZ_ edge being dragged. Only the edges it names may move, both for snapping and for
    // the minimum; the opposite ones stay where they were proposed.
    int edge;
    RECT proposed;
    RECT expected;
};

class AreaSizingRules : public ::testing::TestWithParam<SizingCase> {};

TEST_P(AreaSizingRules, SnapsTheMovingEdgesAndKeepsTheMinimum) {
    const SizingCase& c = GetParam();
    auto area = areatest::MakeArea(areatest::Record(c.kind));
    ASSERT_TRUE(area);
    area->gridSize = c.grid;
    EXPECT_EQ(Text(Sizing(*area, c.edge, c.proposed)), Text(c.expected));
}

// At 96 dpi the least width is 120, so dragging the left edge to 450 puts it back at 520 - 120 =
// 400. The least height is the 26 px title bar plus a content height by kind: 175 for countdown,
// 110 for stopwatch, 160 for mirror and 48 for clock. Countdown from the top therefore stops at
// 450 - 201 = 249.
INSTANTIATE_TEST_SUITE_P(
    Area, AreaSizingRules,
    ::testing::Values(
        SizingCase{"RightEdgeSnaps", L"clock", 10, WMSZ_RIGHT, {203, 150, 524, 450}, {203, 150, 520, 450}},
        SizingCase{"LeftEdgeSnaps", L"clock", 10, WMSZ_LEFT, {203, 150, 524, 450}, {200, 150, 524, 450}},
        SizingCase{"TopLeftSnapsBoth", L"clock", 10, WMSZ_TOPLEFT, {203, 156, 524, 453}, {200, 160, 524, 453}},
        SizingCase{"BottomSnaps", L"clock", 10, WMSZ_BOTTOM, {203, 156, 524, 453}, {203, 156, 524, 450}},
        SizingCase{"NoGrid", L"clock", 0, WMSZ_BOTTOMRIGHT, {203, 156, 524, 453}, {203, 156, 524, 453}},
        SizingCase{
            "NarrowFromTheLeftKeepsTheRight", L"clock", 0, WMSZ_LEFT, {450, 150, 520, 450}, {400, 150, 520, 450}},
        SizingCase{"NarrowFromTheRightKeepsTheLeft",
                   L"clock",
                   0,
                   WMSZ_BOTTOMRIGHT,
                   {200, 150, 250, 450},
                   {200, 150, 320, 450}},
        SizingCase{"CountdownFromTheTop", L"countdown", 0, WMSZ_TOP, {200, 400, 520, 450}, {200, 249, 520, 450}},
        SizingCase{"CountdownFromTheBottom", L"countdown", 0, WMSZ_BOTTOM, {200, 150, 520, 160}, {200, 150, 520, 351}},
        SizingCase{"Stopwatch", L"stopwatch", 0, WMSZ_BOTTOM, {200, 150, 520, 160}, {200, 150, 520, 286}},
        SizingCase{"Mirror", L"mirror", 0, WMSZ_BOTTOM, {200, 150, 520, 160}, {200, 150, 520, 336}},
        SizingCase{"OtherKinds", L"clock", 0, WMSZ_BOTTOM, {200, 150, 520, 160}, {200, 150, 520, 224}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AreaSizing, AnItemsAreaKeepsOneCellAndTheTabStripWhenItHasTabs) {
    korv::AreaCfg record = areatest::ItemsRecord({});
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    // Title bar, 8 px and one cell. The cell height is asked from the area instead of being fixed
    // here.
    const int oneTab = 26 + 8 + area->CellHeight();
    EXPECT_EQ(area->MinHeight(), oneTab);
    EXPECT_EQ(Sizing(*area, WMSZ_BOTTOM, RECT{200, 150, 520, 160}).bottom, 150 + oneTab);
    // The tab strip counts only from the second tab on and adds 24 px.
    record.tabs.push_back(korv::AreaTab{});
    record.tabs.back().title = L"Tab 2";
    auto tabbed = areatest::MakeArea(record);
    ASSERT_TRUE(tabbed);
    EXPECT_EQ(tabbed->MinHeight(), oneTab + 24);
}

// The collapsed height overrides the minimum of the kind: an open countdown needs 201 px, but here
// the bottom is set to 150 + 26 = 176.
TEST(AreaSizing, ACollapsedAreaIsKeptAtTitleBarHeightAndMinMaxInfoAgrees) {
    korv::AreaCfg record = areatest::Record(L"countdown");
    record.rolledUp = true;
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    EXPECT_EQ(Sizing(*area, WMSZ_RIGHT, RECT{200, 150, 250, 160}).bottom, 176);
    MINMAXINFO info{};
    SendMessageW(area->Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 120);
    EXPECT_EQ(info.ptMinTrackSize.y, 26);
    area->ToggleRollUp();
    // Cleared, so that the second answer cannot be a leftover of the first.
    info = MINMAXINFO{};
    SendMessageW(area->Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.y, 26 + 175);
}

// At 144 dpi 175 becomes 262.5 and is rounded up to 263, and 48 becomes 72. For items the 8 and 24
// px scale to 12 and 36, while the cell height of 90 is taken as it is, already in pixels.
TEST(AreaSizing, MinimumContentByKindScalesWithTheDpi) {
    EXPECT_EQ(korv::MinContentHeight(L"countdown", 0, 1, 144), 263);
    EXPECT_EQ(korv::MinContentHeight(L"items", 90, 2, 144), 12 + 90 + 36);
    EXPECT_EQ(korv::MinContentHeight(L"notes", 0, 1, 144), 72);
}

// Three areas in a column: `top` with `middle` and `bottom` docked below it.
class AreaStack : public ::testing::Test {
protected:
    // Each area starts exactly where the one above ends, at 300 and 500. The callbacks on `top`
    // take the place of the main window and record what they are asked.
    void SetUp() override {
        top = areatest::MakeArea(RecordAt(L"top", RECT{100, 100, 400, 300}));
        middle = areatest::MakeArea(RecordAt(L"middle", RECT{100, 300, 400, 500}));
        bottom = areatest::MakeArea(RecordAt(L"bottom", RECT{100, 500, 400, 700}));
        ASSERT_TRUE(top && middle && bottom);
        for (CAreaWnd* a : {top.get(), middle.get(), bottom.get()})
            reports.Attach(*a);
        // Counts its calls, so a test can tell whether the stack was looked up once or on every
        // mouse move. Areas other than `top` have nothing docked below them.
        top->Host().callbacks.dockedBelow = [this](const CAreaWnd* area) {
            ++stackQueries;
            return area == top.get() ? std::vector<CAreaWnd*>{middle.get(), bottom.get()} : std::vector<CAreaWnd*>{};
        };
        top->Host().callbacks.alignStack = [this](const CAreaWnd* area, bool moved) {
            aligned.emplace_back(area, moved);
        };
        // At the end of a move the area comes as null, recorded as "none"; the rectangle is read
        // only when there is an area.
        top->Host().callbacks.updateDockLinks = [this](const CAreaWnd* area, const RECT* proposed) {
            links.push_back(area ? Text(*proposed) : "none");
        };
    }

    // Declared before the areas, so the monitor list is in place before they are created and is
    // still there while they are destroyed.
    MonitorsScope monitors{{kLeftScreen, kRightScreen}};
    std::unique_ptr<CAreaWnd> top, middle, bottom;
    Reports reports;
    int stackQueries = 0;
    std::vector<std::pair<const CAreaWnd*, bool>> aligned;
    std::vector<std::string> links;
};

TEST_F(AreaStack, TheDockedAreasMoveDuringTheDragAndAllThreeAreStoredAtTheEnd) {
    // The proposal is 30 px right of and 10 px above the window, and the docked areas shift by
    // that same offset: middle goes from 100,300 to 130,290.
    Moving(*top, RECT{130, 90, 430, 290});
    EXPECT_EQ(Text(WindowRectOf(*middle)), "130,290,430,490") << "moved along while dragging";
    EXPECT_EQ(Text(WindowRectOf(*bottom)), "130,490,430,690");
    // Does what the system does after WM_MOVING. Without it the next offset would be measured from
    // the old position.
    SetWindowPos(top->Hwnd(), nullptr, 130, 90, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // Now only 20 px right and 10 px up from 130,90, which takes bottom from 130,490 to 150,480.
    Moving(*top, RECT{150, 80, 450, 280});
    SetWindowPos(top->Hwnd(), nullptr, 150, 80, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(stackQueries, 1) << "the stack is captured once per move";
    EXPECT_EQ(Text(WindowRectOf(*bottom)), "150,480,450,680");
    EXPECT_EQ(reports.count, 0) << "nothing is stored while dragging";

    // Ends the move: now all three areas are stored, the stack is aligned and the dock links are
    // dropped.
    SendMessageW(top->Hwnd(), WM_EXITSIZEMOVE, 0, 0);
    ASSERT_EQ(reports.last.size(), 3u);
    EXPECT_EQ(reports.last[L"top"].x, 150);
    EXPECT_EQ(reports.last[L"top"].y, 80);
    EXPECT_EQ(reports.last[L"middle"].y, 280);
    EXPECT_EQ(reports.last[L"bottom"].x, 150);
    EXPECT_EQ(reports.last[L"bottom"].y, 480);
    EXPECT_EQ(reports.last[L"bottom"].h, 200);
    ASSERT_EQ(aligned.size(), 1u);
    EXPECT_EQ(aligned[0].first, top.get());
    EXPECT_TRUE(aligned[0].second) << "a move, not a resize";
    const std::vector<std::string> expectedLinks = {"130,90,430,290", "150,80,450,280", "none"};
    EXPECT_EQ(links, expectedLinks);
}

// The stack was captured by the first WM_MOVING, so it still includes middle when that area is
// destroyed. The later steps must pass over it and still move and store bottom.
TEST_F(AreaStack, AnAreaOfTheStackDeletedDuringTheMoveIsLeftOut) {
    Moving(*top, RECT{130, 90, 430, 290});
    SetWindowPos(top->Hwnd(), nullptr, 130, 90, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    middle.reset();  // the main window may delete an area while the move loop runs
    Moving(*top, RECT{140, 90, 440, 290});
    SetWindowPos(top->Hwnd(), nullptr, 140, 90, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(top->Hwnd(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(Text(WindowRectOf(*bottom)), "140,490,440,690");
    EXPECT_EQ(reports.last.count(L"middle"), 0u);
    EXPECT_EQ(reports.last[L"bottom"].x, 140);
    EXPECT_EQ(reports.last[L"top"].x, 140);
}

// No WM_MOVING is sent, so no stack is captured and the end of the loop counts as a resize: only
// top is stored and alignStack gets false.
TEST_F(AreaStack, AResizeHasNoStackAndIsNotAMove) {
    SetWindowPos(top->Hwnd(), nullptr, 0, 0, 350, 220, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(top->Hwnd(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(stackQueries, 0);
    ASSERT_EQ(aligned.size(), 1u);
    EXPECT_FALSE(aligned[0].second);
    EXPECT_EQ(reports.last[L"top"].w, 350);
    EXPECT_EQ(reports.last[L"top"].h, 220);
    EXPECT_EQ(reports.last.count(L"middle"), 0u);
}

TEST_F(AreaStack, AnAreaDroppedOffTheScreensSpringsBackAndItsStackFollows) {
    Moving(*top, RECT{5000, 3000, 5300, 3200});
    SetWindowPos(top->Hwnd(), nullptr, 5000, 3000, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // The docked areas follow even off the screens, which sets up the case: the correction has to
    // bring them back as well.
    ASSERT_EQ(WindowRectOf(*middle).top, 3200);
    SendMessageW(top->Hwnd(), WM_EXITSIZEMOVE, 0, 0);
    // The exact place is left open; the checks below are relative to it, so they hold wherever in
    // the work area the window lands.
    const RECT back = WindowRectOf(*top);
    // It overlaps no monitor, so it goes to the primary one.
    EXPECT_TRUE(back.left >= 0 && back.right <= 1600 && back.top >= 0 && back.bottom <= 960) << Text(back);
    EXPECT_EQ(WindowRectOf(*middle).left - back.left, 0) << "the stack follows by the same offset";
    EXPECT_EQ(WindowRectOf(*middle).top - back.top, 200);
    // Two areas of 200 px each lie above bottom.
    EXPECT_EQ(WindowRectOf(*bottom).top - back.top, 400);
    EXPECT_EQ(reports.last[L"top"].x, back.left);
    EXPECT_EQ(reports.last[L"top"].y, back.top);
    EXPECT_EQ(reports.last[L"bottom"].y, back.top + 400);
}

TEST(AreaMonitors, AnAreaOnARemovedMonitorComesBackToThePrimaryWorkArea) {
    MonitorsScope monitors({kLeftScreen, kRightScreen});
    auto area = areatest::MakeArea(RecordAt(L"right", RECT{2000, 300, 2300, 500}));
    ASSERT_TRUE(area);
    Reports reports;
    reports.Attach(*area);
    EXPECT_FALSE(area->IsOffScreen());
    // For an area that is already on a screen it returns false and stores nothing.
    EXPECT_FALSE(area->ClampAndSave());
    EXPECT_EQ(reports.count, 0);

    // Takes the right monitor away while the area is still at x 2000.
    monitors.Set({kLeftScreen});
    EXPECT_TRUE(area->IsOffScreen());
    EXPECT_EQ(WindowRectOf(*area).left, 2000) << "asking moves nothing";
    EXPECT_TRUE(area->ClampAndSave());
    const RECT r = WindowRectOf(*area);
    EXPECT_TRUE(r.left >= 0 && r.right <= 1600 && r.top >= 0 && r.bottom <= 960) << Text(r);
    // The area is moved, not shrunk.
    EXPECT_EQ(r.right - r.left, 300);
    ASSERT_EQ(reports.count, 1);
    EXPECT_EQ(reports.last[L"right"].x, r.left);
    EXPECT_FALSE(area->IsOffScreen());
}

// The area reaches down to 1300, far below the work area's end at 960, but its title bar from 900
// to 926 is inside, so it can still be grabbed and is left in place.
TEST(AreaMonitors, TheTitleStripOnAWorkAreaIsEnoughToBeOnScreen) {
    MonitorsScope monitors({kLeftScreen});
    auto area = areatest::MakeArea(RecordAt(L"low", RECT{300, 900, 600, 1300}));
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->IsOffScreen());
    EXPECT_EQ(WindowRectOf(*area).top, 900);
}

// Unlike ClampAndSave in the test above, this leaves the record at x 2000, so the stored place
// still refers to the monitor that is gone.
TEST(AreaMonitors, FitToMonitorsMovesTheWindowButNotTheRecord) {
    MonitorsScope monitors({kLeftScreen, kRightScreen});
    auto area = areatest::MakeArea(RecordAt(L"fit", RECT{2000, 300, 2300, 500}));
    ASSERT_TRUE(area);
    monitors.Set({kLeftScreen});
    area->FitToMonitors();
    EXPECT_LE(WindowRectOf(*area).right, 1600);
    EXPECT_EQ(area->Config().x, 2000);
}

TEST(AreaMonitors, ResetPositionGoesToThePrimaryCornerAndFlashes) {
    // The second argument is the index of the primary monitor, here the right one, so the corner
    // is not at the origin.
    MonitorsScope monitors({kLeftScreen, kRightScreen}, 1);
    auto area = areatest::MakeArea(RecordAt(L"reset", RECT{300, 300, 600, 500}));
    ASSERT_TRUE(area);
    Reports reports;
    reports.Attach(*area);
    area->ResetPosition();
    // The corner is 60 px inside the primary work area: 1600 + 60 and 0 + 60. Width and height
    // stay 300 x 200.
    EXPECT_EQ(Text(WindowRectOf(*area)), "1660,60,1960,260");
    EXPECT_EQ(reports.last[L"reset"].x, 1660);
    EXPECT_EQ(reports.last[L"reset"].y, 60);
    EXPECT_EQ(area->FlashCounter(), 8);
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerFlash));
}

TEST(AreaMonitors, MoveCentredOnPutsTheTitleBarUnderThePoint) {
    MonitorsScope monitors({kLeftScreen});
    // An odd width of 301 shows the rounding: 301 / 2 is 150, so the left edge is 800 - 150 = 650.
    auto area = areatest::MakeArea(RecordAt(L"centre", RECT{300, 300, 601, 500}));
    ASSERT_TRUE(area);
    Reports reports;
    reports.Attach(*area);
    area->MoveCentredOn(POINT{800, 400});
    EXPECT_EQ(Text(WindowRectOf(*area)), "650,387,951,587") << "x - 301 / 2, y - 26 / 2";
    EXPECT_EQ(reports.last[L"centre"].y, 387);
    EXPECT_EQ(area->FlashCounter(), 8);
}

TEST(AreaGeometryOps, SetLeftWidthMovesHorizontallyAndReportsOnlyWhenAsked) {
    auto area = areatest::MakeArea(RecordAt(L"lw", RECT{300, 300, 600, 500}));
    ASSERT_TRUE(area);
    Reports reports;
    reports.Attach(*area);
    area->SetLeftWidth(300, 300, true);
    // A width of 0 rejects the whole call, even though the left edge differs.
    area->SetLeftWidth(100, 0, true);
    EXPECT_EQ(reports.count, 0) << "unchanged or no width: nothing";
    // The last argument decides about the report only; the window moves either way, and its top
    // and bottom stay.
    area->SetLeftWidth(250, 400, false);
    EXPECT_EQ(Text(WindowRectOf(*area)), "250,300,650,500");
    EXPECT_EQ(reports.count, 0);
    area->SetLeftWidth(260, 380, true);
    EXPECT_EQ(reports.last[L"lw"].x, 260);
    EXPECT_EQ(reports.last[L"lw"].w, 380);
}

// The window is only 26 px high while collapsed. Writing that into the record would lose the
// height to expand to, so x, y and width are taken from the window and the height of 200 is kept.
TEST(AreaGeometryOps, SyncOnACollapsedAreaKeepsTheExpandedHeight) {
    korv::AreaCfg record = RecordAt(L"sync", RECT{300, 300, 600, 500});
    record.rolledUp = true;
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    SetWindowPos(area->Hwnd(), nullptr, 320, 340, 310, 26, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(area->SyncGeometryToConfig(), 200);
    EXPECT_EQ(area->Config().x, 320);
    EXPECT_EQ(area->Config().y, 340);
    EXPECT_EQ(area->Config().w, 310);
    EXPECT_EQ(area->Config().h, 200);
}

TEST(AreaGeometryOps, DpiChangeTakesTheSuggestedRectangleWithoutStoringIt) {
    auto area = areatest::MakeArea(RecordAt(L"dpi", RECT{300, 300, 600, 500}));
    ASSERT_TRUE(area);
    Reports reports;
    reports.Attach(*area);
    // The system sends this on a move to a monitor of another DPI; Wine never does.
    RECT suggested{310, 320, 760, 620};
    // Both words of wParam carry the new DPI and lParam points to the suggested rectangle, which
    // the area takes over as it stands.
    EXPECT_EQ(SendMessageW(area->Hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
    EXPECT_EQ(Text(WindowRectOf(*area)), "310,320,760,620");
    // The window is now 450 px wide, but the record keeps 300 and nothing is reported.
    EXPECT_EQ(area->Config().w, 300);
    EXPECT_EQ(reports.count, 0);
}

// A default-constructed area has no window handle. Every geometry call has to cope with that,
// report failure where it returns a value, and leave the flash counter and the rolled-up state
// untouched.
TEST(AreaGeometryOps, WithoutAWindowNothingHappens) {
    CAreaWnd area;
    EXPECT_FALSE(area.MoveToScreenRect(0, 0, 100, 100));
    area.MoveBy(5, 5, true);
    area.FitToMonitors();
    EXPECT_FALSE(area.ClampAndSave());
    area.ResetPosition();
    area.SetLeftWidth(0, 100, true);
    area.ToggleRollUp();
    area.Flash();
    EXPECT_EQ(area.FlashCounter(), 0);
    EXPECT_FALSE(area.Config().rolledUp);
}

}  // namespace
