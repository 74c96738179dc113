// The watched places dialog from its template, run from code and from the
// rules list: folders chosen through the seam's folder picker, the hint and
// what OK and Cancel leave in "config.json".
#include "rules/ui/RulesDialogFixture.h"

using korv::Tr;
using rulesdlg::Click;
using rulesdlg::Column;
using rulesdlg::Enabled;
using rulesdlg::ItemText;
using rulestest::Narrow;

namespace {

// Each test fills `config.ruleInput` first, then lets `Run` open the dialog modally. Checks on
// controls belong inside the callback, because the window exists only while `DoModal` runs; checks
// on `config` and `Saved()` follow after it.
class WatchedPlaces : public rulesdlg::RulesDialogTest {
protected:
    // Runs the dialog over the configuration's places with `act` as the user.
    INT_PTR Run(const std::function<void(HWND)>& act) {
        input = act;
        INT_PTR result = 0;
        // The dialog is built and run inside `Seamed`, so `result` is declared outside to carry
        // the `DoModal` code back to the test.
        Seamed([&] {
            korv::CRuleInputDlg dialog(env, config.ruleInput);
            result = dialog.DoModal(nullptr);
        });
        return result;
    }
    static HWND List(HWND dialog) { return GetDlgItem(dialog, korv::kRuleInputListId); }
    static int Selected(HWND dialog) { return fw::ListView(dialog, korv::kRuleInputListId).Selected(); }
    // BM_CLICK goes through the button's own click handling, so the dialog is notified as for a
    // real click. It toggles: a second call restores the earlier state.
    static void Tick(HWND dialog) { SendMessageW(GetDlgItem(dialog, korv::kRuleInputDesktopId), BM_CLICK, 0, 0); }
};

// The hint needs both conditions, desktop off and a folder count of zero; either one alone gives
// an empty text.
TEST(RuleInputHint, OnlyWhenNothingIsWatched) {
    korv::SetUiLanguage(L"en");
    EXPECT_EQ(korv::RuleInputHint(false, 0), Tr(1140));
    EXPECT_EQ(korv::RuleInputHint(true, 0), L"");
    EXPECT_EQ(korv::RuleInputHint(false, 1), L"");
}

// Surrounding blanks and trailing separators go, forward slashes become backslashes, but a drive
// root keeps its separator. "d:/data/" matches the existing "D:\Data" regardless of case, so the
// list stays as it was with the first spelling kept. An empty entry adds nothing.
TEST(AddWatchedFolder, Table) {
    struct Case {
        std::vector<std::wstring> before;
        const wchar_t* added;
        std::vector<std::wstring> after;
    };
    const Case cases[] = {
        {{}, L"D:\\Data\\", {L"D:\\Data"}},     {{}, L"D:\\", {L"D:\\"}},
        {{}, L"  D:\\Data//\t", {L"D:\\Data"}}, {{L"D:\\Data"}, L"d:/data/", {L"D:\\Data"}},
        {{L"D:\\Data"}, L"", {L"D:\\Data"}},    {{L"D:\\Data"}, L"E:\\Scans", {L"D:\\Data", L"E:\\Scans"}},
    };
    for (const Case& k : cases) {
        korv::RuleInput in;
        in.folders = k.before;
        EXPECT_EQ(korv::AddWatchedFolder(in, k.added).folders, k.after) << Narrow(k.added);
    }
}

TEST_F(WatchedPlaces, OpensWithTheCopyAndItsTexts) {
    config.ruleInput.desktop = true;
    config.ruleInput.folders = {L"D:\\Eins", L"D:\\Zwei"};
    Run([&](HWND dialog) {
        EXPECT_EQ(fw::WindowText(dialog), Tr(1104));
        EXPECT_EQ(ItemText(dialog, korv::kRuleInputIntroId), Tr(1105));
        EXPECT_TRUE(fw::CheckBox(dialog, korv::kRuleInputDesktopId).IsChecked());
        EXPECT_EQ(Column(List(dialog), 0), config.ruleInput.folders);
        // The last row starts out selected, index 1 of two, which is why Remove is enabled
        // straight away.
        EXPECT_EQ(Selected(dialog), 1);
        EXPECT_TRUE(Enabled(dialog, korv::kRuleInputRemoveId));
        EXPECT_EQ(ItemText(dialog, korv::kRuleInputHintId), L"");
    });
}

// Twenty folders are the limit. Adding to a full list changes neither the rows nor the selection,
// which stays on the last row, index 19, and OK still stores the twenty.
TEST_F(WatchedPlaces, TheTwentyFirstFolderIsDropped) {
    std::vector<std::wstring> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(L"D:\\Ordner" + std::to_wstring(i));
    config.ruleInput.folders = twenty;
    folders = {L"D:\\Noch einer"};
    Run([&](HWND dialog) {
        Click(dialog, korv::kRuleInputAddId);
        EXPECT_EQ(Column(List(dialog), 0), twenty);
        EXPECT_EQ(Selected(dialog), 19);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(Saved().ruleInput.folders, twenty);
}

TEST_F(WatchedPlaces, RemovingTheOnlyFolderShowsTheHint) {
    // The desktop has to be off here: were it watched, the hint would stay empty even after the
    // last folder is gone.
    config.ruleInput.desktop = false;
    config.ruleInput.folders = {inbox};
    Run([&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, korv::kRuleInputHintId), L"");
        Click(dialog, korv::kRuleInputRemoveId);
        EXPECT_EQ(fw::ListView(dialog, korv::kRuleInputListId).Count(), 0);
        EXPECT_EQ(ItemText(dialog, korv::kRuleInputHintId), Tr(1140));
        EXPECT_FALSE(Enabled(dialog, korv::kRuleInputRemoveId));
        // Ticking the desktop clears the hint at once; unticking brings it back.
        Tick(dialog);
        EXPECT_EQ(ItemText(dialog, korv::kRuleInputHintId), L"");
        Tick(dialog);
        EXPECT_EQ(ItemText(dialog, korv::kRuleInputHintId), Tr(1140));
        Click(dialog, IDOK);
    });
    // Nothing watched is allowed and stored so.
    const korv::Config saved = Saved();
    // An empty selection of places survives the round trip through the file and isn't replaced by
    // a default.
    EXPECT_FALSE(saved.ruleInput.desktop);
    EXPECT_TRUE(saved.ruleInput.folders.empty());
}

TEST_F(WatchedPlaces, RemoveNeedsASelectedRow) {
    config.ruleInput.folders = {L"D:\\Eins", L"D:\\Zwei"};
    Run([&](HWND dialog) {
        // The dialog opens with a row selected, so the selection must be cleared explicitly to
        // reach this state.
        fw::ListView(dialog, korv::kRuleInputListId).Select(-1);
        EXPECT_FALSE(Enabled(dialog, korv::kRuleInputRemoveId));
        // Clicked although disabled: both rows must still be there afterwards.
        Click(dialog, korv::kRuleInputRemoveId);
        EXPECT_EQ(fw::ListView(dialog, korv::kRuleInputListId).Count(), 2);
        fw::ListView(dialog, korv::kRuleInputListId).Select(0);
        EXPECT_TRUE(Enabled(dialog, korv::kRuleInputRemoveId));
        Click(dialog, korv::kRuleInputRemoveId);
        EXPECT_EQ(Column(List(dialog), 0), std::vector<std::wstring>{L"D:\\Zwei"});
        // The remaining folder moves up from index 1 to 0 and takes the selection, so Remove can
        // be used again without picking a row.
        EXPECT_EQ(Selected(dialog), 0);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(Saved().ruleInput.folders, std::vector<std::wstring>{L"D:\\Zwei"});
}

// Every case starts with "D:\Alt" and the desktop off, then adds, ticks and closes. `desktop` is
// therefore true after OK even where the folders don't change, and false only after Cancel.
TEST_F(WatchedPlaces, OkStoresNormalisedAndSavesCancelLeavesAll) {
    struct Case {
        const char* what;
        std::vector<std::wstring> picked;
        bool ok;
        std::vector<std::wstring> stored;
        bool desktop;
    };
    const Case cases[] = {
        {"trailing separator", {L"D:\\Data\\"}, true, {L"D:\\Alt", L"D:\\Data"}, true},
        {"drive root", {L"E:\\"}, true, {L"D:\\Alt", L"E:\\"}, true},
        {"duplicate in other case", {L"d:/alt/"}, true, {L"D:\\Alt"}, true},
        {"picker cancelled", {}, true, {L"D:\\Alt"}, true},
        {"cancel", {L"D:\\Data"}, false, {L"D:\\Alt"}, false},
    };
    for (const Case& k : cases) {
        config.ruleInput.desktop = false;
        config.ruleInput.folders = {L"D:\\Alt"};
        // Cancel writes nothing, so without this save `Saved()` would read what the previous case
        // left in the file.
        ASSERT_TRUE(config.Save(ConfigPath()));
        saves = 0;
        // Replaces whatever answers the previous case left over; an empty list stands for a
        // cancelled picker.
        folders.assign(k.picked.begin(), k.picked.end());
        const INT_PTR result = Run([&](HWND dialog) {
            Click(dialog, korv::kRuleInputAddId);
            Tick(dialog);
            Click(dialog, k.ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(result, k.ok ? IDOK : IDCANCEL) << k.what;
        // OK saves exactly once, including when the folder was a duplicate or none was picked.
        EXPECT_EQ(saves, k.ok ? 1 : 0) << k.what;
        EXPECT_EQ(config.ruleInput.folders, k.stored) << k.what;
        EXPECT_EQ(config.ruleInput.desktop, k.desktop) << k.what;
        EXPECT_EQ(Saved().ruleInput.folders, k.stored) << k.what;
        EXPECT_EQ(Saved().ruleInput.desktop, k.desktop) << k.what;
    }
}

}  // namespace
