// The hub of the running main window: its rows, each action on an area, the
// list following changes made while it is open, the kind buttons, and the
// display menu whose command runs after the hub has closed.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/RubberBand.h"
#include "area/CursorSeam.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "dialogs/main/HubDlg.h"
#include "dialogs/main/NewAreaTypeDlg.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/PopupMenu.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::IsAbove;
using korv::AreaCfg;
using korv::CMainWnd;
using korvtest::Click;
using korvtest::ListCell;
using korvtest::ListColumn;
using korvtest::PumpUntil;
using korvtest::SelectListRows;

// A copy of one menu item in comparable form. It outlives the menu, so a test can check the
// entries after the menu has been closed.
struct MenuEntry {
    UINT id = 0;  // 0 for separators and submenus
    std::wstring text;
    bool grayed = false;
    bool checked = false;
    bool submenu = false;
    bool operator==(const MenuEntry&) const = default;
};

// Lets the test framework print readable entries when two lists differ.
std::ostream& operator<<(std::ostream& out, const MenuEntry& e) {
    return out << e.id << " " << korv::WideToUtf8(e.text) << (e.grayed ? " grayed" : "")
               << (e.checked ? " checked" : "") << (e.submenu ? " submenu" : "");
}

// Reads the top level of the menu only; a submenu is marked as such and read by a call of its own.
// An invalid handle gives an item count of -1 and thus an empty list.
std::vector<MenuEntry> EntriesOf(HMENU menu) {
    std::vector<MenuEntry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Zeroed for each item, so that a separator, which has no text, gives an empty string.
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
        info.dwTypeData = text;
        info.cch = 256;
        // Asked by position, because separators and submenus have no command id to find them by.
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        MenuEntry e;
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        e.submenu = info.hSubMenu != nullptr;
        // The id of a submenu or separator is no command, so it is replaced by 0 to keep
        // comparisons independent of it.
        e.id = e.submenu || separator ? 0 : info.wID;
        e.text = text;
        // Some systems report separators as greyed; they are no commands either way.
        e.grayed = !separator && (info.fState & MFS_GRAYED) != 0;
        e.checked = (info.fState & MFS_CHECKED) != 0;
        entries.push_back(e);
    }
    return entries;
}

class MainHub : public AreaShell {
protected:
    // Opens the hub through a left click on the tray icon with `act` as the
    // user; any dialog that follows the hub is cancelled.
    void OpenHub(CMainWnd& w, const std::function<void(HWND)>& act) {
        fw::DialogSeam::Handlers answer;
        answer.modal = [&](HWND dialog) {
            // The handler is called for each modal dialog. The cast picks out the hub, so `act` is
            // not run on a dialog that follows it.
            if (!dynamic_cast<korv::CHubDlg*>(fw::Dialog::FromHwnd(dialog))) return;
            ++hubs;
            act(dialog);
        };
        fw::DialogSeam seam(answer);
        w.OnTrayNotify(korv::kTrayIconId, WM_LBUTTONUP);
        EXPECT_FALSE(w.HubOpen());
    }

    static HWND List(HWND dialog) { return GetDlgItem(dialog, korv::kHubListId); }

    // The number of hubs opened, which shows both that `act` ran and that no second hub came up.
    int hubs = 0;
};

TEST_F(MainHub, RowsAreTheActiveConfigurationsAreasWithTheirState) {
    AreaCfg hidden = Area(L"b", 300, 60, 150, 100);
    hidden.hidden = true;
    hidden.x = -5000;  // hidden: never off screen
    CMainWnd& w =
        Start({Area(L"a", 60, 60, 150, 100), hidden, Area(L"c", -5000, 60, 150, 100, L"clock")}, [](korv::Config& cfg) {
            // An area of the configuration that is not active. Its title must not appear among the
            // rows.
            AreaCfg other = Area(L"z", 60, 60, 150, 100);
            cfg.profiles = {korv::Profile{L"p1", L"Start", {}, {}}, korv::Profile{L"p2", L"Zweit", {other}, {}}};
            cfg.activeProfile = L"p1";
        });
    // Starts as false, so the check at the end also fails when the hub did not open.
    bool blocked = false;
    OpenHub(w, [&](HWND dialog) {
        blocked = w.HubOpen();
        HWND list = List(dialog);
        EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"Titel a", L"Titel b", L"Titel c"}));
        EXPECT_EQ(ListColumn(list, 1), (std::vector<std::wstring>{korv::Tr(1), korv::Tr(1), korv::Tr(58)}));
        // Areas b and c both lie at x -5000. The hidden one is listed as hidden and the other as
        // off screen, so being hidden comes first.
        EXPECT_EQ(ListColumn(list, 2), (std::vector<std::wstring>{korv::Tr(557), korv::Tr(559), korv::Tr(558)}));
        // No title contains these letters, so the filter has to look at more than the title to
        // leave the clock in the list.
        korvtest::Type(dialog, korv::kHubFilterId, L"UHR");
        EXPECT_EQ(ListColumn(list, 0), std::vector<std::wstring>{L"Titel c"});
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(hubs, 1);
    EXPECT_TRUE(blocked) << "the hub-open flag is set while it runs";
}

TEST_F(MainHub, DeleteHideAndShowGoThroughTheMainWindowAndTheListFollows) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), Area(L"b", 300, 60, 150, 100), Area(L"c", 500, 60, 150, 100)});
    std::wstring deleteToast;
    OpenHub(w, [&](HWND dialog) {
        HWND list = List(dialog);
        SelectListRows(list, {1});
        Click(dialog, korv::kHubDeleteId);
        // Read at once, since the next actions may replace the toast.
        deleteToast = korv::ToastText();
        EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"Titel a", L"Titel c"}));
        EXPECT_EQ(w.FindAreaWnd(L"b"), nullptr);

        // Row 1 is now area c, because b has left the list.
        SelectListRows(list, {1});
        Click(dialog, korv::kHubHideId);
        EXPECT_TRUE(w.GetConfig().FindArea(L"c")->hidden);
        // Hiding destroys the window but keeps the entry in the configuration, and with it the row
        // in the list.
        EXPECT_EQ(w.FindAreaWnd(L"c"), nullptr);
        EXPECT_EQ(ListCell(list, 1, 2), korv::Tr(559));
        // The selection survives the refresh; the Show button below relies on it and acts on c
        // without a new selection.
        EXPECT_EQ(korvtest::SelectedListRows(list), std::vector<int>{1});

        Click(dialog, korv::kHubShowId);
        EXPECT_FALSE(w.GetConfig().FindArea(L"c")->hidden);
        CAreaWnd* shown = w.FindAreaWnd(L"c");
        ASSERT_NE(shown, nullptr);
        EXPECT_GT(shown->FlashCounter(), 0);
        EXPECT_EQ(ListCell(list, 1, 2), korv::Tr(557));
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(deleteToast, fw::FormatText(korv::Tr(226), {L"Titel b"}));
    EXPECT_EQ(apptest::IdsOf(Saved().areas), (std::vector<std::wstring>{L"a", L"c"}));

    // The hub holds no undo of its own: the main window's puts the area back.
    PostMessageW(w.Hwnd(), korv::kMsgUndo, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return w.FindAreaWnd(L"b") != nullptr; }, apptest::kWaitMs));
    EXPECT_EQ(apptest::IdsOf(Saved().areas), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST_F(MainHub, BringToPointerAndResetPositionMoveTheWindowAndSaySo) {
    CMainWnd& w = Start({Area(L"a", 300, 200, 160, 120)});
    CAreaWnd* area = w.FindAreaWnd(L"a");
    ASSERT_NE(area, nullptr);
    std::wstring pointerToast;
    POINT cursor{};
    OpenHub(w, [&](HWND dialog) {
        // The position is read back, because the system keeps the pointer inside the screen and it
        // may not end up exactly at 500, 400.
        SetCursorPos(500, 400);
        GetCursorPos(&cursor);
        Click(dialog, korv::kHubBringToPointerId);
        pointerToast = korv::ToastText();
        // Half the width of 160 is 80, so the area is centred on the pointer. With the pointer at
        // x 500 it begins at 420.
        EXPECT_EQ(w.GetConfig().FindArea(L"a")->x, cursor.x - 80);
        EXPECT_GT(area->FlashCounter(), 0);
        Click(dialog, korv::kHubResetPositionId);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(pointerToast, fw::FormatText(korv::Tr(562), {L"Titel a"}));
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(563), {L"Titel a"}));
    EXPECT_NE(Saved().areas[0].x, cursor.x - 80) << "reset moved it again";
}

TEST_F(MainHub, ChangesMadeWhileTheHubIsOpenRefreshItsList) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100), Area(L"b", 300, 60, 150, 100)});
    OpenHub(w, [&](HWND dialog) {
        HWND list = List(dialog);
        // Selects b before a changes, to show that a refresh of another row leaves the selection
        // alone.
        SelectListRows(list, {1});
        // The Post calls only queue the change. PumpUntil, running inside the open hub, lets it
        // happen and the list follow.
        ASSERT_TRUE(w.PostHideArea(L"a"));
        ASSERT_TRUE(PumpUntil([&] { return ListCell(list, 0, 2) == korv::Tr(559); }, apptest::kWaitMs));
        EXPECT_EQ(korvtest::SelectedListRows(list), std::vector<int>{1}) << "b stays selected";
        ASSERT_TRUE(w.PostAreaAction(korv::kAreaActionDuplicate, L"b"));
        // The duplicate makes three rows, and the deletion of b below leaves two: a and the copy.
        ASSERT_TRUE(PumpUntil([&] { return korvtest::ListRows(list) == 3; }, apptest::kWaitMs));
        ASSERT_TRUE(w.PostDeleteArea(L"b"));
        ASSERT_TRUE(PumpUntil([&] { return korvtest::ListRows(list) == 2; }, apptest::kWaitMs));
        // Sent and not posted, so the windows are gone when the call returns.
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdHideAll, 0);
        EXPECT_TRUE(w.AreaWindows().empty());
        Click(dialog, IDCANCEL);
    });
}

// The hub stays in front of every area: of those kept in front, of one that
// comes to the front as the pointer rests on it, and of one brought back by
// the undo of its deletion, which the hub's list shows again.
TEST_F(MainHub, StaysInFrontOfEveryAreaAndItsListFollowsTheUndoOfADeletion) {
    AreaCfg front = Area(L"front", 300, 60, 150, 100, L"clock");
    front.onTop = true;
    AreaCfg gone = Area(L"gone", 500, 60, 150, 100, L"clock");
    gone.onTop = true;
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100, L"clock"), front, gone});
    HWND over = nullptr;
    // The pointer stands at 80, 70, inside area a, which begins at 60, 60. Which window lies under
    // it is taken from `over` at each call, so the test moves the pointer on and off the area by
    // changing that variable.
    korv::CursorSeam pointer({[] { return POINT{80, 70}; }, [&over](POINT) { return over; }, [] { return false; }});
    OpenHub(w, [&](HWND dialog) {
        HWND list = List(dialog);
        EXPECT_TRUE(IsAbove(dialog, w.FindAreaWnd(L"front")->Hwnd())) << "in front of an area kept in front";

        CAreaWnd* a = w.FindAreaWnd(L"a");
        over = a->Hwnd();
        // The mouse message begins the hover and the timer message stands for the waiting time.
        // `over` has to name the area by then, or the pointer would count as gone.
        SendMessageW(a->Hwnd(), WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(80, 70));
        SendMessageW(a->Hwnd(), WM_TIMER, korv::area::kTimerHoverReveal, 0);
        ASSERT_TRUE(a->IsHoverRaised());
        EXPECT_TRUE(IsAbove(dialog, a->Hwnd())) << "in front of an area the pointer raised";
        // Cleared before the leave timer, which then finds the pointer outside and lowers the area
        // again.
        over = nullptr;
        SendMessageW(a->Hwnd(), WM_TIMER, korv::area::kTimerHoverLeave, 0);
        ASSERT_FALSE(a->IsHoverRaised());

        ASSERT_TRUE(w.PostDeleteArea(L"gone"));
        ASSERT_TRUE(PumpUntil([&] { return korvtest::ListRows(list) == 2; }, apptest::kWaitMs));
        // What the toast's undo does.
        PostMessageW(w.Hwnd(), korv::kMsgUndo, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return w.FindAreaWnd(L"gone") != nullptr; }, apptest::kWaitMs));
        // Handles what the undo has queued, so that the list and the order of the windows are
        // settled before they are checked.
        korvtest::PumpPending();
        EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"Titel a", L"Titel front", L"Titel gone"}));
        EXPECT_TRUE(IsAbove(dialog, w.FindAreaWnd(L"gone")->Hwnd())) << "in front of the area brought back";
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(hubs, 1);
}

// Show brings the area in front of the areas it overlaps.
TEST_F(MainHub, ShowBringsTheAreaInFrontOfThoseItOverlaps) {
    CMainWnd& w = Start({Area(L"under", 100, 100, 200, 150, L"clock"), Area(L"over", 150, 150, 200, 150, L"clock")});
    HWND under = w.FindAreaWnd(L"under")->Hwnd();
    HWND over = w.FindAreaWnd(L"over")->Hwnd();
    // The precondition: the area started later is in front. They overlap from 150, 150 to 300,
    // 250, and without this order the check after Show would prove nothing.
    ASSERT_TRUE(apptest::IsAboveSibling(over, under));
    OpenHub(w, [&](HWND dialog) {
        SelectListRows(List(dialog), {0});
        Click(dialog, korv::kHubShowId);
        EXPECT_TRUE(apptest::IsAboveSibling(under, over));
        Click(dialog, IDCANCEL);
    });
}

TEST_F(MainHub, AKindButtonStartsDrawingANewAreaOfThatKind) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    // No Cancel here: the kind button has to close the hub by itself, which OpenHub checks at its
    // end.
    OpenHub(w, [&](HWND dialog) { Click(dialog, korv::kKindButtonFirstId + 1); });
    ASSERT_NE(w.RubberBand(), nullptr);
    // Ends the drawing without a result, so the configuration still has its one area. The rubber
    // band goes away through a later message, hence the wait.
    w.RubberBand()->End(false);
    ASSERT_TRUE(PumpUntil([&] { return w.RubberBand() == nullptr; }, apptest::kWaitMs));
    EXPECT_EQ(w.GetConfig().areas.size(), 1u);
}

TEST_F(MainHub, TheDisplayMenuOffersConfigurationsAndLooksAndItsCommandRunsAfterTheHub) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)}, [](korv::Config& cfg) {
        cfg.profiles = {korv::Profile{L"p1", L"Arbeit & Haus", {}, {}}, korv::Profile{L"p2", L"Zweit", {}, {}}};
        cfg.activeProfile = L"p1";
    });
    std::vector<MenuEntry> entries;
    std::vector<MenuEntry> configurations;
    UINT answer = 0;
    bool stayedOpen = false;
    bool hiddenDuringHub = true;
    // Takes the place of the menu on screen: it records the entries and returns `answer` as the
    // chosen command, where 0 means closed without a choice.
    fw::MenuTrackSeam menus([&](HMENU menu, HWND owner, POINT) -> UINT {
        EXPECT_NE(owner, w.Hwnd()) << "the hub owns the menu";
        entries = EntriesOf(menu);
        if (HMENU sub = GetSubMenu(menu, 0)) configurations = EntriesOf(sub);
        return answer;
    });
    OpenHub(w, [&](HWND dialog) {
        Click(dialog, korv::kHubMoreId);
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        // The second menu chooses "hide all". Pending messages are handled while the hub is still
        // there, to show that the command was not just waiting for a free message loop.
        answer = korv::kCmdHideAll;
        Click(dialog, korv::kHubMoreId);
        korvtest::PumpPending();
        hiddenDuringHub = w.AllHidden();
    });
    EXPECT_TRUE(stayedOpen) << "a menu closed without a choice leaves the hub open";
    EXPECT_FALSE(hiddenDuringHub) << "the command waits for the hub to close";
    ASSERT_TRUE(PumpUntil([&] { return w.AllHidden(); }, apptest::kWaitMs));

    // The ampersand of the configuration's name is doubled, because a menu would otherwise take a
    // single one as the mark of a shortcut key.
    const std::vector<MenuEntry> expected = {
        {0, korv::Tr(279) + std::wstring(L": Arbeit && Haus"), false, false, true},
        {korv::kCmdHideAll, korv::Tr(295), false, false, false},
        {korv::kCmdOpacityItems, korv::Tr(248), false, false, false},
        {korv::kCmdOpacityOthers, korv::Tr(250), false, false, false},
        {korv::kCmdBackground, korv::Tr(290), false, false, false},
        {0, L"", false, false, false},
        {korv::kCmdHelp, korv::Tr(544), false, false, false},
    };
    EXPECT_EQ(entries, expected);
    // At least two, since further entries may follow the configurations. It also guards the two
    // index accesses below.
    ASSERT_GE(configurations.size(), 2u);
    EXPECT_EQ(configurations[0], (MenuEntry{korv::kCmdConfigurationFirst, L"Arbeit && Haus", false, true, false}));
    EXPECT_EQ(configurations[1], (MenuEntry{korv::kCmdConfigurationFirst + 1, L"Zweit", false, false, false}));

    // With every area hidden: the check mark, and no opacity without windows.
    answer = 0;
    OpenHub(w, [&](HWND dialog) {
        Click(dialog, korv::kHubMoreId);
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(entries.size(), expected.size());
    EXPECT_TRUE(entries[1].checked);
    EXPECT_TRUE(entries[2].grayed);
    EXPECT_TRUE(entries[3].grayed);
    EXPECT_FALSE(entries[4].grayed);
}

TEST_F(MainHub, OpeningTheHubEndsTheStartMenuModeAndASecondRequestIsIgnored) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    SendMessageW(w.Hwnd(), korv::kMsgToggleStartMenuMode, 0, 0);
    ASSERT_TRUE(w.InStartMenuMode());
    bool modeInside = true;
    OpenHub(w, [&](HWND dialog) {
        modeInside = w.InStartMenuMode();
        // A second click on the tray icon while the hub is open. It has to return without effect;
        // a second hub would raise the counter to 2.
        w.OnTrayNotify(korv::kTrayIconId, WM_LBUTTONUP);
        Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(modeInside);
    EXPECT_EQ(hubs, 1);
}

TEST_F(MainHub, SettingsClosesTheHub) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 150, 100)});
    // The button closes the hub by itself, so no Cancel is sent. The dialog that follows is not a
    // hub and leaves the counter at 1.
    OpenHub(w, [&](HWND dialog) { Click(dialog, korv::kHubSettingsId); });
    EXPECT_EQ(hubs, 1);
    EXPECT_FALSE(w.HubOpen());
}

}  // namespace
