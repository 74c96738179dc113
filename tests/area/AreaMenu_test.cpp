// The context menu of real areas: the popup built for each target, the
// tracking answered through the seam, the commands it carries out with the
// dialog seam answering, and one real menu closed by real keys.
#include "app/fakeshell/RealInput.h"
#include "area/AreaOpenSupport.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "areahost/AreaCommandIds.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/Looks.h"
#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/PopupMenu.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using areatest::FindRow;
using areatest::MenuIds;
using areatest::MenuRow;
using korvtest::TempDir;

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The messages used here, WM_CONTEXTMENU and WM_NCHITTEST, carry screen coordinates. The point
// comes by value, so the caller's client point stays as it was.
POINT ToScreen(const CAreaWnd& area, POINT client) {
    ClientToScreen(area.Hwnd(), &client);
    return client;
}

// Opens the menu at a client point (or from the keyboard) and answers with `choose`.
struct MenuRun {
    // Filled in while the menu is open. If none opens, rows stays empty and owner null.
    std::vector<MenuRow> rows;
    POINT at{};
    HWND owner = nullptr;
    bool modalMeanwhile = false;
};

// Sends WM_CONTEXTMENU and answers the menu without showing it: the seam calls the lambda in place
// of the tracking, and its return value counts as the chosen command, 0 for none. The send returns
// after the command has run, so a test can check its effect at once. The seam lasts for this one
// call.
MenuRun OpenMenu(CAreaWnd& area, std::optional<POINT> client, UINT choose = 0) {
    MenuRun run;
    fw::MenuTrackSeam seam([&](HMENU menu, HWND owner, POINT at) {
        run.rows = areatest::ReadMenu(menu);
        run.at = at;
        run.owner = owner;
        run.modalMeanwhile = area.IsModal();
        return choose;
    });
    // Windows sends (-1, -1) when the menu is asked for by keyboard.
    const POINT screen = client ? ToScreen(area, *client) : POINT{-1, -1};
    SendMessageW(area.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area.Hwnd()), MAKELPARAM(screen.x, screen.y));
    return run;
}

// Collects what the callbacks report, so a test can compare whole lists. The callbacks hold the
// fixture's this; the areas are locals of the test bodies and go before the fixture does.
class AreaMenu : public testing::Test {
protected:
    // The expected labels are German, whatever language was set before.
    void SetUp() override { korv::SetUiLanguage(L"de"); }

    // The files exist on disk, datei0.txt upwards, inside dir. A second call writes the same paths
    // again.
    std::vector<std::wstring> Files(int n) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            paths.push_back(dir / (L"datei" + std::to_wstring(i) + L".txt"));
            korvtest::WriteBytes(paths.back(), "x");
        }
        return paths;
    }

    // Slot calls become lines in calls, such as "action 1 a-1"; a saved note leaves its title in
    // notes, and a change of settings adds a copy of the record to reported. Menu entries such as
    // 20 and 21 depend on their slot being set, so dropping one here changes the menus too.
    std::unique_ptr<CAreaWnd> Make(const korv::AreaCfg& record) {
        korv::AreaCallbacks cb;
        cb.areaChanged = [this](const korv::AreaCfg& c) { reported.push_back(c); };
        cb.recordUsage = [](const std::vector<std::wstring>&) {};
        cb.saveAsNote = [this](const std::wstring& title, const std::wstring&) { notes.push_back(title); };
        cb.newRuleFromItem = [this](const std::wstring& p) { calls.push_back(L"rule " + p); };
        cb.editScript = [this](const std::wstring& p) { calls.push_back(L"script " + p); };
        cb.deleteArea = [this](const std::wstring& id) { calls.push_back(L"delete " + id); };
        cb.areaAction = [this](int a, const std::wstring& id) {
            calls.push_back(L"action " + std::to_wstring(a) + L" " + id);
        };
        cb.opacityDialog = [this](bool items) { calls.push_back(items ? L"opacity items" : L"opacity others"); };
        cb.hoverReveal = [this](bool on) { calls.push_back(on ? L"reveal on" : L"reveal off"); };
        cb.newLinkEntry = [this](const std::wstring& id, int tab) {
            calls.push_back(L"new " + id + L" " + std::to_wstring(tab));
        };
        cb.clearUsage = [this] { calls.push_back(L"clear history"); };
        cb.forgetUsage = [this](const std::vector<std::wstring>& p) {
            calls.push_back(L"forget " + std::to_wstring(p.size()));
        };
        // The flag is ignored, so the recent and frequent portals list the same paths. The history
        // is read at the time of the call, so a test fills it before it makes the area.
        cb.usageHistory = [this](bool) { return history; };
        return areatest::MakeAreaWith(record, cb);
    }

    TempDir dir;
    std::vector<korv::AreaCfg> reported;
    std::vector<std::wstring> notes;
    std::vector<std::wstring> calls;
    std::vector<std::wstring> history;
};

TEST_F(AreaMenu, AnItemGetsItsCommandsAndBecomesTheSelection) {
    auto area = Make(areatest::ItemsRecord(Files(4)));
    ASSERT_TRUE(area);
    area->SetSelection({0, 2, 3});
    const POINT p = Centre(area->ItemRect(1));
    const MenuRun run = OpenMenu(*area, p);
    EXPECT_EQ(area->Selection(), std::set<int>{1}) << "an unselected item becomes the only selection";
    EXPECT_EQ(run.owner, area->Hwnd());
    EXPECT_EQ(run.at.x, ToScreen(*area, p).x);
    EXPECT_EQ(run.at.y, ToScreen(*area, p).y);
    // The area counts as modal while its menu is tracked and not after it.
    EXPECT_TRUE(run.modalMeanwhile);
    EXPECT_FALSE(area->IsModal());
    // The start of the model's menu for one item, without its separators: the six item commands
    // from 1 to 2, then 88, then 5 and 6, and the start of the area section.
    const std::vector<UINT> expected{1, 18, 19, 20, 21, 2, 88, 5, 6, 9, 75, 67};
    const std::vector<UINT> ids = MenuIds(run.rows);
    // Needed before the next line, which would otherwise step past the end of a shorter list.
    ASSERT_GE(ids.size(), expected.size());
    EXPECT_EQ(std::vector<UINT>(ids.begin(), ids.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(FindRow(run.rows, 1)->text, L"Öffnen");
    EXPECT_EQ(FindRow(run.rows, 88)->text, L"Alle Symbole entfernen …");
    // The six item commands are rows 0 to 5, so row 6 is the separator.
    EXPECT_TRUE(run.rows[1].separator == false && run.rows[6].separator) << "the item section ends in a separator";

    // Appearance, Layout and Icon size are submenus; the looks are all there, the area's own ticked.
    const MenuRow* first = FindRow(run.rows, korv::area::kFirstLayoutCommand);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->depth, 2);
    EXPECT_TRUE(first->checked) << "the standard look";
    for (unsigned i = 0; i < korv::LayoutCount(); ++i)
        EXPECT_NE(FindRow(run.rows, korv::area::kFirstLayoutCommand + i), nullptr);
    // The id after the last look must find no row, so the list ends where LayoutCount says.
    EXPECT_EQ(FindRow(run.rows, korv::area::kFirstLayoutCommand + korv::LayoutCount()), nullptr);
    EXPECT_EQ(FindRow(run.rows, 15)->depth, 2);
    EXPECT_TRUE(FindRow(run.rows, 15)->checked);
}

TEST_F(AreaMenu, ThreeSelectedStayAndOpenTogetherInOrder) {
    const std::vector<std::wstring> files = Files(4);
    auto area = Make(areatest::ItemsRecord(files));
    ASSERT_TRUE(area);
    area->SetSelection({0, 2, 3});
    areatest::ShellOpens shell;
    // The click falls on item 2, part of the selection, so the selection stays and command 1 opens
    // items 0, 2 and 3.
    const MenuRun run = OpenMenu(*area, Centre(area->ItemRect(2)), 1);
    EXPECT_EQ(area->Selection(), (std::set<int>{0, 2, 3}));
    EXPECT_EQ(FindRow(run.rows, 18), nullptr) << "rename needs exactly one item";
    EXPECT_NE(FindRow(run.rows, 21), nullptr);
    std::vector<std::wstring> opened;
    for (const korv::ShellOpenRequest& r : shell.Calls())
        opened.push_back(r.path);
    EXPECT_EQ(opened, (std::vector<std::wstring>{files[0], files[2], files[3]}));
}

TEST_F(AreaMenu, AGroupOffersToRememberAndOnlyWithPlacementsToForget) {
    const std::wstring group = dir / L"Arbeit.korvgroup";
    // One line of the group file is one item: this path has to come back from ReadGroupItems at
    // the end.
    ASSERT_TRUE(korvtest::WriteBytes(group, "C:\\x\\a.exe\n"));
    auto area = Make(areatest::ItemsRecord({group}));
    ASSERT_TRUE(area);
    const POINT p = Centre(area->ItemRect(0));
    MenuRun run = OpenMenu(*area, p);
    EXPECT_NE(FindRow(run.rows, 73), nullptr);
    EXPECT_EQ(FindRow(run.rows, 74), nullptr);
    EXPECT_EQ(FindRow(run.rows, 19), nullptr) << "no properties for a group";

    // The area is not told of the change, yet its next menu has to offer 74.
    ASSERT_TRUE(korv::SaveGroupPlacements(group, {{L"C:\\x\\a.exe", 1, 2, 300, 200, false}}));
    run = OpenMenu(*area, p);
    EXPECT_EQ(FindRow(run.rows, 74)->text, L"Fensteranordnung vergessen");
    // Forgetting must take out the placements and leave the items: the first list is empty, the
    // second still has a.exe.
    OpenMenu(*area, p, 74);
    EXPECT_TRUE(korv::ReadGroupPlacements(group).empty());
    EXPECT_EQ(korv::ReadGroupItems(group), std::vector<std::wstring>{L"C:\\x\\a.exe"});
}

TEST_F(AreaMenu, EachPortalHasItsTabCommands) {
    areatest::TwoDesktops desktops;
    // Each portal needs something to list: the file on the user's desktop is for ::unsorted, the
    // history for ::recent and ::frequent, and the same two history files lie in dir, which serves
    // as the folder portal.
    ASSERT_TRUE(korvtest::WriteBytes(desktops.user / L"lose.txt", "x"));
    history = Files(2);
    struct Case {
        const wchar_t* portal;
        std::vector<UINT> present;
        std::vector<UINT> absent;
        std::vector<UINT> ticked;
    };
    // The table keeps a bare pointer to this text, so the string has to be a variable that
    // outlives the cases.
    const std::wstring folder = dir.Path();
    const std::vector<Case> cases{
        {L"::unsorted", {1, 65, 3, 5, 6}, {2, 4, 67, 69, 88}, {}},
        {L"::recent", {1, 72, 3, 69, 70, 71}, {2, 4, 65, 67, 88}, {69}},
        {L"::frequent", {1, 72, 3, 69, 70, 71}, {2, 4, 65, 67}, {70}},
        {folder.c_str(), {1, 3, 4}, {2, 65, 67, 69, 72, 88}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << korv::WideToUtf8(c.portal));
        korv::AreaCfg record = areatest::Record();
        korv::AreaTab tab;
        tab.portal = c.portal;
        record.tabs.push_back(tab);
        auto area = Make(record);
        ASSERT_TRUE(area);
        ASSERT_FALSE(area->Items().empty());
        const MenuRun run = OpenMenu(*area, Centre(area->ItemRect(0)));
        for (UINT id : c.present)
            EXPECT_NE(FindRow(run.rows, id), nullptr) << id;
        for (UINT id : c.absent)
            EXPECT_EQ(FindRow(run.rows, id), nullptr) << id;
        for (UINT id : c.ticked)
            EXPECT_TRUE(FindRow(run.rows, id)->checked) << id;
        if (std::wstring(c.portal) == L"::unsorted") {
            EXPECT_FALSE(FindRow(run.rows, 65)->grayed);
        }
    }
}

TEST_F(AreaMenu, TheTabCommandsNameTheClickedTabOrTheAreaTitle) {
    korv::AreaCfg record = areatest::ItemsRecord(Files(1));
    // Tab 1 has a title but no items, tab 2 an item but no title. So the first gets a grayed
    // command, and the second is named after the area, Testbereich.
    record.tabs.push_back(korv::AreaTab{L"Fotos", {}, L"", {}});
    record.tabs.push_back(korv::AreaTab{L"", {L"C:\\x\\y.txt"}, L"", {}});
    auto area = Make(record);
    ASSERT_TRUE(area);
    const std::vector<RECT> tabs = area->TabRects();
    ASSERT_EQ(tabs.size(), 3u);
    struct Case {
        int tab;
        std::wstring text;
        bool grayed;
    };
    const Case cases[] = {{0, L"Alle Symbole aus „Tab 1“ entfernen …", false},
                          {1, L"Alle Symbole aus „Fotos“ entfernen …", true},
                          {2, L"Alle Symbole aus „Testbereich“ entfernen …", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const MenuRun run = OpenMenu(*area, Centre(tabs[static_cast<size_t>(c.tab)]));
        const MenuRow* row = FindRow(run.rows, 88);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text, c.text);
        EXPECT_EQ(row->grayed, c.grayed);
        EXPECT_NE(FindRow(run.rows, 7), nullptr);
        EXPECT_NE(FindRow(run.rows, 8), nullptr);
        EXPECT_EQ(FindRow(run.rows, 1), nullptr) << "a tab is no item";
    }

    // Deleting the clicked tab asks first; No keeps it.
    std::vector<std::wstring> questions;
    // Changed between the two runs; the handler reads it by reference, so one seam answers No and
    // then Yes.
    int answer = IDNO;
    fw::DialogSeam::Handlers h;
    h.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT type) {
        questions.push_back(text);
        EXPECT_EQ(type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        return answer;
    };
    fw::DialogSeam seam(h);
    OpenMenu(*area, Centre(tabs[1]), 8);
    EXPECT_EQ(area->Config().tabs.size(), 3u);
    answer = IDYES;
    OpenMenu(*area, Centre(tabs[1]), 8);
    ASSERT_EQ(area->Config().tabs.size(), 2u);
    EXPECT_EQ(questions, std::vector<std::wstring>(2, fw::FormatText(korv::Tr(26), {L"Fotos"})));
    EXPECT_EQ(reported.back().tabs.size(), 2u);
}

TEST_F(AreaMenu, TheKeyboardMenuOpensNearTheFocusedItemOrTheTitleBar) {
    auto area = Make(areatest::ItemsRecord(Files(3)));
    ASSERT_TRUE(area);
    MenuRun run = OpenMenu(*area, std::nullopt);
    const POINT title = ToScreen(*area, POINT{24, area->TitleBarHeight() / 2});
    EXPECT_EQ(run.at.x, title.x);
    EXPECT_EQ(run.at.y, title.y);
    EXPECT_EQ(FindRow(run.rows, 1), nullptr);

    area->SetFocusIndex(2);
    run = OpenMenu(*area, std::nullopt);
    const RECT cell = area->ItemRect(2);
    // The same rule as in the KeyboardMenuPoint test: the middle of the cell, but at most 24 px
    // below its top.
    const POINT nearItem = ToScreen(
        *area, POINT{(cell.left + cell.right) / 2, std::min<LONG>((cell.top + cell.bottom) / 2, cell.top + 24)});
    EXPECT_EQ(run.at.x, nearItem.x);
    EXPECT_EQ(run.at.y, nearItem.y);
    EXPECT_NE(FindRow(run.rows, 1), nullptr) << "the focused item is the target";
    EXPECT_EQ(area->Selection(), std::set<int>{2});
}

TEST_F(AreaMenu, ColoursLooksAndImagesThroughTheDialogs) {
    auto area = Make(areatest::ItemsRecord(Files(1)));
    ASSERT_TRUE(area);
    std::vector<COLORREF> initial;
    std::optional<COLORREF> colour;
    std::vector<std::wstring> chosenFile;
    fw::DialogSeam::Handlers h;
    // Hands the dialog's start colour to the test and answers with colour, where no value means
    // cancel.
    h.color = [&](HWND owner, COLORREF start) {
        EXPECT_EQ(owner, area->Hwnd());
        initial.push_back(start);
        return colour;
    };
    h.openFile = [&](HWND, const fw::FileDialogOptions& o) {
        EXPECT_EQ(o.filter, korv::Tr(180));
        EXPECT_TRUE(o.fileMustExist);
        return chosenFile;
    };
    fw::DialogSeam seam(h);
    // A point near the lower left corner of the body, for commands on the area itself; the check
    // below makes sure that no item lies there.
    const POINT body{5, area->BodyRect().bottom - 5};
    ASSERT_EQ(area->HitTestItem(body), -1);

    struct Case {
        const char* name;
        UINT id;
        std::optional<COLORREF> answer;
        uint32_t color;
        uint32_t tint;
        COLORREF offered;
    };
    // The cases run in order on one area, and each starts from what the one before stored. Black
    // cannot be stored as 0, which means no colour, so it becomes 0x010101. A tint gets bit 0 set
    // instead: black gives 0x000001 and 0x204060 gives 0x204061. The last case is therefore
    // offered RGB(0, 0, 1), the tint stored before.
    const Case cases[] = {
        {"cancelled colour", 10, std::nullopt, 0, 0, RGB(0x3E, 0x46, 0x56)},
        {"a colour", 10, RGB(0x12, 0x34, 0x56), 0x123456, 0, RGB(0x3E, 0x46, 0x56)},
        {"black stays a colour", 10, RGB(0, 0, 0), 0x010101, 0, RGB(0x12, 0x34, 0x56)},
        {"black icons stay tinted", 11, RGB(0, 0, 0), 0x010101, 0x000001, RGB(0xFF, 0xAA, 0x00)},
        {"a tint has bit 0 set", 11, RGB(0x20, 0x40, 0x60), 0x010101, 0x204061, RGB(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colour = c.answer;
        initial.clear();
        const size_t before = reported.size();
        OpenMenu(*area, body, c.id);
        EXPECT_EQ(area->Config().color, c.color);
        EXPECT_EQ(area->Config().tint, c.tint);
        ASSERT_EQ(initial.size(), 1u);
        EXPECT_EQ(initial[0], c.offered);
        EXPECT_EQ(reported.size(), before + (c.answer ? 1 : 0)) << "cancel saves nothing";
    }

    OpenMenu(*area, body, korv::area::kFirstLayoutCommand + 2);
    EXPECT_EQ(area->Config().layout, korv::LayoutByIndex(2).id);
    EXPECT_EQ(area->Config().color, 0u) << "a look removes the custom colour";

    chosenFile = {dir / L"bild.png"};
    OpenMenu(*area, body, 63);
    EXPECT_EQ(area->Config().bgImage, dir / L"bild.png");
    // 64 is offered once an image is set; choosing it clears the path again.
    EXPECT_NE(FindRow(OpenMenu(*area, body).rows, 64), nullptr);
    OpenMenu(*area, body, 64);
    EXPECT_TRUE(area->Config().bgImage.empty());
    OpenMenu(*area, body, 12);
    EXPECT_EQ(area->Config().tint, 0u);

    area->SetScrollRow(1);
    OpenMenu(*area, body, 16);
    EXPECT_EQ(area->Config().iconSize, L"large");
    EXPECT_EQ(area->ScrollRow(), 0);
    OpenMenu(*area, body, 17);
    EXPECT_TRUE(area->Config().listView);
    EXPECT_EQ(reported.back().listView, true);
}

TEST_F(AreaMenu, FolderViewsFromTheFolderPicker) {
    korv::AreaCfg record = areatest::Record();
    korv::AreaTab tab;
    tab.portal = dir.Path();
    record.tabs.push_back(tab);
    auto area = Make(record);
    ASSERT_TRUE(area);
    TempDir other;
    ASSERT_TRUE(korvtest::WriteBytes(other / L"neu.txt", "x"));
    std::vector<std::wstring> offered;
    fw::DialogSeam::Handlers h;
    h.folder = [&](HWND, const std::wstring&, const std::wstring& start) -> std::optional<std::wstring> {
        offered.push_back(start);
        return other.Path();
    };
    fw::DialogSeam seam(h);
    const POINT body{5, area->BodyRect().bottom - 5};
    // Command 4 changes the folder of the present tab: the dialog starts at the old folder, and
    // the new one is listed and watched at once.
    OpenMenu(*area, body, 4);
    EXPECT_EQ(offered, std::vector<std::wstring>{dir.Path()});
    EXPECT_EQ(area->Config().tabs[0].portal, other.Path());
    ASSERT_EQ(area->Items().size(), 1u);
    EXPECT_EQ(area->Items()[0].path, other / L"neu.txt");
    EXPECT_TRUE(area->IsWatchingPortal());

    // Command 6 adds a tab instead, names it after the folder and makes it the active one.
    OpenMenu(*area, body, 6);
    ASSERT_EQ(area->Config().tabs.size(), 2u);
    EXPECT_EQ(area->Config().activeTab, 1);
    EXPECT_EQ(area->Config().tabs[1].title, korv::FileNameOf(other.Path()));
    EXPECT_EQ(area->Config().tabs[1].portal, other.Path());

    // Command 5 adds a tab with no folder; as the third it is called Tab 3.
    OpenMenu(*area, body, 5);
    ASSERT_EQ(area->Config().tabs.size(), 3u);
    EXPECT_EQ(area->Config().tabs[2].title, L"Tab 3");
    EXPECT_TRUE(area->Config().tabs[2].portal.empty());
    EXPECT_EQ(reported.back().tabs.size(), 3u);
}

TEST_F(AreaMenu, CommandsHandedToTheMainWindow) {
    const std::vector<std::wstring> files = Files(2);
    const std::wstring script = dir / L"Los.korvscript";
    ASSERT_TRUE(korvtest::WriteBytes(script, "x"));
    korv::AreaCfg record = areatest::ItemsRecord({files[0], files[1], script});
    record.id = L"a-1";
    auto area = Make(record);
    ASSERT_TRUE(area);
    const POINT item = Centre(area->ItemRect(0));
    const POINT scriptItem = Centre(area->ItemRect(2));
    const POINT body{5, area->BodyRect().bottom - 5};
    struct Case {
        UINT id;
        POINT at;
        std::wstring call;
    };
    // The commands 75, 76 and 77 share one slot and differ in its number, 1, 2 and 3. The last
    // value in the entry for 67 is the tab index, 0.
    const std::vector<Case> cases{
        {20, item, L"rule " + files[0]}, {68, scriptItem, L"script " + script},
        {13, body, L"delete a-1"},       {75, body, L"action 1 a-1"},
        {76, body, L"action 2 a-1"},     {77, body, L"action 3 a-1"},
        {86, body, L"opacity items"},    {66, body, L"reveal off"},
        {67, body, L"new a-1 0"},
    };
    // Switched on first, so that command 66 turns it off and reports "reveal off".
    area->SetHoverReveal(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each case, so the comparison also shows that no second slot was called.
        calls.clear();
        OpenMenu(*area, c.at, c.id);
        EXPECT_EQ(calls, std::vector<std::wstring>{c.call});
    }
    OpenMenu(*area, item, 21);
    EXPECT_EQ(notes, std::vector<std::wstring>{L"datei0.txt"});
    area->SetSelection({0, 1});
    OpenMenu(*area, item, 21);
    EXPECT_EQ(notes.back(), L"") << "several items give no title";

    OpenMenu(*area, body, 87);
    EXPECT_TRUE(area->Config().allConfigs);
}

TEST_F(AreaMenu, TheHistoryCommands) {
    history = Files(2);
    korv::AreaCfg record = areatest::Record();
    korv::AreaTab tab;
    tab.portal = L"::recent";
    record.tabs.push_back(tab);
    auto area = Make(record);
    ASSERT_TRUE(area);
    ASSERT_EQ(area->Items().size(), 2u);
    std::vector<std::wstring> boxes;
    int answer = IDNO;
    fw::DialogSeam::Handlers h;
    h.messageBox = [&](HWND, const std::wstring& text, const std::wstring& caption, UINT) {
        boxes.push_back(caption + L": " + text);
        return answer;
    };
    fw::DialogSeam seam(h);
    const POINT body{5, area->BodyRect().bottom - 5};
    // Command 71 asks first: No leaves the history alone, Yes calls the slot once.
    OpenMenu(*area, body, 71);
    EXPECT_TRUE(calls.empty());
    answer = IDYES;
    OpenMenu(*area, body, 71);
    EXPECT_EQ(calls, std::vector<std::wstring>{L"clear history"});
    EXPECT_EQ(boxes.back(), std::wstring(korv::Tr(338)) + L": " + korv::Tr(339));

    calls.clear();
    // Item 1 was not selected, so the click makes it the sole target and the slot gets one path of
    // the two.
    OpenMenu(*area, Centre(area->ItemRect(1)), 72);
    EXPECT_EQ(calls, std::vector<std::wstring>{L"forget 1"});

    OpenMenu(*area, body, 70);
    EXPECT_EQ(area->Config().tabs[0].portal, L"::frequent");
    EXPECT_EQ(reported.back().tabs[0].portal, L"::frequent");
    const size_t saves = reported.size();
    OpenMenu(*area, body, 70);
    EXPECT_EQ(reported.size(), saves) << "the same portal again changes nothing";
}

TEST_F(AreaMenu, AFailedPropertiesSheetIsLogged) {
    areatest::LogScope log;
    const std::vector<std::wstring> files = Files(1);
    auto area = Make(areatest::ItemsRecord(files));
    ASSERT_TRUE(area);
    // The real shell: its properties verb does not work under Wine.
    OpenMenu(*area, Centre(area->ItemRect(0)), 19);
    EXPECT_EQ(log.Count(L"Eigenschaften nicht anzeigbar: " + files[0]), 1);

    // From here the requests are collected; the path passed in is one whose request fails, so the
    // same log line comes again and the total is 2.
    areatest::ShellOpens shell({files[0]});
    OpenMenu(*area, Centre(area->ItemRect(0)), 19);
    ASSERT_EQ(shell.Count(), 1u);
    EXPECT_EQ(shell.Calls()[0].verb, L"properties");
    EXPECT_EQ(shell.Calls()[0].owner, area->Hwnd());
    EXPECT_EQ(log.Count(L"Eigenschaften nicht anzeigbar: " + files[0]), 2);
}

TEST_F(AreaMenu, AnItemCommandActsOnTheClickedItemAfterThePortalWasReadAgain) {
    const std::vector<std::wstring> files = Files(3);  // datei0 .. datei2, listed in name order
    korv::AreaCfg record = areatest::Record();
    korv::AreaTab tab;
    tab.portal = dir.Path();
    record.tabs.push_back(tab);
    auto area = Make(record);
    ASSERT_TRUE(area);
    ASSERT_EQ(area->Items().size(), 3u);
    ASSERT_EQ(area->Items()[1].path, files[1]);
    struct Case {
        const wchar_t* removed;
        std::vector<std::wstring> calls;
    };
    // The cases share one area. First datei1 is clicked at index 1 and datei0 goes, which moves
    // datei1 to index 0: the rule must still get datei1 and not datei2. Then datei1 is clicked at
    // index 0 and is itself deleted, so nothing may be called.
    const std::vector<Case> cases{{L"datei0.txt", {L"rule " + files[1]}}, {L"datei1.txt", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(korv::WideToUtf8(c.removed));
        calls.clear();
        const int clicked = c.calls.empty() ? 0 : 1;
        fw::MenuTrackSeam seam([&](HMENU, HWND, POINT) {
            // While the menu is open a file goes and the portal is read again.
            DeleteFileW((dir / c.removed).c_str());
            area->RefreshPortal();
            return 20u;
        });
        const POINT at = ToScreen(*area, Centre(area->ItemRect(clicked)));
        SendMessageW(area->Hwnd(), WM_CONTEXTMENU, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(AreaMenu, MenuCommandsNeverArriveAsPostedCommands) {
    auto area = Make(areatest::ItemsRecord(Files(1)));
    ASSERT_TRUE(area);
    // Both forms of WM_COMMAND are tried, with lParam 0 as from a menu and with a window handle as
    // from a control. Menu choices reach the area as the result of the tracking, so these messages
    // must change nothing.
    for (UINT id : {13u, 23u, 24u, 5u}) {
        SendMessageW(area->Hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        SendMessageW(area->Hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(area->Hwnd()));
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(area->Config().tabs.size(), 1u);
}

// A real right-click on the title bar, press and release from the X server
// as from a mouse, opens the area's menu at the pointer.
TEST_F(AreaMenu, ARealRightClickOnTheTitleBarOpensTheAreaMenu) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    korv::AreaCfg record = areatest::ItemsRecord(Files(1));
    // In front, so that hovering raises nothing while the button is down.
    record.onTop = true;
    auto area = Make(record);
    ASSERT_TRUE(area);
    UpdateWindow(area->Hwnd());
    const RECT title = area->TitleBarRect();
    const POINT client{title.left + area->Scale(30), (title.top + title.bottom) / 2};
    const POINT at = ToScreen(*area, client);
    // The title bar answers as a caption, so the real click reaches the window as non-client mouse
    // messages and not as client ones.
    ASSERT_EQ(SendMessageW(area->Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTCAPTION);
    // The ids to expect come from the same menu opened by a sent message; that seam has ended
    // before the next one begins.
    const std::vector<UINT> expected = MenuIds(OpenMenu(*area, client).rows);
    ASSERT_FALSE(expected.empty());

    int opened = 0;
    MenuRun run;
    fw::MenuTrackSeam seam([&](HMENU menu, HWND owner, POINT p) {
        ++opened;
        run.rows = areatest::ReadMenu(menu);
        run.owner = owner;
        run.at = p;
        return 0u;
    });
    // Button 3 is the right one; the click goes through the X server, so it arrives later in this
    // thread's queue and has to be pumped.
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" click 3"));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return opened > 0; })) << "no menu after the release";
    // Messages still waiting are handled before the count, so a second opening would show up.
    korvtest::PumpPending();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(run.owner, area->Hwnd());
    EXPECT_EQ(run.at.x, at.x);
    EXPECT_EQ(run.at.y, at.y);
    EXPECT_EQ(MenuIds(run.rows), expected) << "the area's own menu";
}

// A real menu, shown by the system and closed by keys the X server sends.
TEST_F(AreaMenu, ARealMenuReturnsTheCommandChosenWithRealKeys) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real keyboard input";
    const std::vector<std::wstring> files = Files(2);
    auto area = Make(areatest::ItemsRecord(files));
    ASSERT_TRUE(area);
    areatest::ShellOpens shell;
    // Both flags are written by one thread and read by the other. done tells the watcher that the
    // menu has returned, keysSent tells the test that the keys went out.
    std::atomic<bool> done{false};
    std::atomic<bool> keysSent{false};
    // The menu's own loop runs on this thread: a watcher sees it and presses
    // the keys, or closes it after the time limit so that the test ends.
    std::thread watcher([&] {
        const ULONGLONG deadline = GetTickCount64() + korvtest::kWaitLimitMs;
        while (!done && GetTickCount64() < deadline) {
            // #32768 is the window class of Windows menus.
            HWND menu = FindWindowW(L"#32768", nullptr);
            if (menu && IsWindowVisible(menu)) {
                keysSent = fakeshell::Xdotool(L"key --delay 100 Down Return");
                break;
            }
            Sleep(20);
        }
        // A second wait, now for the menu to close after the keys; it starts a new time limit.
        const ULONGLONG closeBy = GetTickCount64() + korvtest::kWaitLimitMs;
        while (!done && GetTickCount64() < closeBy)
            Sleep(20);
        // WM_CANCELMODE makes a menu loop end. It is posted, so the watcher does not block on the
        // thread that runs the menu.
        if (!done) PostMessageW(area->Hwnd(), WM_CANCELMODE, 0, 0);
    });
    const POINT at = ToScreen(*area, Centre(area->ItemRect(1)));
    // This call returns when the menu has closed; until then the watcher thread does the work.
    SendMessageW(area->Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area->Hwnd()), MAKELPARAM(at.x, at.y));
    // Set before the join, otherwise the watcher would wait out its limit first.
    done = true;
    watcher.join();
    EXPECT_TRUE(keysSent);
    ASSERT_EQ(shell.Count(), 1u) << "Down and Return choose the first command, Open";
    EXPECT_EQ(shell.Calls()[0].path, files[1]);
    EXPECT_FALSE(area->IsModal());
}

}  // namespace
