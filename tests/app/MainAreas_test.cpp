// The main window with its area windows on the stand-in desktop: windows for
// the shown areas, delete with undo, duplicate, hide, new areas from the tray
// and drawn on the desktop, rebuilds that wait for a modal loop, dock links,
// peek, start-menu mode and the global hotkeys with their fallbacks.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/MainWnd.h"
#include "app/RubberBand.h"
#include "app/fakeshell/RealInput.h"
#include "app/fakeshell/ShellFixture.h"
#include "area/AreaWnd.h"
#include "core/Hotkey.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "core/config/ConfigLoad.h"
#include "dialogs/main/NewAreaTypeDlg.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::IdsOf;
using apptest::kWaitMs;
using apptest::LogHas;
using apptest::LogHasPrefix;
using korv::AreaCfg;
using korv::CMainWnd;
using korvtest::PumpUntil;

// Four areas cover the combinations that matter: plain, hidden, in front, and one of another kind.
// The window ids are compared as an ordered list, so the windows must follow the order of the
// configuration with b left out, not merely be the right set.
TEST_F(AreaShell, EveryShownAreaGetsItsWindowEmbeddedOrInFront) {
    AreaCfg hidden = Area(L"b", 100, 300, 150, 100);
    hidden.hidden = true;
    AreaCfg front = Area(L"c", 300, 60, 150, 100);
    front.onTop = true;
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), hidden, front, Area(L"d", 500, 60, 120, 90, L"clock")});

    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"a", L"c", L"d"}));
    EXPECT_EQ(w.FindAreaWnd(L"b"), nullptr);
    // The expectations come from each window's own `onTop` instead of a table. For a and d that
    // means a child of `m_host` without the topmost style, for c the reverse, so both sides are
    // checked in one pass.
    for (const auto& area : w.AreaWindows()) {
        HWND h = area->Hwnd();
        ASSERT_TRUE(IsWindow(h));
        EXPECT_EQ(fakeshell::ClassOf(h), L"KorvArea");
        EXPECT_TRUE(IsWindowVisible(h));
        const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
        EXPECT_TRUE(ex & WS_EX_LAYERED);
        EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
        const bool onTop = area->Config().onTop;
        EXPECT_EQ(area->IsEmbedded(), !onTop);
        EXPECT_EQ(GetParent(h) == m_host, !onTop);
        EXPECT_EQ((ex & WS_EX_TOPMOST) != 0, onTop);
    }
    const auto log = Log();
    EXPECT_TRUE(LogHas(log, L"Bereich erstellt: a (eingebettet)"));
    EXPECT_TRUE(LogHas(log, L"Bereich erstellt: c (im Vordergrund)"));
    EXPECT_TRUE(LogHas(log, L"Bereich erstellt: d (eingebettet)"));
    // Checked by prefix because the words in brackets depend on how an area is placed. A line
    // about b in either form would be a failure.
    EXPECT_FALSE(LogHasPrefix(log, L"Bereich erstellt: b"));
}

// The deleted area sits in the middle on purpose: an undo that appended the record instead of
// putting it back at its old index would give a, c, b and fail the order check.
TEST_F(AreaShell, DeletedAreaLeavesTheFileAndUndoPutsItBackAtItsPlaceWithOneSave) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), Area(L"b", 250, 60, 150, 100), Area(L"c", 450, 60, 150, 100)});
    // The handle has to be taken before the deletion, since afterwards `FindAreaWnd` returns null
    // and there would be nothing left to test with `IsWindow`.
    HWND old = w.FindAreaWnd(L"b")->Hwnd();
    ASSERT_TRUE(w.PostDeleteArea(L"b"));
    ASSERT_TRUE(PumpUntil([&] { return w.FindAreaWnd(L"b") == nullptr; }, kWaitMs));
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(IdsOf(Saved().areas), (std::vector<std::wstring>{L"a", L"c"}));
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(226), {L"Titel b"}));
    ASSERT_NE(w.Undos().NewestLabel(), nullptr);
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(222));
    EXPECT_TRUE(LogHas(Log(), L"Bereich gelöscht: b"));

    // The count is taken after the deletion has done its own saving, so the difference measures
    // the undo alone. Restoring the record and saving it in separate steps would give 2.
    const int saves = w.SaveCount();
    PostMessageW(w.Hwnd(), korv::kMsgUndo, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return w.FindAreaWnd(L"b") != nullptr; }, kWaitMs));
    EXPECT_EQ(w.SaveCount() - saves, 1);
    EXPECT_EQ(IdsOf(Saved().areas), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_TRUE(IsWindowVisible(w.FindAreaWnd(L"b")->Hwnd()));
    // Undoing uses up its entry. The deletion pushed the only one, so the list must be empty
    // again.
    EXPECT_TRUE(w.Undos().Empty());
}

// The run state belongs to the source alone. Stopwatch and countdown fields are therefore all set
// away from their resting values first; a field copied along by mistake then shows up as 5000, 777
// and so on instead of 0 or -1.
TEST_F(AreaShell, ADuplicateHasAFreshIdTheOffsetAndAFreshRunState) {
    AreaCfg sw = Area(L"sw", 60, 60, 150, 100, L"stopwatch");
    sw.swElapsedMs = 5000;
    sw.swStartedAt = 1700000000000;
    sw.swLaps = {1000, 2000};
    sw.cdRemainingMs = 777;
    sw.cdEndsAt = 1700000001000;
    sw.allConfigs = true;
    // The second area shows where the copy is inserted. With sw alone, inserting after the source
    // and appending at the end would look the same.
    CMainWnd& w = Start({sw, Area(L"next", 400, 60, 150, 100)});
    ASSERT_TRUE(w.PostAreaAction(korv::kAreaActionDuplicate, L"sw"));
    // The wait is on the number of records, because the id of the copy is not known until its
    // record exists.
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().areas.size() == 3; }, kWaitMs));

    const korv::Config saved = Saved();
    ASSERT_EQ(saved.areas.size(), 3u);
    const AreaCfg& copy = saved.areas[1];  // directly after its source
    EXPECT_EQ(saved.areas[0].id, L"sw");
    EXPECT_EQ(saved.areas[2].id, L"next");
    // `rfind` with position 0 can only match at the very start, so this is a prefix test; the rest
    // of the id is left open because it is generated.
    EXPECT_EQ(copy.id.rfind(L"area-", 0), 0u);
    EXPECT_EQ(copy.title, fw::FormatText(korv::Tr(567), {L"Titel sw"}));
    EXPECT_EQ(copy.x, 60 + 28);
    EXPECT_EQ(copy.y, 60 + 28);
    EXPECT_EQ(copy.swElapsedMs, 0);
    EXPECT_EQ(copy.swStartedAt, 0);
    EXPECT_TRUE(copy.swLaps.empty());
    // A countdown that has not run has -1 here, unlike the other fields, where 0 is the resting
    // value.
    EXPECT_EQ(copy.cdRemainingMs, -1);
    EXPECT_EQ(copy.cdEndsAt, 0);
    EXPECT_FALSE(copy.allConfigs);
    EXPECT_FALSE(copy.hidden);
    // The source keeps its state.
    EXPECT_EQ(saved.areas[0].swElapsedMs, 5000);
    EXPECT_NE(w.FindAreaWnd(copy.id), nullptr);
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(568));

    // A second copy made at once never takes the first one's id.
    ASSERT_TRUE(w.PostAreaAction(korv::kAreaActionDuplicate, L"sw"));
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().areas.size() == 4; }, kWaitMs));
    // The second copy also goes directly behind its source, giving sw, second copy, first copy,
    // next. Indexes 1 and 2 are thus the two copies.
    EXPECT_NE(w.GetConfig().areas[1].id, w.GetConfig().areas[2].id);

    // One undo takes back one duplicate: four records become three, and the earlier copy stays
    // together with its window.
    PostMessageW(w.Hwnd(), korv::kMsgUndo, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().areas.size() == 3; }, kWaitMs));
    EXPECT_EQ(w.AreaWindows().size(), 3u);
}

// Two kinds of hiding must stay apart: the `hidden` flag of one area, which is saved, and the
// switch that hides all. `kept` has the flag from the start, a gets it during the test, and b is
// only touched by the switch.
TEST_F(AreaShell, HidingOneAreaAndAllAreas) {
    AreaCfg kept = Area(L"kept", 300, 60, 150, 100);
    kept.hidden = true;
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), kept, Area(L"b", 450, 60, 150, 100)});
    HWND a = w.FindAreaWnd(L"a")->Hwnd();
    ASSERT_TRUE(w.PostHideArea(L"a"));
    ASSERT_TRUE(PumpUntil([&] { return w.FindAreaWnd(L"a") == nullptr; }, kWaitMs));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_TRUE(Saved().FindArea(L"a")->hidden);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(269), {L"Titel a"}));
    EXPECT_TRUE(LogHas(Log(), L"Bereich ausgeblendet: a"));
    // Hiding one area pushes no undo entry, unlike deleting it.
    EXPECT_TRUE(w.Undos().Empty());

    // The command is sent, not posted, so its effect can be checked on the next line without
    // pumping. The same command is a toggle: the second one brings the areas back.
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdHideAll, 0);
    EXPECT_TRUE(w.AllHidden());
    EXPECT_TRUE(w.AreaWindows().empty());
    EXPECT_EQ(korv::ToastText(), korv::Tr(296));
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdHideAll, 0);
    EXPECT_FALSE(w.AllHidden());
    // Areas marked hidden stay away.
    EXPECT_EQ(WindowIds(), std::vector<std::wstring>{L"b"});
}

// Draws a frame on an open rubber band as the mouse would, in screen pixels.
void Draw(korv::CRubberBandWnd& band, POINT from, POINT to) {
    // Mouse messages carry client coordinates, while the callers think in screen pixels. With an
    // origin of (-100, 0), for example, the screen point (200, 150) has to be sent as (300, 150).
    const POINT o = band.Origin();
    HWND h = band.Hwnd();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x - o.x, from.y - o.y));
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x - o.x, to.y - o.y));
    // Letting the button go ends the drawing, and the band goes away afterwards. Callers pump
    // until `RubberBand()` is null and must not use their reference after that.
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(to.x - o.x, to.y - o.y));
}

// Creating an area while everything is hidden would leave the user with nothing to see, so
// finishing the frame also has to end the hidden state and bring back the window of a.
TEST_F(AreaShell, ANewAreaFromTheTrayWhileAllAreHiddenShowsThemFirst) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdHideAll, 0);
    ASSERT_TRUE(w.AllHidden());
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdNewClock, 0);
    ASSERT_NE(w.RubberBand(), nullptr);
    // A second start while one band is open is ignored.
    korv::CRubberBandWnd* band = w.RubberBand();
    // This second command asks for another kind. That the area made below is still a clock shows
    // that it neither replaced the open band nor changed the kind the band was opened for.
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdNewItems, 0);
    EXPECT_EQ(w.RubberBand(), band);

    // The frame runs from (200, 150) to (420, 330), which gives the width of 220 and the height of
    // 180 expected below.
    Draw(*band, POINT{200, 150}, POINT{420, 330});
    ASSERT_TRUE(PumpUntil([&] { return w.RubberBand() == nullptr; }, kWaitMs));
    EXPECT_FALSE(w.AllHidden());
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.areas.size(), 2u);
    const AreaCfg& made = saved.areas[1];
    EXPECT_EQ(made.kind, L"clock");
    EXPECT_EQ(made.title, korv::Tr(61));
    EXPECT_EQ(made.x, 200);
    EXPECT_EQ(made.y, 150);
    EXPECT_EQ(made.w, 220);
    EXPECT_EQ(made.h, 180);
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"a", made.id}));
}

// `GetWindowRect` answers in screen coordinates for child windows too, so the result can be
// compared directly with a drawn frame even when the area is embedded in the desktop.
RECT WindowRectOf(const CAreaWnd& area) {
    RECT r{};
    GetWindowRect(area.Hwnd(), &r);
    return r;
}

// A new area keeps the frame drawn, grown only to its kind's minimum, and the
// saved record has the size its window shows.
TEST_F(AreaShell, ANewAreaHasTheFrameDrawnOrItsKindsMinimumAndIsSavedAsShown) {
    korvtest::TempDir used;
    std::vector<std::wstring> history;
    // Eight used files give the recent area more rows than fit into its frame, which is only 40
    // pixels high. The files really exist on disk, and each one gets a time of its own when it is
    // recorded below.
    for (int i = 0; i < 8; ++i) {
        history.push_back(used / (L"benutzt" + std::to_wstring(i) + L".txt"));
        ASSERT_TRUE(korvtest::WriteBytes(history.back(), "x"));
    }
    CMainWnd& w = Start({}, [&](korv::Config& cfg) {
        for (size_t i = 0; i < history.size(); ++i)
            cfg.RecordUsage(history[i], 1700000000000 + static_cast<int64_t>(i));
    });
    // The countdown's settings dialog that follows is cancelled.
    fw::DialogSeam dialogs{fw::DialogSeam::Handlers{}};
    struct Case {
        const char* name;
        UINT command;
        RECT frame;
        bool contentIsTaller;  // the area's content would need more than its minimum
    };
    // The frames are screen edges, so the first is 200 wide and 115 high, the narrow clock 60 by
    // 240 and the last clock 260 by 160. They lie apart from one another, and the areas made in
    // earlier rounds stay open while later ones are drawn.
    const std::vector<Case> cases{
        {"stopwatch lower than its minimum", korv::kCmdNewStopwatch, RECT{40, 60, 240, 175}, false},
        {"countdown lower than its minimum", korv::kCmdNewCountdown, RECT{260, 60, 460, 175}, false},
        {"recently used with more rows than shown", korv::kCmdNewRecent, RECT{480, 60, 610, 100}, true},
        {"clock narrower than the minimum width", korv::kCmdNewClock, RECT{640, 60, 700, 300}, false},
        {"clock as drawn", korv::kCmdNewClock, RECT{40, 400, 300, 560}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageW(w.Hwnd(), WM_COMMAND, c.command, 0);
        ASSERT_NE(w.RubberBand(), nullptr);
        Draw(*w.RubberBand(), POINT{c.frame.left, c.frame.top}, POINT{c.frame.right, c.frame.bottom});
        ASSERT_TRUE(PumpUntil([&] { return w.RubberBand() == nullptr; }, kWaitMs));
        const AreaCfg made = w.GetConfig().areas.back();
        CAreaWnd* area = w.FindAreaWnd(made.id);
        ASSERT_NE(area, nullptr);
        const RECT shown = WindowRectOf(*area);
        // The larger of the drawn height and the kind's minimum wins. The explicit `int` is needed
        // because the edges of a `RECT` are `LONG`, and `std::max` cannot deduce one type from two
        // different ones.
        const int height = std::max<int>(c.frame.bottom - c.frame.top, area->MinHeight());
        EXPECT_EQ(shown.bottom - shown.top, height);
        // At a scale of one, the clock frame of 60 comes out 120 wide, while the stopwatch frame
        // of 200 stays as it was drawn.
        EXPECT_EQ(shown.right - shown.left, std::max<int>(c.frame.right - c.frame.left, area->Scale(120)));
        // The top left corner stays where the drag began; an area that has to grow does so to the
        // right and downwards.
        EXPECT_EQ(shown.left, c.frame.left);
        EXPECT_EQ(shown.top, c.frame.top);
        // Guards the point of the recent case: the content does need more room than the window
        // got, so the height above is the result of ignoring the content and not of a list that
        // happened to fit.
        if (c.contentIsTaller) {
            EXPECT_GT(area->ContentHeight(), height);
        }
        const AreaCfg* saved = Saved().FindArea(made.id);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->x, shown.left);
        EXPECT_EQ(saved->y, shown.top);
        EXPECT_EQ(saved->w, shown.right - shown.left);
        EXPECT_EQ(saved->h, shown.bottom - shown.top);
    }
}

// An area whose stored height is below what its items need grows to show
// them; its record grows with it and is saved so.
TEST_F(AreaShell, AStoredAreaThatGrowsToItsItemsIsSavedAtTheSizeShown) {
    korvtest::TempDir files;
    AreaCfg area = Area(L"a", 60, 60, 130, 40);
    // Must come before `tabs[0]` is used below, since the record has to have a first tab to put
    // the items in.
    area.EnsureTab();
    for (int i = 0; i < 6; ++i) {
        const std::wstring path = files / (L"datei" + std::to_wstring(i) + L".txt");
        ASSERT_TRUE(korvtest::WriteBytes(path, "x"));
        area.tabs[0].items.push_back(path);
    }
    CMainWnd& w = Start({area});
    const CAreaWnd* shown = w.FindAreaWnd(L"a");
    ASSERT_NE(shown, nullptr);
    const RECT r = WindowRectOf(*shown);
    // Without real growth the comparisons that follow would also pass for an area that was simply
    // left at its stored height of 40.
    ASSERT_GT(r.bottom - r.top, 40) << "grown to its items";
    EXPECT_EQ(w.GetConfig().FindArea(L"a")->h, r.bottom - r.top);
    // The record in memory is checked before the shutdown and the file only after it, so the test
    // does not depend on the moment at which the grown height is written.
    w.Shutdown();
    EXPECT_EQ(Saved().FindArea(L"a")->h, r.bottom - r.top);
}

// Neither of the two has a kind of its own: both are stored as "items", and only the portal of
// their single tab tells them apart. The title text is used twice, for the area and for that tab.
TEST_F(AreaShell, UnsortedAndRecentAreItemsAreasOnAVirtualPortal) {
    struct Case {
        UINT command;
        const wchar_t* portal;
        int title;
    };
    CMainWnd& w = Start({});
    for (const Case& c :
         {Case{korv::kCmdNewUnsorted, L"::unsorted", 293}, Case{korv::kCmdNewRecent, L"::recent", 334}}) {
        SendMessageW(w.Hwnd(), WM_COMMAND, c.command, 0);
        ASSERT_NE(w.RubberBand(), nullptr);
        Draw(*w.RubberBand(), POINT{100, 100}, POINT{300, 260});
        ASSERT_TRUE(PumpUntil([&] { return w.RubberBand() == nullptr; }, kWaitMs));
        // New areas are appended, so the last record is the one from this round. The reference
        // holds only until the next round adds to the list.
        const AreaCfg& made = w.GetConfig().areas.back();
        EXPECT_EQ(made.kind, L"items");
        EXPECT_EQ(made.title, korv::Tr(c.title));
        ASSERT_EQ(made.tabs.size(), 1u);
        EXPECT_EQ(made.tabs[0].portal, c.portal);
        EXPECT_EQ(made.tabs[0].title, korv::Tr(c.title));
    }
}

// The press and the hold are real input; the drag that follows is handed to
// the band directly: under Wine the X server keeps the pointer grabbed for the
// stand-in desktop's window that got the press, so the band would not see it.
void FinishHeldDrag(korv::CRubberBandWnd& band, POINT to) {
    const POINT o = band.Origin();
    HWND h = band.Hwnd();
    // The pointer first stops 100 pixels short on both axes, then reaches the target. For a target
    // of (560, 420) the band sees a move to (460, 320) before the final one.
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x - 100 - o.x, to.y - 100 - o.y));
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x - o.x, to.y - o.y));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(to.x - o.x, to.y - o.y));
}

// Presses the real left button at `from` on the stand-in desktop and holds it
// until the rubber band opens in desktop mode, then draws to `to`.
::testing::AssertionResult HoldAndDraw(CMainWnd& w, POINT from, POINT to) {
    // The real button is released by a destructor so that it happens on every way out, the early
    // failures included. A button left down would carry over into the tests that follow.
    struct Release {
        ~Release() { fakeshell::Xdotool(L"mouseup 1"); }
    } release;
    // Moving and pressing go out in one xdotool call, which works through its arguments in order,
    // so the press lands at the new position.
    if (!fakeshell::Xdotool(L"mousemove " + std::to_wstring(from.x) + L" " + std::to_wstring(from.y) + L" mousedown 1"))
        return ::testing::AssertionFailure() << "xdotool did not start";
    // The messages have to be pumped during the hold: the window procedure that watches it runs on
    // this same thread and would see nothing while the test just slept.
    if (!PumpUntil([&] { return w.RubberBand() != nullptr; }, kWaitMs))
        return ::testing::AssertionFailure() << "no rubber band after the hold";
    if (!w.RubberBand()->Held()) return ::testing::AssertionFailure() << "the band is not in desktop mode";
    FinishHeldDrag(*w.RubberBand(), to);
    return ::testing::AssertionSuccess();
}

// Follows the whole path from the real press over the held band to the type dialog, which the seam
// answers, and on to the finished area. The dialog is modal, so its handler runs while this test
// is still inside one of its waits.
TEST_F(AreaShell, PressAndHoldOnTheDesktopDrawsAFrameAndTheChosenKindFillsIt) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    CMainWnd& w = Start({});
    std::vector<std::wstring> captions;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND dialog) {
        // One caption is stored per id, and a button that is missing would add an empty text
        // because the buffer starts zeroed. So the index in `captions` always equals the distance
        // from the first button id.
        for (int id = korv::kKindButtonFirstId; id <= korv::kKindButtonLastId; ++id) {
            wchar_t text[128] = {};
            GetDlgItemTextW(dialog, id, text, 128);
            captions.push_back(text);
        }
        // The click is sent to the dialog in the form a button uses itself, with its id and
        // notification in one parameter and its handle in the other. The clock expected below is
        // the kind behind this id.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1471, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1471)));
    };
    fw::DialogSeam seam(answer);
    ASSERT_TRUE(HoldAndDraw(w, POINT{300, 200}, POINT{560, 420}));
    ASSERT_TRUE(PumpUntil([&] { return !w.GetConfig().areas.empty(); }, kWaitMs));

    // Has to be an ASSERT, because fixed indexes up to 15 are read next.
    ASSERT_EQ(captions.size(), static_cast<size_t>(korv::kKindCount));
    EXPECT_EQ(captions[1], korv::KindDisplayName(L"clock"));
    EXPECT_EQ(captions[15], korv::KindDisplayName(L"sysinfo"));
    const AreaCfg& made = w.GetConfig().areas[0];
    EXPECT_EQ(made.kind, L"clock");
    // The frame from (300, 200) to (560, 420) gives 260 by 220, so the area keeps what was drawn
    // before the dialog came up.
    EXPECT_EQ(made.x, 300);
    EXPECT_EQ(made.y, 200);
    EXPECT_EQ(made.w, 260);
    EXPECT_EQ(made.h, 220);
    EXPECT_NE(w.FindAreaWnd(made.id), nullptr);
    EXPECT_EQ(Saved().areas.size(), 1u);
}

TEST_F(AreaShell, ACancelledTypeDialogCreatesNothing) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    CMainWnd& w = Start({});
    int dialogs = 0;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND) { ++dialogs; };  // left open: ends with IDCANCEL
    fw::DialogSeam seam(answer);
    ASSERT_TRUE(HoldAndDraw(w, POINT{300, 200}, POINT{560, 420}));
    ASSERT_TRUE(PumpUntil([&] { return dialogs == 1 && w.RubberBand() == nullptr; }, kWaitMs));
    // "Nothing was created" is only worth checking once every message already waiting has been
    // handled; one of them could still have made the area.
    korvtest::PumpPending();
    EXPECT_TRUE(w.GetConfig().areas.empty());
    EXPECT_TRUE(w.AreaWindows().empty());
}

// The press is handed in as the message itself, so no real mouse is needed. Whether the watch was
// started is read from its timer.
TEST_F(AreaShell, APressStartsTheHoldWatchOnlyOnTheFreeDesktopWhileNothingElseRuns) {
    struct Case {
        const wchar_t* name;
        POINT at;
        UINT before;  // a message that puts the program in a busy state, or 0
        bool watches;
    };
    // Area a covers x from 60 to 210 and y from 60 to 160, so (100, 100) lies on it and (600, 400)
    // on the free desktop. The last two cases repeat that free point to show that it is the busy
    // state which stops the watch.
    const std::vector<Case> cases{
        {L"bare desktop", POINT{600, 400}, 0, true},
        {L"on an area", POINT{100, 100}, 0, false},
        {L"off the desktop", POINT{1400, 900}, 0, false},
        {L"during peek", POINT{600, 400}, korv::kMsgPeekDown, false},
        {L"in start-menu mode", POINT{600, 400}, korv::kMsgToggleStartMenuMode, false},
    };
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) SendMessageW(w.Hwnd(), c.before, 0, 0);
        SendMessageW(w.Hwnd(), korv::kMsgDesktopMouseDown, static_cast<WPARAM>(c.at.x), c.at.y);
        // `KillTimer` succeeds only for a timer that exists, so this one call both answers whether
        // the watch runs and stops it before the next case.
        EXPECT_EQ(KillTimer(w.Hwnd(), korv::kTimerDesktopHold) != FALSE, c.watches);
        // Each busy state is ended again here. Left on, it would make the next case pass or fail
        // for the wrong reason.
        if (c.before == korv::kMsgPeekDown) SendMessageW(w.Hwnd(), korv::kMsgPeekUp, 0, 0);
        if (c.before == korv::kMsgToggleStartMenuMode) SendMessageW(w.Hwnd(), korv::kMsgStartMenuModeOff, 0, 0);
    }
    // A watch whose button is up (the release went unseen) stops at its next tick.
    SendMessageW(w.Hwnd(), korv::kMsgDesktopMouseDown, 600, 400);
    // The tick is sent by hand instead of waiting for the timer. No real button is down in this
    // test, which is exactly the state after an unseen release.
    SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerDesktopHold, 0);
    EXPECT_FALSE(KillTimer(w.Hwnd(), korv::kTimerDesktopHold));
    EXPECT_EQ(w.RubberBand(), nullptr);
}

// A modal loop started by an area returns into that area's code, so the object must not be
// destroyed under it. Deletion therefore has two steps: the area leaves the list at once, and
// window and object go once the loop is over.
TEST_F(AreaShell, AnAreaInsideItsModalLoopOutlivesItsDeletionUntilTheLoopEnds) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    CAreaWnd* area = w.FindAreaWnd(L"a");
    HWND h = area->Hwnd();
    {
        // Stands for a running modal loop: the area counts as busy until the closing brace.
        fw::ModalDepth::Scope loop(area->Busy());
        ASSERT_TRUE(w.PostDeleteArea(L"a"));
        ASSERT_TRUE(PumpUntil([&] { return w.FindAreaWnd(L"a") == nullptr; }, kWaitMs));
        // Hidden and kept: the loop returns into a live object.
        EXPECT_TRUE(IsWindow(h));
        EXPECT_FALSE(IsWindowVisible(h));
        // The raw pointer is still good although `FindAreaWnd` no longer knows the area, because
        // the retired list, which holds one entry now, keeps the object.
        EXPECT_EQ(area->Config().id, L"a");
        EXPECT_EQ(w.Retired().Pending(), 1u);
    }
    // With the loop over, the retired area is cleared away while messages are pumped. From here on
    // `area` must not be used any more.
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(h); }, kWaitMs));
    EXPECT_EQ(w.Retired().Pending(), 0u);
}

// Only a is busy, yet b has to wait as well: the rebuild replaces all windows together or none.
TEST_F(AreaShell, ARebuildAskedForDuringAModalLoopWaitsForItsEnd) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), Area(L"b", 300, 60, 150, 100)});
    CAreaWnd* area = w.FindAreaWnd(L"a");
    HWND h = area->Hwnd();
    HWND other = w.FindAreaWnd(L"b")->Hwnd();
    {
        fw::ModalDepth::Scope loop(area->Busy());
        // Running the setup again rebuilds every area window, also when the
        // user cancels the wizard.
        fw::DialogSeam cancelling{fw::DialogSeam::Handlers{}};
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdRerunSetup, 0);
        // Gives a rebuild that wrongly failed to wait the chance to run, so the checks below would
        // catch it.
        korvtest::PumpPending();
        EXPECT_EQ(w.FindAreaWnd(L"a"), area);
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_TRUE(IsWindow(other));
        EXPECT_FALSE(LogHasPrefix(Log(), L"Bereiche wiederhergestellt: "));
    }
    ASSERT_TRUE(PumpUntil([&] { return LogHas(Log(), L"Bereiche wiederhergestellt: 2"); }, kWaitMs));
    // Both old handles are dead while the same ids have windows again, which tells a true rebuild
    // from one that left the windows standing.
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindow(other));
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"a", L"b"}));
}

// The setup run again comes in front of the areas, also of those kept in front.
TEST_F(AreaShell, TheSetupRunAgainComesInFrontOfTheAreas) {
    // A topmost window stays above all ordinary ones, so raising the wizard among the ordinary
    // windows would not be enough to pass this test.
    AreaCfg front = Area(L"front", 300, 200, 400, 300, L"clock");
    front.onTop = true;
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), front});
    HWND kept = w.FindAreaWnd(L"front")->Hwnd();
    int wizards = 0;
    bool inFront = false;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND dialog) {
        ++wizards;
        // The order has to be read in here, as the dialog exists only while it is modal. The
        // result is kept and checked after the command has returned.
        inFront = apptest::IsAbove(dialog, kept) && IsWindowVisible(dialog);
    };
    fw::DialogSeam seam(answer);
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdRerunSetup, 0);
    EXPECT_EQ(wizards, 1);
    EXPECT_TRUE(inFront);
}

// ---------------------------------------------------------------------------
// Dock links, peek and start-menu mode

class DockedAreas : public AreaShell {
protected:
    // "up" covers y 60 to 190 and "low" starts at 202, a gap of 12, shifted 10 to the right.
    // "apart" lies beside them and "far" begins 88 below "low", so exactly one pair is docked. The
    // alpha of 150 can be told from the full 255 of a peek.
    CMainWnd& StartDocked() {
        // Tall enough for any kind's minimum height, which the areas grow to.
        return Start({Area(L"up", 100, 60, 200, 130), Area(L"low", 110, 202, 200, 130),
                      Area(L"apart", 400, 60, 150, 130), Area(L"far", 100, 420, 200, 130)},
                     [](korv::Config& c) { c.itemsAlpha = 150; });
    }
    // Goes through the callback that an area itself uses to report a move. A null `to` means the
    // place where the area is now; a rectangle means a place only proposed during a drag. The id
    // must have a window, because the result is used without a check.
    void Moved(const wchar_t* id, const RECT* to) {
        CAreaWnd* a = main->FindAreaWnd(id);
        a->Host().callbacks.updateDockLinks(a, to);
    }
};

TEST_F(DockedAreas, AStripJoinsExactlyTheDockedGapAndFollowsTheMove) {
    CMainWnd& w = StartDocked();
    Moved(L"low", nullptr);
    ASSERT_EQ(w.DockLinks().Count(), 1u);
    const korv::DockStrip& s = w.DockLinks().Strip(0);
    // The strip runs from the bottom left of "up" at (100, 190) to the top left of "low" at (110,
    // 202), each end set 3 pixels in, hence x 103 and 113.
    EXPECT_EQ(s.start.x, 103);
    EXPECT_EQ(s.start.y, 190);
    EXPECT_EQ(s.end.x, 113);
    EXPECT_EQ(s.end.y, 202);
    HWND link = w.DockLinks().Window(0);
    ASSERT_TRUE(IsWindow(link));
    EXPECT_EQ(fakeshell::ClassOf(link), korv::kDockLinkClass);
    EXPECT_EQ(GetParent(link), m_host);
    RECT lr{};
    GetWindowRect(link, &lr);
    const RECT want = korv::DockStripWindowRect(s);
    EXPECT_EQ(lr.left, want.left);
    EXPECT_EQ(lr.top, want.top);

    // While the lower area is dragged closer the strip follows the proposed place.
    const RECT closer{100, 195, 300, 325};
    Moved(L"low", &closer);
    ASSERT_EQ(w.DockLinks().Count(), 1u);
    EXPECT_EQ(w.DockLinks().Window(0), link);  // the same window, moved
    EXPECT_EQ(w.DockLinks().Strip(0).end.x, 103);
    EXPECT_EQ(w.DockLinks().Strip(0).end.y, 195);
    GetWindowRect(link, &lr);
    // The proposed top is 195 and "up" ends at 190, so the link window shrinks to the 5 pixels
    // that are left of the gap.
    EXPECT_EQ(lr.bottom - lr.top, 5);

    // Dragged away: no strip, no link window.
    const RECT away{700, 400, 900, 500};
    Moved(L"low", &away);
    EXPECT_EQ(w.DockLinks().Count(), 0u);
    EXPECT_FALSE(IsWindow(link));
}

// Removes the lower of two docked areas in some way; its strip must go along.
void ExpectTheStripGoesWithTheArea(CMainWnd& w, const std::function<void()>& removeLow,
                                   const std::function<void(const wchar_t*, const RECT*)>& moved) {
    // The strip has to exist first, or its absence at the end would prove nothing. A failing
    // ASSERT leaves only this helper, and gtest allows it here because the function returns void.
    moved(L"low", nullptr);
    ASSERT_EQ(w.DockLinks().Count(), 1u);
    HWND link = w.DockLinks().Window(0);
    removeLow();
    ASSERT_TRUE(PumpUntil([&] { return w.FindAreaWnd(L"low") == nullptr; }, kWaitMs));
    EXPECT_EQ(w.DockLinks().Count(), 0u);
    EXPECT_FALSE(IsWindow(link));
}

// This test and the two after it differ only in how the area is removed. `Moved` is passed in as a
// function because it is a protected member of the fixture, out of reach for the free helper.
TEST_F(DockedAreas, NoStripOutlivesADeletedArea) {
    CMainWnd& w = StartDocked();
    ExpectTheStripGoesWithTheArea(
        w, [&] { w.PostDeleteArea(L"low"); }, [&](const wchar_t* id, const RECT* r) { Moved(id, r); });
}

TEST_F(DockedAreas, NoStripOutlivesAHiddenArea) {
    CMainWnd& w = StartDocked();
    ExpectTheStripGoesWithTheArea(
        w, [&] { w.PostHideArea(L"low"); }, [&](const wchar_t* id, const RECT* r) { Moved(id, r); });
}

TEST_F(DockedAreas, NoStripOutlivesHidingAllAreas) {
    CMainWnd& w = StartDocked();
    ExpectTheStripGoesWithTheArea(
        w, [&] { SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdHideAll, 0); },
        [&](const wchar_t* id, const RECT* r) { Moved(id, r); });
}

TEST_F(DockedAreas, PeekRaisesEveryAreaAtFullAlphaHidesTheStripsAndPutsBothBack) {
    CMainWnd& w = StartDocked();
    Moved(L"low", nullptr);
    ASSERT_EQ(w.DockLinks().Count(), 1u);
    // Establishes the starting alpha, so that 255 during the peek and 150 after it are real
    // changes.
    for (const auto& a : w.AreaWindows())
        EXPECT_EQ(a->CurrentAlpha(), 150);

    SendMessageW(w.Hwnd(), korv::kMsgPeekDown, 0, 0);
    EXPECT_TRUE(w.Peeking());
    EXPECT_EQ(w.DockLinks().Count(), 0u);
    for (const auto& a : w.AreaWindows()) {
        EXPECT_TRUE(a->IsRaised());
        EXPECT_EQ(a->CurrentAlpha(), 255);
        // A raised area leaves the desktop host and becomes topmost; as a child of the host it
        // could not come in front of other programs' windows.
        EXPECT_NE(GetParent(a->Hwnd()), m_host);
        EXPECT_TRUE(GetWindowLongPtrW(a->Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    }

    SendMessageW(w.Hwnd(), korv::kMsgPeekUp, 0, 0);
    EXPECT_FALSE(w.Peeking());
    // The strip returns without another reported move, so ending the peek has to work out the
    // links again by itself.
    EXPECT_EQ(w.DockLinks().Count(), 1u);
    for (const auto& a : w.AreaWindows()) {
        EXPECT_FALSE(a->IsRaised());
        EXPECT_EQ(a->CurrentAlpha(), 150);
        EXPECT_EQ(GetParent(a->Hwnd()), m_host);
    }
}

TEST_F(DockedAreas, AHeldPeekHotkeyEndsWhenItsKeyIsUp) {
    CMainWnd& w = StartDocked();
    // The hotkey message is sent directly, with the id that starts the peek, so no key is really
    // pressed.
    SendMessageW(w.Hwnd(), WM_HOTKEY, 1, 0);
    EXPECT_TRUE(w.Peeking());
    // The key is not down here, so the first poll ends the peek.
    ASSERT_TRUE(PumpUntil([&] { return !w.Peeking(); }, kWaitMs));
    for (const auto& a : w.AreaWindows())
        EXPECT_FALSE(a->IsRaised());
}

// Peek and start-menu mode both raise the areas. Ending the inner one must not lower them while
// the outer one still holds them up.
TEST_F(DockedAreas, StartMenuModeKeepsTheAreasUpThroughAPeekUntilItEnds) {
    CMainWnd& w = StartDocked();
    SendMessageW(w.Hwnd(), korv::kMsgToggleStartMenuMode, 0, 0);
    ASSERT_TRUE(w.InStartMenuMode());
    for (const auto& a : w.AreaWindows())
        EXPECT_TRUE(a->IsRaised());

    SendMessageW(w.Hwnd(), korv::kMsgPeekDown, 0, 0);
    SendMessageW(w.Hwnd(), korv::kMsgPeekUp, 0, 0);
    for (const auto& a : w.AreaWindows())
        EXPECT_TRUE(a->IsRaised());

    // An area asks for the mode to end (its callback posts).
    CAreaWnd* up = w.FindAreaWnd(L"up");
    up->Host().callbacks.endStartMenuMode();
    ASSERT_TRUE(PumpUntil([&] { return !w.InStartMenuMode(); }, kWaitMs));
    for (const auto& a : w.AreaWindows()) {
        EXPECT_FALSE(a->IsRaised());
        EXPECT_EQ(a->CurrentAlpha(), 150);
    }
}

// ---------------------------------------------------------------------------
// Hotkeys taken by another program

korv::Hotkey Parsed(const std::wstring& text) {
    korv::Hotkey h;
    // An EXPECT, since an ASSERT is not possible in a function that returns a value. Text that
    // cannot be parsed marks the test as failed and still returns a `Hotkey`.
    EXPECT_TRUE(korv::ParseHotkey(text, h));
    return h;
}

class TakenHotkeys : public AreaShell {
protected:
    // The stand-in shell registers these first.
    virtual std::vector<std::wstring> Taken() const = 0;
    std::vector<std::wstring> Options() const override {
        std::vector<std::wstring> args;
        for (const std::wstring& text : Taken()) {
            const korv::Hotkey h = Parsed(text);
            args.insert(args.end(),
                        {fakeshell::kHoldHotkeyOption, std::to_wstring(h.modifiers), std::to_wstring(h.key)});
        }
        return args;
    }
};

// Takes the first choice for the peek and the search hotkey but leaves ctrl+shift+space free, so
// the peek has something to fall back to.
class TakenPeekHotkey : public TakenHotkeys {
    std::vector<std::wstring> Taken() const override { return {L"ctrl+alt+space", L"ctrl+alt+f"}; }
};

TEST_F(TakenPeekHotkey, ThePeekFallsBackAndTheSearchSaysItIsTaken) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    const korv::Hotkey primary = Parsed(L"ctrl+alt+space");
    const korv::Hotkey fallback = Parsed(L"ctrl+shift+space");
    const auto log = Log();
    // Only the beginning is compared, because an error number follows that the test does not want
    // to depend on.
    EXPECT_TRUE(LogHasPrefix(log, L"Peek-Kuerzel " + korv::FormatHotkey(primary) + L" nicht registrierbar (Fehler "));
    EXPECT_TRUE(LogHas(log, L"Peek-Kuerzel: " + korv::FormatHotkey(fallback) + L" (RegisterHotKey)"));
    EXPECT_EQ(w.PeekHotkey().modifiers, fallback.modifiers);
    EXPECT_EQ(w.PeekHotkey().key, fallback.key);
    EXPECT_TRUE(LogHas(log, L"Suchkuerzel nicht registrierbar: ctrl+alt+f"));
    EXPECT_TRUE(LogHas(log, L"Bereichsfokus-Kuerzel: " + korv::FormatHotkey(Parsed(L"ctrl+alt+b"))));
    // A box is for the case where no peek hotkey is left at all; a working fallback is only
    // logged.
    EXPECT_TRUE(boxes.empty());
    // The fallback is ours now: registering it again elsewhere fails.
    EXPECT_FALSE(RegisterHotKey(nullptr, 77, fallback.modifiers, fallback.key));
}

// Here the fallback for the peek is taken as well. Of the quick note's two choices only the first
// is gone, so both outcomes are seen in one start.
class AllPeekHotkeysTaken : public TakenHotkeys {
    std::vector<std::wstring> Taken() const override { return {L"ctrl+alt+space", L"ctrl+shift+space", L"ctrl+alt+n"}; }
};

TEST_F(AllPeekHotkeysTaken, NoPeekHotkeyIsReportedAndTheQuickNoteTakesItsFallback) {
    Start({});
    const auto log = Log();
    EXPECT_TRUE(LogHas(log, L"Kein Peek-Kuerzel verfuegbar"));
    // Exactly one box: the missing peek hotkey is reported there, while the quick note, which did
    // find a replacement, only shows a toast.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], korv::Tr(6));
    const std::wstring fallback = korv::FormatHotkey(Parsed(L"ctrl+shift+n"));
    EXPECT_TRUE(LogHas(log, L"Schnellnotiz-Kuerzel ctrl+alt+n belegt, Ersatz: " + fallback));
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1225), {fallback}));
}

}  // namespace
