// The organise-configurations dialog run by the main window on the stand-in
// desktop: areas copied and moved between three configurations, the area
// windows following the active one, and one undo step per transfer that puts
// source and target back.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "area/AreaWnd.h"
#include "core/Texts.h"
#include "dialogs/main/ConfigOrgDlg.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/WindowText.h"
#include "support/DialogDriving.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::IdsOf;
using dlgtest::Click;
using korv::CMainWnd;
using korv::Profile;

using OrganizeShell = AreaShell;

std::vector<std::wstring> WindowIdsOf(const CMainWnd& w) {
    std::vector<std::wstring> ids;
    for (const auto& a : w.AreaWindows())
        ids.push_back(a->Config().id);
    return ids;
}

void TickRows(HWND d, std::initializer_list<int> rows) {
    HWND list = GetDlgItem(d, korv::kConfigOrgSourceListId);
    for (int row : rows)
        ListView_SetCheckState(list, row, TRUE);
}

TEST_F(OrganizeShell, AreasCopiedAndMovedBetweenThreeConfigurationsWithTheirWindowsAndUndo) {
    CMainWnd& w = Start({Area(L"a1", 60, 60, 150, 100), Area(L"a2", 250, 60, 150, 100), Area(L"a3", 440, 60, 150, 100)},
                        [](korv::Config& c) {
                            c.profiles = {Profile{L"profile-1", L"Büro", {}, {}},
                                          Profile{L"profile-2", L"Spiele", {Area(L"b1", 60, 300, 150, 100)}, {}},
                                          Profile{L"profile-3", L"Reise", {}, {}}};
                            c.activeProfile = L"profile-1";
                        });
    ASSERT_EQ(WindowIdsOf(w), (std::vector<std::wstring>{L"a1", L"a2", L"a3"}));
    std::vector<std::wstring> statuses;
    int runs = 0;
    fw::DialogSeam::Handlers h;
    h.modal = [&](HWND d) {
        ++runs;
        EXPECT_EQ(fw::WindowText(d), korv::Tr(899));
        // Copy a1 and a2 to "Spiele": the active configuration keeps its windows.
        TickRows(d, {0, 1});
        Click(d, korv::kConfigOrgRunId);
        statuses.push_back(dlgtest::TextOf(d, korv::kConfigOrgStatusId));
        EXPECT_EQ(WindowIdsOf(w), (std::vector<std::wstring>{L"a1", L"a2", L"a3"}));

        // Move a2 and a3 to "Reise": their windows go.
        dlgtest::ChooseInCombo(d, korv::kConfigOrgTargetId, 2);
        dlgtest::ClickBox(d, korv::kConfigOrgMoveId);
        TickRows(d, {1, 2});
        Click(d, korv::kConfigOrgRunId);
        statuses.push_back(dlgtest::TextOf(d, korv::kConfigOrgStatusId));
        EXPECT_EQ(WindowIdsOf(w), (std::vector<std::wstring>{L"a1"}));

        // Move the Spiele areas into the active one: their windows come.
        dlgtest::ChooseInCombo(d, korv::kConfigOrgSourceId, 1);
        dlgtest::ChooseInCombo(d, korv::kConfigOrgTargetId, 0);
        Click(d, korv::kConfigOrgAllId);
        Click(d, korv::kConfigOrgRunId);
        statuses.push_back(dlgtest::TextOf(d, korv::kConfigOrgStatusId));
        Click(d, IDCANCEL);
    };
    {
        fw::DialogSeam seam(h);
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdOrganizeConfigurations, 0);
    }
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[0], fw::FormatText(korv::Tr(915), {int64_t{2}, std::wstring(L"Spiele")}));
    EXPECT_EQ(statuses[1], fw::FormatText(korv::Tr(916), {int64_t{2}, std::wstring(L"Reise")}));
    EXPECT_EQ(statuses[2], fw::FormatText(korv::Tr(916), {int64_t{3}, std::wstring(L"Büro")}));

    const korv::Config saved = Saved();
    EXPECT_EQ(saved.areas.size(), 4u) << "a1 and the three from Spiele";
    EXPECT_TRUE(saved.FindProfile(L"profile-2")->areas.empty());
    EXPECT_EQ(IdsOf(saved.FindProfile(L"profile-3")->areas), (std::vector<std::wstring>{L"a2", L"a3"}));
    EXPECT_EQ(w.AreaWindows().size(), 4u);
    EXPECT_NE(w.FindAreaWnd(L"b1"), nullptr);

    // One undo step: the last move goes back out of both ends.
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(918));
    w.Undo();
    const korv::Config undone = Saved();
    EXPECT_EQ(IdsOf(undone.areas), (std::vector<std::wstring>{L"a1"}));
    EXPECT_EQ(undone.FindProfile(L"profile-2")->areas.size(), 3u);
    EXPECT_EQ(WindowIdsOf(w), (std::vector<std::wstring>{L"a1"}));
    EXPECT_EQ(IdsOf(undone.FindProfile(L"profile-3")->areas), (std::vector<std::wstring>{L"a2", L"a3"}));
}

}  // namespace
