// Removing items with the real main window: a custom-named item removed and
// put back by undo, the one-time hint also across a restart, and unsorted
// desktop entries handed to the shell's file operation.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "core/KnownFolders.h"
#include "core/Popups.h"
#include "core/ShellFileOp.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::kWaitMs;
using apptest::LogHas;
using korv::AreaCfg;
using korvtest::PumpUntil;

// Drives removals through CAreaWnd on a started main window: a test builds an AreaCfg, starts the
// window, looks the area up by id, selects by index and then calls RemoveSelected or
// DeleteDesktopFiles, which act on that selection. Results are read back from the saved
// configuration, the toast text, the undo stack, the log and the disk. Taking an item out of an
// area leaves its file in place, while deleting a desktop entry goes through the shell file
// operation, which a seam answers here.
class MainRemoval : public AreaShell {};

TEST_F(MainRemoval, ACustomNamedItemComesBackWithItsNameAndTheHintComesOnceEverAlsoAfterARestart) {
    korvtest::TempDir folder;
    const std::wstring offer = folder / L"angebot-2024.pdf";
    const std::wstring other = folder / L"b.txt";
    const std::wstring third = folder / L"c.txt";
    for (const std::wstring& p : {offer, other, third})
        ASSERT_TRUE(korvtest::WriteBytes(p, "x"));
    AreaCfg a = Area(L"a", 60, 60, 320, 220);
    a.tabs.resize(1);
    a.tabs[0].items = {offer, other, third};
    a.tabs[0].SetDisplayName(offer, L"Angebot");
    korv::CMainWnd& w = Start({a});
    CAreaWnd* area = w.FindAreaWnd(L"a");
    ASSERT_NE(area, nullptr);
    // Taken before the removal, because the undo label checked below is formatted from it and the
    // item is gone from the area by then.
    const std::wstring label = area->Items()[0].label;

    area->SetSelection({0});
    area->RemoveSelected();
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items, (std::vector<std::wstring>{other, third}));
    EXPECT_EQ(korv::ToastText(), korv::Tr(235)) << "the hint after the first removal";
    EXPECT_TRUE(Saved().hintRemoveShown);
    ASSERT_NE(w.Undos().NewestLabel(), nullptr);
    EXPECT_EQ(*w.Undos().NewestLabel(), fw::FormatText(korv::Tr(1152), {label}));
    EXPECT_TRUE(korvtest::FileExists(offer)) << "only the reference goes";

    PostMessageW(w.Hwnd(), korv::kMsgUndo, 0, 0);
    // The undo was posted, not called, so it runs once messages are pumped; the emptied stack
    // shows that it has finished.
    ASSERT_TRUE(PumpUntil([&] { return w.Undos().Empty(); }, kWaitMs));
    const AreaCfg back = *Saved().FindArea(L"a");
    ASSERT_EQ(back.tabs[0].items.size(), 3u);
    // Membership is checked, not position, so the item may come back at another index.
    EXPECT_NE(std::find(back.tabs[0].items.begin(), back.tabs[0].items.end(), offer), back.tabs[0].items.end());
    EXPECT_EQ(back.tabs[0].DisplayName(offer), L"Angebot");

    // A marker toast: had the next removal shown the hint again, this text would have been
    // replaced.
    korv::ShowToast(L"anderes", L"", {}, 1000);
    area = w.FindAreaWnd(L"a");
    area->SetSelection({1});
    area->RemoveSelected();
    EXPECT_EQ(korv::ToastText(), L"anderes") << "no second hint";

    korv::CMainWnd& again = Restart();
    korv::ShowToast(L"nach dem Neustart", L"", {}, 1000);
    area = again.FindAreaWnd(L"a");
    ASSERT_NE(area, nullptr);
    area->SetSelection({0});
    area->RemoveSelected();
    EXPECT_EQ(korv::ToastText(), L"nach dem Neustart") << "no hint after a restart either";
    // Three items after the undo, less one removed before and one after the restart, leave one.
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items.size(), 1u);
}

TEST_F(MainRemoval, UnsortedDesktopEntriesGoToTheShellsRecycleBinDeleteAndACancelIsLogged) {
    korvtest::TempDir user;
    korvtest::TempDir pub;
    // Both desktop folders point to temporary directories and other folder ids get an empty path,
    // so notiz.txt is the single entry the area can list.
    korv::KnownFolderSeam desktops([&](const KNOWNFOLDERID& id) {
        if (IsEqualGUID(id, FOLDERID_Desktop)) return user.Path();
        if (IsEqualGUID(id, FOLDERID_PublicDesktop)) return pub.Path();
        return std::wstring();
    });
    ASSERT_TRUE(korvtest::WriteBytes(user / L"notiz.txt", "x"));
    std::vector<std::wstring> lists;
    korv::ShellFileOpSeam shell([&](SHFILEOPSTRUCTW& op) {
        EXPECT_EQ(op.wFunc, static_cast<UINT>(FO_DELETE));
        EXPECT_TRUE(op.fFlags & FOF_ALLOWUNDO);
        // pFrom is a list of null-separated paths; building a wstring from it stops at the first
        // null and keeps the first path.
        lists.push_back(op.pFrom);
        op.fAnyOperationsAborted = TRUE;
        // The handler deletes nothing and reports an abort, so the file must still exist and this
        // result must turn up in the log line.
        return 1223;
    });
    AreaCfg a = Area(L"a", 60, 60, 320, 220);
    a.tabs.resize(1);
    a.tabs[0].portal = L"::unsorted";
    korv::CMainWnd& w = Start({a});
    CAreaWnd* area = w.FindAreaWnd(L"a");
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->Items().size(), 1u);
    area->SetSelection({0});
    area->DeleteDesktopFiles();
    EXPECT_EQ(lists, std::vector<std::wstring>{user / L"notiz.txt"});
    EXPECT_TRUE(korvtest::FileExists(user / L"notiz.txt"));
    EXPECT_TRUE(LogHas(Log(), L"Desktop-Datei geloescht (Papierkorb), Ergebnis 1223 (abgebrochen)"));
}

}  // namespace
