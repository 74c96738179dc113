// The organise-configurations dialog from its template over a configuration
// document of the test's, answered through the dialog seam; its transfers go
// to a callback that does them on the document as the main window would.
#include "dialogs/main/ConfigOrgDlg.h"

#include "support/DialogDriving.h"

#include "core/Texts.h"
#include "dialogs/main/NewAreaTypeDlg.h"
#include "fw/FormatText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dlgtest::Click;
using dlgtest::ComboSelection;
using dlgtest::TextOf;
using korv::AreaCfg;
using korv::CConfigOrgDlg;
using korv::Config;
using korv::Profile;

// Each test opens the dialog modally and does its work in a lambda that runs while the window is
// up, reading the controls by their ids. The fixture holds the configuration document and a log of
// transfers. A press of Run reaches the fixture's callback, which logs the request, applies it to
// that document and returns a count, after which the dialog fills its lists again. What is needed
// after closing is copied into variables outside the lambda, because the controls are gone by
// then.
AreaCfg Area(const wchar_t* id, const wchar_t* title, const wchar_t* kind = L"items") {
    AreaCfg a;
    a.id = id;
    a.title = title;
    a.kind = kind;
    return a;
}

// Reads one column from top to bottom, so comparing the result also checks the row order. A text
// of more than 255 characters would come back cut to the buffer.
std::vector<std::wstring> Rows(HWND d, int listId, int column = 0) {
    HWND list = GetDlgItem(d, listId);
    std::vector<std::wstring> rows;
    const int n = ListView_GetItemCount(list);
    for (int i = 0; i < n; ++i) {
        wchar_t text[256] = {};
        ListView_GetItemText(list, i, column, text, 256);
        rows.push_back(text);
    }
    return rows;
}

// Sets the check state by message instead of a mouse click. The list control still notifies its
// parent of the change, which is how the dialog gets to update the Run button and the status.
void Tick(HWND d, int row, bool on = true) {
    ListView_SetCheckState(GetDlgItem(d, korv::kConfigOrgSourceListId), row, on ? TRUE : FALSE);
}

// Counts what the control itself shows, a placeholder row included, so it can differ from what the
// dialog accepts as ticked.
int TickedCount(HWND d) {
    HWND list = GetDlgItem(d, korv::kConfigOrgSourceListId);
    int n = 0;
    for (int i = 0; i < ListView_GetItemCount(list); ++i)
        if (ListView_GetCheckState(list, i)) ++n;
    return n;
}

// One call of the dialog's callback with its arguments copied, so that it can be checked after the
// dialog is gone.
struct Transfer {
    std::wstring from;
    std::wstring to;
    // The area ids in the order of the list rows: ticking rows 0 and 2 of the first configuration
    // gives a1, a3.
    std::vector<std::wstring> ids;
    bool move = false;
};

class ConfigOrgTest : public ::testing::Test {
protected:
    // The language is fixed first because one expected text, "(active)", is spelled out in
    // English. The areas of the active profile lie in config.areas while its own entry in profiles
    // stays empty; the other profiles carry theirs in Profile::areas. The dialog has to read from
    // the right one of the two places.
    void SetUp() override {
        korv::SetUiLanguage(L"en");
        config.profiles = {Profile{L"profile-1", L"Office", {}, {}}, Profile{L"profile-2", L"Games", {}, {}},
                           Profile{L"profile-3", L"Empty", {}, {}}};
        config.activeProfile = L"profile-1";
        // a2 has no title and a kind of its own, which gives the tests a row that falls back to
        // the id and one whose kind column differs.
        config.areas = {Area(L"a1", L"Documents"), Area(L"a2", L"", L"clock"), Area(L"a3", L"Tools")};
        config.profiles[1].areas = {Area(L"b1", L"Steam")};
    }
    // Runs after a failed test as well, so the English setting does not leak into the tests that
    // follow.
    void TearDown() override { korv::SetUiLanguage(L"de"); }

    // Builds a new dialog for each call over the same config, and returns the dialog's own result,
    // such as IDCANCEL.
    INT_PTR Run(const std::function<void(HWND)>& act) {
        CConfigOrgDlg dialog(
            config,
            [this](const std::wstring& from, const std::wstring& to, const std::vector<std::wstring>& ids, bool move) {
                // Logged before the document is touched, so even a transfer that achieves nothing
                // leaves an entry. An empty log therefore means that the callback was never
                // called.
                transfers.push_back(Transfer{from, to, ids, move});
                const auto done = config.TransferAreas(from, to, ids, move);
                // The dialog gets the number of areas transferred, 2 for two ids that both went
                // over, or -1 when there were none.
                return done.empty() ? -1 : static_cast<int>(done.size());
            },
            nullptr);
        return dlgtest::RunWith([&] { return dialog.Run(); }, act);
    }

    // Shared by the dialog and the callback: what TransferAreas changes here is what the dialog
    // shows when it fills its lists again.
    Config config;
    std::vector<Transfer> transfers;
};

TEST_F(ConfigOrgTest, OpensOnTheActiveConfigurationAndTheFirstOtherOne) {
    const INT_PTR result = Run([&](HWND d) {
        EXPECT_EQ(fw::WindowText(d), korv::Tr(899));
        EXPECT_EQ(dlgtest::ComboTexts(d, korv::kConfigOrgSourceId),
                  (std::vector<std::wstring>{L"Office  (active)", L"Games", L"Empty"}));
        // Both boxes hold the same rows in the same order, so an equal index in the two means the
        // same configuration.
        EXPECT_EQ(dlgtest::ComboTexts(d, korv::kConfigOrgTargetId), dlgtest::ComboTexts(d, korv::kConfigOrgSourceId));
        EXPECT_EQ(ComboSelection(d, korv::kConfigOrgSourceId), 0);
        // The active configuration takes row 0 as the source, so the first row that differs from
        // it is 1.
        EXPECT_EQ(ComboSelection(d, korv::kConfigOrgTargetId), 1);
        EXPECT_EQ(Rows(d, korv::kConfigOrgSourceListId), (std::vector<std::wstring>{L"Documents", L"a2", L"Tools"}))
            << "an area without a title shows its id";
        EXPECT_EQ(Rows(d, korv::kConfigOrgSourceListId, 1)[1], korv::KindDisplayName(L"clock"));
        EXPECT_EQ(Rows(d, korv::kConfigOrgTargetListId), (std::vector<std::wstring>{L"Steam"}));
        EXPECT_EQ(TickedCount(d), 0);
        EXPECT_TRUE(dlgtest::Checked(d, korv::kConfigOrgCopyId));
        EXPECT_EQ(TextOf(d, korv::kConfigOrgHintId), korv::Tr(909));
        EXPECT_EQ(TextOf(d, korv::kConfigOrgRunId), korv::Tr(905));
        EXPECT_EQ(TextOf(d, korv::kConfigOrgSwapId), L"\u21C4");
        EXPECT_EQ(TextOf(d, korv::kConfigOrgStatusId), korv::Tr(913));
        // Two different configurations are chosen already; only the missing tick keeps Run
        // disabled.
        EXPECT_FALSE(dlgtest::Enabled(d, korv::kConfigOrgRunId));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(transfers.empty());
}

TEST_F(ConfigOrgTest, WithOneConfigurationRunIsDisabledAndTheStatusSaysWhy) {
    // Without any profile the dialog has to add one to the document before it can fill its boxes,
    // which the size check inside the lambda confirms.
    config.profiles.clear();
    config.activeProfile.clear();
    Run([&](HWND d) {
        ASSERT_EQ(config.profiles.size(), 1u) << "a default configuration is made first";
        EXPECT_EQ(ComboSelection(d, korv::kConfigOrgSourceId), 0);
        // There is no second row to choose, so the target falls back to the source's row. The
        // status is then 914, not the 912 shown when the same configuration is picked twice
        // although others exist.
        EXPECT_EQ(ComboSelection(d, korv::kConfigOrgTargetId), 0);
        EXPECT_EQ(TextOf(d, korv::kConfigOrgStatusId), korv::Tr(914));
        EXPECT_FALSE(dlgtest::Enabled(d, korv::kConfigOrgRunId));
    });
}

TEST_F(ConfigOrgTest, RunNeedsTwoDifferentConfigurationsAndATickedArea) {
    Run([&](HWND d) {
        // The boxes open on rows 0 and 1, so a single tick is all that Run still needs; the status
        // is empty once nothing is missing.
        Tick(d, 0);
        EXPECT_TRUE(dlgtest::Enabled(d, korv::kConfigOrgRunId));
        EXPECT_EQ(TextOf(d, korv::kConfigOrgStatusId), L"");
        dlgtest::ChooseInCombo(d, korv::kConfigOrgTargetId, 0);
        EXPECT_FALSE(dlgtest::Enabled(d, korv::kConfigOrgRunId));
        EXPECT_EQ(TextOf(d, korv::kConfigOrgStatusId), korv::Tr(912));
        Tick(d, 1);
        EXPECT_FALSE(dlgtest::Enabled(d, korv::kConfigOrgRunId)) << "the same configuration, ticks or not";
        Click(d, korv::kConfigOrgRunId);
        // The command goes straight to the dialog, past the disabled button. The handler must
        // therefore check the conditions itself, and the empty log below shows that it does.
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_TRUE(transfers.empty());
}

TEST_F(ConfigOrgTest, AnEmptyConfigurationShowsItsPlaceholderWhichNeverCounts) {
    Run([&](HWND d) {
        dlgtest::ChooseInCombo(d, korv::kConfigOrgSourceId, 2);
        // The placeholder is a real list row, so each path that reads ticks has to leave it out.
        EXPECT_EQ(Rows(d, korv::kConfigOrgSourceListId), (std::vector<std::wstring>{korv::Tr(919)}));
        Click(d, korv::kConfigOrgAllId);
        EXPECT_EQ(TickedCount(d), 0);
        // Forces a tick onto the placeholder by message. Run stays disabled and the status still
        // asks for a tick, as if the row were not there.
        Tick(d, 0);
        EXPECT_FALSE(dlgtest::Enabled(d, korv::kConfigOrgRunId));
        EXPECT_EQ(TextOf(d, korv::kConfigOrgStatusId), korv::Tr(913));
        Click(d, korv::kConfigOrgRunId);
    });
    EXPECT_TRUE(transfers.empty());
}

TEST_F(ConfigOrgTest, AllNoneSwapAndTheViewOnlyTarget) {
    Run([&](HWND d) {
        Click(d, korv::kConfigOrgAllId);
        EXPECT_EQ(TickedCount(d), 3);
        Click(d, korv::kConfigOrgNoneId);
        EXPECT_EQ(TickedCount(d), 0);

        HWND target = GetDlgItem(d, korv::kConfigOrgTargetListId);
        // Selects the row by message, as a click or an arrow key would, so that the dialog has to
        // take the selection back.
        ListView_SetItemState(target, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_EQ(ListView_GetSelectedCount(target), 0u) << "a selection there has no lasting effect";

        Click(d, korv::kConfigOrgSwapId);
        // The boxes stood at 0 and 1 and now stand at 1 and 0; both lists must follow, not just
        // the selections.
        EXPECT_EQ(ComboSelection(d, korv::kConfigOrgSourceId), 1);
        EXPECT_EQ(ComboSelection(d, korv::kConfigOrgTargetId), 0);
        EXPECT_EQ(Rows(d, korv::kConfigOrgSourceListId), (std::vector<std::wstring>{L"Steam"}));
        EXPECT_EQ(Rows(d, korv::kConfigOrgTargetListId).size(), 3u);

        // Switching from copy to move changes the hint from 909 to 910 and the button from 905 to
        // 906. The source list is compared again to show that the switch does not touch it.
        dlgtest::ClickBox(d, korv::kConfigOrgMoveId);
        EXPECT_EQ(TextOf(d, korv::kConfigOrgHintId), korv::Tr(910));
        EXPECT_EQ(TextOf(d, korv::kConfigOrgRunId), korv::Tr(906));
        EXPECT_EQ(Rows(d, korv::kConfigOrgSourceListId), (std::vector<std::wstring>{L"Steam"})) << "nothing else";
    });
}

TEST_F(ConfigOrgTest, CopyAndMoveGoThroughTheCallbackAndTheListsShowTheNewState) {
    std::wstring copied;
    std::wstring moved;
    Run([&](HWND d) {
        // Rows 0 and 2 leave a gap, so the ids sent must come from the ticked rows and not from a
        // run of the first two.
        Tick(d, 0);
        Tick(d, 2);
        Click(d, korv::kConfigOrgRunId);
        copied = TextOf(d, korv::kConfigOrgStatusId);
        EXPECT_EQ(Rows(d, korv::kConfigOrgSourceListId).size(), 3u) << "a copy leaves the source as it was";
        // Steam was there before and two copies have joined it, 1 + 2 = 3.
        EXPECT_EQ(Rows(d, korv::kConfigOrgTargetListId).size(), 3u);
        // The refill clears the ticks, so a second press of Run cannot repeat the copy by
        // accident.
        EXPECT_EQ(TickedCount(d), 0);

        // The target is now the empty configuration, whose placeholder has to give way to the two
        // areas moved in.
        dlgtest::ChooseInCombo(d, korv::kConfigOrgTargetId, 2);
        dlgtest::ClickBox(d, korv::kConfigOrgMoveId);
        Tick(d, 1);
        Tick(d, 2);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // Enter
        moved = TextOf(d, korv::kConfigOrgStatusId);
        EXPECT_EQ(Rows(d, korv::kConfigOrgSourceListId), (std::vector<std::wstring>{L"Documents"}));
        EXPECT_EQ(Rows(d, korv::kConfigOrgTargetListId), (std::vector<std::wstring>{L"a2", L"Tools"}));
        EXPECT_EQ(TickedCount(d), 0);
        EXPECT_TRUE(IsWindowVisible(d)) << "the dialog stays for more transfers";
    });
    // Must stop the test here if the count is wrong, since the lines below index into the log.
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].from, L"profile-1");
    EXPECT_EQ(transfers[0].to, L"profile-2");
    EXPECT_EQ(transfers[0].ids, (std::vector<std::wstring>{L"a1", L"a3"}));
    EXPECT_FALSE(transfers[0].move);
    EXPECT_EQ(transfers[1].to, L"profile-3");
    EXPECT_EQ(transfers[1].ids, (std::vector<std::wstring>{L"a2", L"a3"}));
    EXPECT_TRUE(transfers[1].move);
    // The count in the text is the callback's return value, and the name is the target's title,
    // not its id.
    EXPECT_EQ(copied, fw::FormatText(korv::Tr(915), {int64_t{2}, std::wstring(L"Games")}));
    EXPECT_EQ(moved, fw::FormatText(korv::Tr(916), {int64_t{2}, std::wstring(L"Empty")}));
}

TEST_F(ConfigOrgTest, ATransferThatDidNothingLeavesTheStatusAsTheStateSays) {
    // This callback reports -1 and leaves the document alone, so the dialog has no success to
    // announce.
    CConfigOrgDlg dialog(
        config, [](const std::wstring&, const std::wstring&, const std::vector<std::wstring>&, bool) { return -1; },
        nullptr);
    // A preset that no expected text equals, so a lambda that never ran shows up as a failure.
    std::wstring status = L"?";
    dlgtest::RunWith([&] { return dialog.Run(); },
                     [&](HWND d) {
                         Tick(d, 0);
                         Click(d, korv::kConfigOrgRunId);
                         status = TextOf(d, korv::kConfigOrgStatusId);
                     });
    EXPECT_EQ(status, korv::Tr(913)) << "refilled: nothing is ticked any more";
}

}  // namespace
