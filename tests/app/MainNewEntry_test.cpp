// New entries of the running main window over a temporary data folder: the
// area's "new entry" command opens the dialog over a snapshot of the index,
// the chosen rows land in the tab with one save, a repeat numbers the new
// files, an entry already there gives the toast, and a script edited through
// the same dialog is written back and refreshed in its area.
#include "AreaShellFixture.h"

#include "area/ItemIcons.h"
#include "areahost/AreaCommandIds.h"
#include "core/FileUtil.h"
#include "core/ScriptFile.h"
#include "dialogs/main/FindEntryPage.h"
#include "dialogs/main/NewEntryDlg.h"
#include "dialogs/main/ScriptPage.h"
#include "fw/DialogSeam.h"
#include "fw/PopupMenu.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::AreaCfg;
using korv::CMainWnd;
using korv::FoundEntry;
using korvtest::Click;
using korvtest::PumpUntil;
using korvtest::SelectListRows;

// linkFile and alwaysCopy decide how an entry reaches the tab. A shortcut without alwaysCopy is
// used where it lies, one with alwaysCopy is copied into the Links folder, and anything that is
// not a shortcut gets a new one there. The search text is kept in lower case.
FoundEntry Entry(const std::wstring& name, const std::wstring& path, bool linkFile, bool alwaysCopy) {
    FoundEntry e;
    e.name = name;
    e.path = path;
    e.source = alwaysCopy ? L"Startmenü" : L"Desktop";
    e.isLinkFile = linkFile;
    e.alwaysCopy = alwaysCopy;
    e.searchText = korv::ToLower(name);
    return e;
}

class MainNewEntry : public AreaShell {
protected:
    void SetUp() override {
        AreaShell::SetUp();
        ASSERT_TRUE(korv::EnsureDirectory(files / L"prog"));
        ASSERT_TRUE(korv::EnsureDirectory(files / L"desk"));
        ASSERT_TRUE(korv::EnsureDirectory(files / L"start"));
        ASSERT_TRUE(korv::EnsureDirectory(files / L"Projekte"));
        ASSERT_TRUE(korvtest::WriteBytes(files / L"prog\\rechner.exe", "MZ"));
        // The two shortcuts hold different bytes, so a copy can be told from a newly made link by
        // its content.
        ASSERT_TRUE(korvtest::WriteBytes(files / L"desk\\Editor.lnk", "L-desktop"));
        ASSERT_TRUE(korvtest::WriteBytes(files / L"start\\Mail.lnk", "L-start"));
        // One entry for each way of placing: a program, a desktop shortcut, a start menu shortcut
        // and a folder. The tests choose by row number, so the order counts; row 1 has to stay the
        // Editor.
        entries = std::make_shared<const korv::EntryList>(korv::EntryList{
            Entry(L"Rechner", files / L"prog\\rechner.exe", false, false),
            Entry(L"Editor", files / L"desk\\Editor.lnk", true, false),
            Entry(L"Mail", files / L"start\\Mail.lnk", true, true),
            Entry(L"Projekte", files / L"Projekte", false, false),
        });
    }

    // "New entry" from the area's menu on its empty space, with `act` as the user of the dialog.
    void NewEntry(CAreaWnd& area, const std::function<void(HWND, korv::CNewEntryDlg&)>& act) {
        // Gives the dialog the prepared entries in place of an index of the real machine. The
        // seams are locals and must live until the message below has been handled, since the
        // dialog runs inside it.
        korv::EntrySnapshotSeam source([this] { return entries; });
        fw::DialogSeam::Handlers answer;
        answer.modal = [&](HWND dialog) {
            ++dialogs;
            auto* entry = dynamic_cast<korv::CNewEntryDlg*>(fw::Dialog::FromHwnd(dialog));
            // An ASSERT in a lambda leaves just the lambda, not the test.
            ASSERT_NE(entry, nullptr);
            act(dialog, *entry);
        };
        fw::DialogSeam seam(answer);
        fw::MenuTrackSeam menu([this](HMENU menu, HWND, POINT) -> UINT {
            // GetMenuState gives -1 for a command the menu lacks. The command is returned either
            // way, so this flag is the proof that the user could have chosen it.
            offered = GetMenuState(menu, korv::area::kCmdNewEntry, MF_BYCOMMAND) != static_cast<UINT>(-1);
            return korv::area::kCmdNewEntry;
        });
        RECT client{};
        GetClientRect(area.Hwnd(), &client);
        // Four pixels in from the lower right corner, away from the items. WM_CONTEXTMENU carries
        // screen coordinates, hence the conversion from client ones.
        POINT corner{client.right - 4, client.bottom - 4};
        ClientToScreen(area.Hwnd(), &corner);
        SendMessageW(area.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area.Hwnd()),
                     MAKELPARAM(corner.x, corner.y));
        korvtest::PumpPending();
    }

    static void AddRows(HWND dialog, const std::vector<int>& rows) {
        SelectListRows(GetDlgItem(dialog, korv::kFindListId), rows);
        Click(dialog, IDOK);
    }

    // Reads the saved configuration, not the window's, so a change that was shown but never saved
    // is noticed. The area must have its first tab by then.
    std::vector<std::wstring> TabItems() const { return Saved().FindArea(L"a")->tabs[0].items; }

    korvtest::TempDir files;
    std::shared_ptr<const korv::EntryList> entries;
    // Counts over the whole test, across several calls of NewEntry.
    int dialogs = 0;
    bool offered = false;
};

TEST_F(MainNewEntry, ChosenEntriesLandInTheTabInOrderWithOneSave) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 220, 160), Area(L"b", 320, 60, 150, 100)});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    ASSERT_NE(a, nullptr);
    const std::wstring links = data / L"Links";
    int saves = w.SaveCount();
    bool secondOpened = false;
    NewEntry(*a, [&](HWND dialog, korv::CNewEntryDlg& entry) {
        EXPECT_EQ(entry.TargetFolder(), links);
        EXPECT_FALSE(entry.EditMode());
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), w.Hwnd());
        // A second request while one is open is ignored.
        const int before = dialogs;
        // Runs while the handler of the first dialog is still active. A second dialog would enter
        // the modal handler and raise the counter before this call returns, so comparing it with
        // the value from just before is enough.
        a->Host().callbacks.newLinkEntry(L"a", 0);
        secondOpened = dialogs != before;
        AddRows(dialog, {0, 1, 2, 3});
    });
    EXPECT_TRUE(offered) << "the menu of the tab offers \"new entry\"";
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(secondOpened);
    // The Editor stays at its own desktop path, the three others point into the Links folder. The
    // order is that of the rows.
    const std::vector<std::wstring> first{links + L"\\Rechner.lnk", files / L"desk\\Editor.lnk", links + L"\\Mail.lnk",
                                          links + L"\\Projekte.lnk"};
    EXPECT_EQ(TabItems(), first);
    // Four entries, one save: the tab is filled completely before it is written.
    EXPECT_EQ(w.SaveCount(), saves + 1);
    // The start menu shortcut was copied byte for byte, not built anew.
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Mail.lnk"), "L-start");
    EXPECT_TRUE(apptest::LogHas(Log(), L"Neuer Eintrag in a: 4 übernommen"));
    EXPECT_EQ(a->Items().size(), 4u) << "the area shows them";

    // Again: new files numbered; the desktop shortcut is in the tab already.
    saves = w.SaveCount();
    NewEntry(*a, [&](HWND dialog, korv::CNewEntryDlg&) { AddRows(dialog, {0, 1, 2, 3}); });
    std::vector<std::wstring> second = first;
    // The names in the Links folder are taken, so the new files get "(2)". The Editor would bring
    // the same path a second time and is left out, which makes three additions and not four.
    for (const wchar_t* name : {L"Rechner (2).lnk", L"Mail (2).lnk", L"Projekte (2).lnk"})
        second.push_back(links + L"\\" + name);
    EXPECT_EQ(TabItems(), second);
    EXPECT_EQ(w.SaveCount(), saves + 1);
    EXPECT_TRUE(apptest::LogHas(Log(), L"Neuer Eintrag in a: 3 übernommen"));

    // Only what the tab holds already: nothing placed, the toast says so, no save.
    saves = w.SaveCount();
    // Row 1 is the Editor, whose path is in the tab already. A row that makes a new file would be
    // numbered instead and would never count as a duplicate.
    NewEntry(*a, [&](HWND dialog, korv::CNewEntryDlg&) { AddRows(dialog, {1}); });
    EXPECT_EQ(TabItems(), second);
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_EQ(korv::ToastText(), korv::Tr(1366));
    EXPECT_TRUE(apptest::LogHas(Log(), L"Neuer Eintrag in a: 0 übernommen"));

    // Cancelled: nothing at all.
    saves = w.SaveCount();
    NewEntry(*a, [&](HWND dialog, korv::CNewEntryDlg&) { Click(dialog, IDCANCEL); });
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_EQ(TabItems(), second);
    // First choice, repeat, duplicate and cancel: four dialogs, with the ignored second request
    // not among them.
    EXPECT_EQ(dialogs, 4);
}

TEST_F(MainNewEntry, AnEditedScriptIsWrittenBackAndItsItemRefreshed) {
    const std::wstring script = files / L"Aufräumen.korvscript";
    // The language comes first and the script text last. The file has to exist before the window
    // starts, as the area refers to it from the beginning.
    ASSERT_TRUE(korv::WriteScriptFile(script, {L"batch", L"", L"", L"echo alt"}));
    AreaCfg area = Area(L"a", 60, 60, 220, 160);
    area.EnsureTab();
    area.tabs[0].items = {script};
    std::map<std::wstring, int> shellIcons;
    // Counts how often the icon of each path is requested. LoadIconW returns a shared icon that
    // must not be destroyed, so the loader hands out a copy that its receiver can own.
    korv::ItemIconLoaderSeam icons([&](const korv::ItemIconRequest& r) {
        ++shellIcons[r.path];
        return korv::LoadedItemIcon{CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)), L""};
    });
    CMainWnd& w = Start({area});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    ASSERT_NE(a, nullptr);
    RedrawWindow(a->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Painting asks for the icon. Waiting for exactly one request sets the base from which the
    // second one, after the edit, proves the refresh.
    ASSERT_TRUE(PumpUntil([&] { return shellIcons[script] == 1; }, apptest::kWaitMs));
    const int saves = w.SaveCount();

    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND dialog) {
        ++dialogs;
        auto* entry = dynamic_cast<korv::CNewEntryDlg*>(fw::Dialog::FromHwnd(dialog));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->EditMode());
        EXPECT_EQ(entry->ScriptPath(), script);
        // The name field shows the file name without its extension.
        EXPECT_EQ(korvtest::ItemTextOf(dialog, korv::kScriptNameId), L"Aufräumen");
        korvtest::Type(dialog, korv::kScriptSourceId, L"echo neu");
        Click(dialog, IDOK);
    };
    {
        fw::DialogSeam seam(answer);
        // Starts where the area's own edit command would arrive. The dialog is answered during the
        // call, so the seam can end with this block.
        a->Host().callbacks.editScript(script);
    }
    EXPECT_EQ(dialogs, 1);
    korv::ScriptFile read;
    ASSERT_TRUE(korv::ReadScriptFile(script, read));
    EXPECT_EQ(read.body, L"echo neu");
    // Only the text was changed in the dialog; the language must come through the rewrite as it
    // was.
    EXPECT_EQ(read.language, L"batch");
    EXPECT_TRUE(apptest::LogHas(Log(), L"Script bearbeitet: " + script));
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items, std::vector<std::wstring>{script}) << "the item stays";
    EXPECT_EQ(w.SaveCount(), saves) << "an edited script changes no configuration";
    // The area read its items anew: the item's icon is asked for again on the next paint.
    RedrawWindow(a->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(PumpUntil([&] { return shellIcons[script] == 2; }, apptest::kWaitMs));
}

}  // namespace
