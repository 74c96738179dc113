// Mouse input on real area windows: selection, tabs, title-bar buttons, drag
// threshold, group member rows, history tabs, start-menu clicks, widget
// button pairing and the wheel.
#include "area/AreaGeometry.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "core/GroupFile.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;

// Halves are cut to whole pixels, so a rectangle from 0 to 27 gives 13.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The window procedure has finished when SendMessageW returns, so a test can check the area's
// state on the next line. Mouse messages carry client coordinates, the same space in which the
// tests use the area's item, tab and body rectangles.
void Send(CAreaWnd& area, UINT msg, UINT keys, POINT p) { SendMessageW(area.Hwnd(), msg, keys, MAKELPARAM(p.x, p.y)); }

// MK_LBUTTON is set for the press but not for the release, as Windows reports the button as
// already up in WM_LBUTTONUP.
void Click(CAreaWnd& area, POINT p, UINT keys = 0) {
    Send(area, WM_LBUTTONDOWN, keys | MK_LBUTTON, p);
    Send(area, WM_LBUTTONUP, keys, p);
}

// The index makes each path distinct: Names(2) yields item0.txt and item1.txt. Item n of the area
// is then path n.
std::vector<std::wstring> Names(int n) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < n; ++i)
        paths.push_back(L"C:\\nowhere\\item" + std::to_wstring(i) + L".txt");
    return paths;
}

// Buttons are counted from the right edge of a 320 px bar. At 96 dpi each is 28 px wide, so RollUp
// covers 292 to 319 and Hide 264 to 291; at 144 dpi the width is 42 px and RollUp starts at 278.
// The cases probe first and last pixels, where a rounding slip would show.
TEST(TitleButtonAt, SpansFromTheRightEdgeAt96And144Dpi) {
    using korv::TitleButton;
    struct Case {
        UINT dpi;
        int x;
        // Only with this set is there a sixth button: x 179 at 96 dpi is Search with it and None
        // without.
        bool rss;
        TitleButton expected;
    };
    const Case cases[] = {
        {96, 319, false, TitleButton::RollUp},     {96, 292, false, TitleButton::RollUp},
        {96, 291, false, TitleButton::Hide},       {96, 264, false, TitleButton::Hide},
        {96, 263, false, TitleButton::OnTop},      {96, 236, false, TitleButton::OnTop},
        {96, 235, false, TitleButton::AllConfigs}, {96, 208, false, TitleButton::AllConfigs},
        {96, 207, false, TitleButton::Settings},   {96, 180, false, TitleButton::Settings},
        {96, 179, false, TitleButton::None},       {96, 179, true, TitleButton::Search},
        {96, 151, true, TitleButton::None},        {144, 278, false, TitleButton::RollUp},
        {144, 277, false, TitleButton::Hide},      {144, 236, false, TitleButton::Hide},
        {144, 235, false, TitleButton::OnTop},     {144, 193, false, TitleButton::AllConfigs},
        {144, 151, false, TitleButton::Settings},  {144, 109, true, TitleButton::Search},
        {144, 67, true, TitleButton::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, x " << c.x << (c.rss ? " rss" : ""));
        // The bar height scales like the buttons: 26 px at 96 dpi become 39 at 144.
        const RECT bar{0, 0, 320, c.dpi == 96 ? 26 : 39};
        EXPECT_EQ(korv::TitleButtonAt(bar, POINT{c.x, 5}, c.dpi, c.rss), c.expected);
    }
    // The bottom edge is exclusive, so y 26 is the first row outside a bar 26 px high, although x
    // 319 would be RollUp.
    EXPECT_EQ(korv::TitleButtonAt(RECT{0, 0, 320, 26}, POINT{319, 26}, 96, false), TitleButton::None)
        << "below the bar";
}

// Only releases are sent: the title buttons act on WM_LBUTTONUP without having seen a press.
TEST(AreaTitleClick, ReleasesOnTheButtonsActOnTheArea) {
    // The callbacks refer to these locals, which are declared before the area and so are destroyed
    // after it.
    std::vector<std::wstring> hidden;
    int changes = 0;
    korv::AreaCallbacks callbacks;
    callbacks.hideArea = [&](const std::wstring& id) { hidden.push_back(id); };
    callbacks.areaChanged = [&](const korv::AreaCfg&) { ++changes; };
    korv::AreaCfg record = areatest::ItemsRecord(Names(2));
    record.id = L"area-7";
    auto area = areatest::MakeAreaWith(record, callbacks);
    ASSERT_TRUE(area);
    const RECT bar = area->TitleBarRect();
    // Distances from the right edge pick the button: 40 px falls in Hide (29 to 56), 100 px in
    // AllConfigs (85 to 112) and 70 px in OnTop (57 to 84).
    Send(*area, WM_LBUTTONUP, 0, POINT{bar.right - 40, bar.top + 5});
    EXPECT_EQ(hidden, std::vector<std::wstring>{L"area-7"});
    Send(*area, WM_LBUTTONUP, 0, POINT{bar.right - 100, bar.top + 5});
    EXPECT_TRUE(area->Config().allConfigs);
    // Checked before the next click, so this one report belongs to the allConfigs change alone.
    EXPECT_EQ(changes, 1);
    Send(*area, WM_LBUTTONUP, 0, POINT{bar.right - 70, bar.top + 5});
    EXPECT_TRUE(area->Config().onTop);
}

// Each step is a press or a release on an item (or on empty space, -1).
struct Step {
    UINT msg;
    int item;
    bool ctrl;
    // The selection expected right after this step, not at the end of the case.
    std::set<int> selection;
};

struct SelectionCase {
    const char* name;
    // Set directly through SetSelection, so a case can start from several selected items without
    // sending mouse messages for them.
    std::set<int> before;
    std::vector<Step> steps;
};

// A plain press on an already selected item must leave the whole selection alone, because a drag
// of all of it may follow; only the release narrows it to that item. With ctrl the press has
// already toggled the item, so its release must not narrow anything.
TEST(AreaSelection, PressAndReleaseOnItemsAndEmptySpace) {
    const SelectionCase cases[] = {
        {"press on one of three selected keeps them; the release narrows",
         {1, 2, 3},
         {{WM_LBUTTONDOWN, 2, false, {1, 2, 3}}, {WM_LBUTTONUP, 2, false, {2}}}},
        {"press on an unselected item selects only it",
         {1, 2},
         {{WM_LBUTTONDOWN, 4, false, {4}}, {WM_LBUTTONUP, 4, false, {4}}}},
        {"ctrl on empty space changes nothing", {1, 2}, {{WM_LBUTTONDOWN, -1, true, {1, 2}}}},
        {"plain press on empty space clears", {1, 2}, {{WM_LBUTTONDOWN, -1, false, {}}}},
        {"ctrl-press deselects; its release keeps the rest",
         {1, 2, 3},
         {{WM_LBUTTONDOWN, 2, true, {1, 3}}, {WM_LBUTTONUP, 2, true, {1, 3}}}},
        {"ctrl-press adds", {1}, {{WM_LBUTTONDOWN, 4, true, {1, 4}}, {WM_LBUTTONUP, 4, true, {1, 4}}}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new area for each case keeps the selection, focus and press state of one case out of
        // the next.
        auto area = areatest::MakeArea(areatest::ItemsRecord(Names(6)));
        ASSERT_TRUE(area);
        area->SetSelection(c.before);
        const RECT body = area->BodyRect();
        const POINT empty{body.right - 3, body.bottom - 3};
        // Guards the cases with item -1: if an item reached into this corner, they would test a
        // press on that item instead.
        ASSERT_EQ(area->HitTestItem(empty), -1);
        for (const Step& s : c.steps) {
            const POINT p = s.item < 0 ? empty : Centre(area->ItemRect(s.item));
            Send(*area, s.msg, (s.ctrl ? MK_CONTROL : 0) | (s.msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0), p);
            EXPECT_EQ(area->Selection(), s.selection);
            // Focus follows the pressed item even when ctrl takes it out of the selection, as with
            // item 2 in the deselect case.
            if (s.msg == WM_LBUTTONDOWN && s.item >= 0) {
                EXPECT_EQ(area->FocusedItemIndex(), s.item);
            }
        }
        // This bites only for cases that end in a release, after which no press may remain. Cases
        // that end in a press pass here whatever the state.
        EXPECT_FALSE(area->IsPressed() && c.steps.back().msg == WM_LBUTTONUP);
    }
}

TEST(AreaSelection, APressOnATabSelectsItAndClearsTheSelection) {
    korv::AreaCfg record = areatest::ItemsRecord(Names(3));
    korv::AreaTab second;
    second.title = L"Zwei";
    second.items = Names(1);
    // Together with the tab from ItemsRecord this makes two, so the index of the new tab is 1.
    record.tabs.push_back(second);
    std::vector<int> reported;
    korv::AreaCallbacks callbacks;
    // Keeping the tab index of every report lets the test check both the value and how often the
    // area reported.
    callbacks.areaChanged = [&](const korv::AreaCfg& cfg) { reported.push_back(cfg.activeTab); };
    auto area = areatest::MakeAreaWith(record, callbacks);
    ASSERT_TRUE(area);
    area->SetSelection({0, 2});
    const std::vector<RECT> tabs = area->TabRects();
    ASSERT_EQ(tabs.size(), 2u);
    // The press alone switches the tab; no release is sent.
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, Centre(tabs[1]));
    EXPECT_EQ(area->Config().activeTab, 1);
    EXPECT_TRUE(area->Selection().empty());
    EXPECT_EQ(area->Items().size(), 1u);
    EXPECT_EQ(reported, std::vector<int>{1});
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, Centre(tabs[1]));
    EXPECT_EQ(reported.size(), 1u) << "the active tab again changes nothing";
}

// The threshold is strict and applies to each axis in both directions: a move of exactly cx pixels
// does nothing, cx + 1 starts the drag, and so does -cx - 1.
TEST(AreaDragStart, OnlyBeyondTheSystemDragDistanceWithTheButtonDown) {
    const int cx = GetSystemMetrics(SM_CXDRAG);
    const int cy = GetSystemMetrics(SM_CYDRAG);
    struct Case {
        int dx, dy;
        UINT keys;
        bool dragStarts;
    };
    // The last case moves far enough but without MK_LBUTTON in the keys, so no drag starts and the
    // press stays recorded.
    const Case cases[] = {{cx, 0, MK_LBUTTON, false},     {cx + 1, 0, MK_LBUTTON, true},  {0, cy, MK_LBUTTON, false},
                          {0, -cy - 1, MK_LBUTTON, true}, {-cx - 1, 0, MK_LBUTTON, true}, {cx + 5, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " keys " << c.keys);
        auto area = areatest::MakeArea(areatest::ItemsRecord(Names(3)));
        ASSERT_TRUE(area);
        area->SetSelection({0, 1, 2});
        const POINT p = Centre(area->ItemRect(1));
        Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, p);
        ASSERT_TRUE(area->IsPressed());
        Send(*area, WM_MOUSEMOVE, c.keys, POINT{p.x + c.dx, p.y + c.dy});
        // Starting a drag ends the press, so IsPressed shows whether the threshold was crossed.
        EXPECT_EQ(area->IsPressed(), !c.dragStarts);
        EXPECT_EQ(area->Selection(), (std::set<int>{0, 1, 2})) << "a drag takes the whole selection";
    }
}

TEST(AreaGroupMember, TheRightEndOfAMemberRowRemovesItAPressFurtherLeftSelectsTheGroup) {
    TempDir dir;
    const std::wstring group = dir / L"Work.korvgroup";
    ASSERT_TRUE(korv::WriteGroupFile(group, {dir / L"a.txt", dir / L"b.txt"}));
    auto area = areatest::MakeArea(areatest::ItemsRecord({group}));
    ASSERT_TRUE(area);
    ASSERT_EQ(area->Items()[0].members.size(), 2u);
    // Row 1 of item 0 is b.txt, so a.txt must be what remains after the removal.
    const RECT row = area->GroupMemberRect(0, 1);
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, POINT{row.left + 3, (row.top + row.bottom) / 2});
    Send(*area, WM_LBUTTONUP, 0, POINT{row.left + 3, (row.top + row.bottom) / 2});
    // The selection holds item indexes, so a press on a member row selects the group's index 0,
    // not the member.
    EXPECT_EQ(area->Selection(), std::set<int>{0});
    EXPECT_EQ(korv::ReadGroupItems(group).size(), 2u);
    // One pixel inside the last 18 px of the row. The removal happens on the press and is written
    // to the group file at once, as the next line reads it back from disk.
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, POINT{row.right - 18 + 1, (row.top + row.bottom) / 2});
    EXPECT_EQ(korv::ReadGroupItems(group), std::vector<std::wstring>{dir / L"a.txt"});
    ASSERT_EQ(area->Items().size(), 1u);
    EXPECT_EQ(area->Items()[0].members.size(), 1u) << "re-read after the removal";
}

// In a history tab the items come from usageHistory, so button 3 hands the path to forgetUsage.
TEST(AreaHistoryTab, TheRemoveButtonForgetsThePathInsteadOfRemovingTheItem) {
    TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"used.txt", "x"));
    std::vector<std::vector<std::wstring>> forgotten;
    korv::AreaCallbacks callbacks;
    callbacks.usageHistory = [&](bool) { return std::vector<std::wstring>{dir / L"used.txt"}; };
    callbacks.forgetUsage = [&](const std::vector<std::wstring>& paths) { forgotten.push_back(paths); };
    korv::AreaCfg record = areatest::Record();
    korv::AreaTab tab;
    tab.portal = L"::recent";
    record.tabs.push_back(tab);
    auto area = areatest::MakeAreaWith(record, callbacks);
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->IsHistoryTab());
    ASSERT_EQ(area->Items().size(), 1u);
    const POINT remove = Centre(area->HoverButtonRect(0, 3));
    // HoverButtonAt works from the point alone and needs no earlier mouse move; the hovered item
    // and button below are state that WM_MOUSEMOVE sets.
    const CAreaWnd::ItemButton hit = area->HoverButtonAt(remove);
    EXPECT_EQ(hit.item, 0);
    EXPECT_EQ(hit.button, 3);
    Send(*area, WM_MOUSEMOVE, 0, remove);
    EXPECT_EQ(area->HoveredItem(), 0);
    EXPECT_EQ(area->HoveredButton(), 3);
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, remove);
    EXPECT_EQ(forgotten, (std::vector<std::vector<std::wstring>>{{dir / L"used.txt"}}));
    EXPECT_FALSE(area->IsPressed()) << "a hover button is no item press";
}

TEST(AreaStartMenu, AClickOnAnItemEndsStartMenuModeAndEmptySpaceDoesNot) {
    int ended = 0;
    korv::AreaCallbacks callbacks;
    callbacks.endStartMenuMode = [&] { ++ended; };
    auto area = areatest::MakeAreaWith(areatest::ItemsRecord(Names(2)), callbacks);
    ASSERT_TRUE(area);
    area->SetStartMenuMode(true);
    const RECT body = area->BodyRect();
    // Empty space goes first, while the mode is still on, so the count of 0 shows that this click
    // did not end it.
    Click(*area, POINT{body.right - 3, body.bottom - 3});
    EXPECT_EQ(ended, 0);
    Click(*area, Centre(area->ItemRect(1)));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(area->IsPressed());
}

TEST(AreaWidgetButtons, AReleaseActsOnlyOnTheButtonThatWasPressed) {
    int desktops = 0;
    korv::AreaCallbacks callbacks;
    callbacks.newVirtualDesktop = [&] { ++desktops; };
    auto area = areatest::MakeAreaWith(areatest::Record(L"windows"), callbacks);
    ASSERT_TRUE(area);
    // A memory device context is enough, since the drawing is thrown away. The call is made for
    // the button rectangles it records, which the mouse handling then uses.
    HDC dc = CreateCompatibleDC(nullptr);
    // Starts from an empty list, so that the two buttons drawn next are the only ones and have
    // indexes 0 and 1.
    area->ClearWidgetButtons();
    area->DrawWidgetButtons(dc, RECT{10, 100, 210, 130}, {korv::WidgetButton{1, L"a"}, korv::WidgetButton{2, L"b"}}, 0);
    DeleteDC(dc);
    ASSERT_EQ(area->WidgetButtonRects().size(), 2u);
    const POINT first = Centre(area->WidgetButtonRects()[0]);
    const POINT second = Centre(area->WidgetButtonRects()[1]);
    struct Case {
        POINT press, release;
        int clicks;
    };
    // A click counts only when press and release meet on the same button. Releasing on the
    // neighbour, or at (5, 200) outside the strip, does nothing.
    const Case cases[] = {{first, second, 0}, {first, POINT{5, 200}, 0}, {second, second, 1}, {first, first, 1}};
    for (const Case& c : cases) {
        // All cases share one area and one counter, so the count restarts here.
        desktops = 0;
        Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, c.press);
        EXPECT_GE(area->PressedWidgetButton(), 0);
        Send(*area, WM_LBUTTONUP, 0, c.release);
        EXPECT_EQ(desktops, c.clicks);
        // Any release clears the pressed button, whether or not it acted; otherwise a later
        // release could pair with an old press.
        EXPECT_EQ(area->PressedWidgetButton(), -1);
    }
}

// Each delta is divided by 120 with the rest dropped, not saved up. From row 3, 60 moves nothing,
// 240 goes up two rows to 1, -120 down to 2, -119 nothing, and 1200 stops at row 0.
TEST(AreaWheel, TheItemGridScrollsWholeNotchesAsRows) {
    auto area = areatest::MakeArea(areatest::ItemsRecord(Names(80)));
    ASSERT_TRUE(area);
    struct Case {
        short delta;
        int row;
    };
    area->SetScrollRow(3);
    // The rows build on each other, so the order of the cases matters.
    const Case cases[] = {{60, 3}, {240, 1}, {-120, 2}, {-119, 2}, {1200, 0}};
    for (const Case& c : cases) {
        SendMessageW(area->Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), 0);
        EXPECT_EQ(area->ScrollRow(), c.row) << c.delta;
    }
}

// A point in the left half of a cell inserts before that item, and from the centre on after it: on
// item 1 the right half gives 2. Above the cells the index is 0; beyond the last it is the item
// count, 5.
TEST(AreaInsertIndex, FromThePointWithinOrBesideTheCells) {
    auto area = areatest::MakeArea(areatest::ItemsRecord(Names(5)));
    ASSERT_TRUE(area);
    const RECT a = area->ItemRect(0);
    const RECT b = area->ItemRect(1);
    const RECT last = area->ItemRect(4);
    ASSERT_EQ(a.top, b.top) << "two items in the first row";
    EXPECT_EQ(area->InsertIndexAt(POINT{a.left + 1, a.top + 5}), 0);
    EXPECT_EQ(area->InsertIndexAt(POINT{(a.left + a.right) / 2, a.top + 5}), 1) << "at the centre counts as right";
    EXPECT_EQ(area->InsertIndexAt(POINT{b.right - 1, b.top + 5}), 2);
    EXPECT_EQ(area->InsertIndexAt(POINT{a.left, a.top - 1}), 0) << "above every cell";
    EXPECT_EQ(area->InsertIndexAt(POINT{last.right + 1, last.top + 5}), 5) << "right of the last one";
    EXPECT_EQ(area->InsertIndexAt(POINT{last.left, last.bottom + 20}), 5);
}

}  // namespace
