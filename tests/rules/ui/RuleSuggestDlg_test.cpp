// The proposals dialog from its template over proposals the engine made for
// real files: accept, ignore and always, several at once, and what the engine
// kept stays listed.
#include "rules/ui/RulesDialogFixture.h"

#include "rules/RuleExecutor.h"

using korv::RuleCfg;
using korv::Tr;
using rulesdlg::Click;
using rulesdlg::Column;
using rulesdlg::Enabled;
using rulesdlg::ItemText;

namespace {

// Puts files into a temporary inbox, lets the rule executor turn them into proposals, and then
// acts as the user of the proposals dialog. A test calls Propose for the rows it wants at opening,
// then Run with a lambda that selects rows, clicks buttons and checks the list, the count text and
// the selection. After Run returns, the test looks at the saved configuration and at the
// executor's queue. Rules, files and the dialog share the fixture's config, so rule indexes and
// tab contents refer to the same object throughout.
constexpr int64_t kNow = 1700000000;
constexpr int kActionButtons[] = {korv::kRuleSuggestAcceptId, korv::kRuleSuggestIgnoreId, korv::kRuleSuggestAlwaysId};

class Proposals : public rulesdlg::RulesDialogTest {
protected:
    void SetUp() override {
        rulesdlg::RulesDialogTest::SetUp();
        // The order matters: the tests address the pdf rule as rules[0] and the txt rule as
        // rules[1].
        AddRule(L"rule-pdf", L"pdf", true, RuleCfg::kSuggest).name = L"Belege";
        AddRule(L"rule-txt", L"txt", true, RuleCfg::kSuggest).name = L"Notizen";
    }

    // A real file in the inbox that the engine then proposes.
    korv::FileInfo Propose(const std::wstring& name) {
        // The file has to be on disk first, because StatFileInfo reads its data from there.
        AddFile(name);
        korv::FileInfo file;
        EXPECT_TRUE(korv::StatFileInfo(inbox + L"\\" + name, file));
        // The fixed time keeps the clock out of the result. A file that no suggest rule matches
        // would fail here, and the name tells which one it was.
        EXPECT_EQ(host.executor.ProcessFile(config, file, kNow).code, korv::RuleOutcome::kProposed) << Narrow(name);
        return file;
    }
    static std::string Narrow(const std::wstring& s) { return rulestest::Narrow(s); }

    // The lambda is stored in the fixture's suggest slot, where Dispatch finds it when the dialog
    // reaches the seam. It has to be set before DoModal, otherwise the dialog would open with
    // nobody acting on it.
    void Run(const std::function<void(HWND)>& act) {
        suggest = act;
        Seamed([&] {
            korv::CRuleSuggestDlg dialog(env);
            dialog.DoModal(nullptr);
        });
    }

    std::vector<std::wstring> TabItems() const { return config.areas[0].tabs[0].items; }
    // Reads the file on disk and not the config in memory, so a change that was made but not saved
    // fails the test.
    std::vector<std::wstring> SavedTabItems() const { return Saved().areas[0].tabs[0].items; }

    static HWND List(HWND dialog) { return GetDlgItem(dialog, korv::kRuleSuggestListId); }
    static void SelectRows(HWND dialog, const std::vector<int>& rows) {
        fw::ListView list(dialog, korv::kRuleSuggestListId);
        // The messages below only add rows to the selection. Without clearing it first, the row
        // the dialog selects by itself would be acted on as well.
        list.Select(-1);
        for (int row : rows) {
            LVITEMW lv{};
            // The mask limits the change to the selection bit; focus and the other item states
            // stay as they are.
            lv.stateMask = LVIS_SELECTED;
            lv.state = LVIS_SELECTED;
            SendMessageW(list.Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&lv));
        }
    }
    static int Selected(HWND dialog) { return fw::ListView(dialog, korv::kRuleSuggestListId).Selected(); }
};

TEST(ProposalCountText, Table) {
    rulestest::LanguageScope english(L"en");
    // Zero and one have texts of their own; the larger samples carry the number in the text.
    EXPECT_EQ(korv::ProposalCountText(0), Tr(1110));
    EXPECT_EQ(korv::ProposalCountText(1), Tr(1141));
    EXPECT_EQ(korv::ProposalCountText(2), L"2 suggestions");
    EXPECT_EQ(korv::ProposalCountText(500), L"500 suggestions");
}

TEST_F(Proposals, ListsTheEnginesProposalsOldestFirst) {
    Propose(L"Rechnung.pdf");
    Propose(L"Liste.txt");
    Run([&](HWND dialog) {
        EXPECT_EQ(fw::WindowText(dialog), Tr(1109));
        EXPECT_EQ(ItemText(dialog, korv::kRuleSuggestHelpId), Tr(1139));
        EXPECT_EQ(Column(List(dialog), 0), (std::vector<std::wstring>{L"Rechnung.pdf", L"Liste.txt"}));
        EXPECT_EQ(Column(List(dialog), 1), (std::vector<std::wstring>{L"Belege", L"Notizen"}));
        // Both rules assign to the same area, so the text worked out for the first rule is
        // expected in both rows.
        const std::wstring target = korv::RuleTargetText(config, config.rules[0]);
        EXPECT_EQ(Column(List(dialog), 2), (std::vector<std::wstring>{target, target}));
        EXPECT_EQ(ItemText(dialog, korv::kRuleSuggestCountId), L"2 suggestions");
        // The first row is selected on opening, which is why the three buttons can be used at
        // once.
        EXPECT_EQ(Selected(dialog), 0);
        for (int id : kActionButtons)
            EXPECT_TRUE(Enabled(dialog, id)) << id;
    });
}

TEST_F(Proposals, AcceptAssignsAndSelectsTheFirstRemaining) {
    const korv::FileInfo pdf = Propose(L"Rechnung.pdf");
    Propose(L"Liste.txt");
    Propose(L"Zweite.txt");
    Run([&](HWND dialog) {
        // Rows 0 and 2 leave the middle one out. Removing by row number while the list shrinks
        // would take the wrong file.
        SelectRows(dialog, {0, 2});
        Click(dialog, korv::kRuleSuggestAcceptId);
        EXPECT_EQ(Column(List(dialog), 0), std::vector<std::wstring>{L"Liste.txt"});
        EXPECT_EQ(ItemText(dialog, korv::kRuleSuggestCountId), Tr(1141));
        // Liste.txt has moved from row 1 to row 0 and is selected, so the second click needs no
        // new selection.
        EXPECT_EQ(Selected(dialog), 0);
        Click(dialog, korv::kRuleSuggestAcceptId);
        EXPECT_EQ(ItemText(dialog, korv::kRuleSuggestCountId), Tr(1110));
        for (int id : kActionButtons)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
    });
    // One refresh per click, not per file: two clicks accepted three files.
    EXPECT_EQ(refreshes, 2);
    // The tab keeps the order of acceptance: the two files of the first click, then Liste.txt,
    // although that was proposed second.
    EXPECT_EQ(SavedTabItems(), (std::vector<std::wstring>{pdf.path, inbox + L"\\Zweite.txt", inbox + L"\\Liste.txt"}));
    EXPECT_TRUE(host.executor.proposals.empty());
}

TEST_F(Proposals, AlwaysSwitchesTheRuleToAutomaticAndTakesAllItsProposals) {
    Propose(L"a.pdf");
    Propose(L"Liste.txt");
    Propose(L"b.pdf");
    Propose(L"c.pdf");
    Run([&](HWND dialog) {
        // One of the three is enough; the others go with it.
        SelectRows(dialog, {2});
        // The rows are a.pdf, Liste.txt, b.pdf and c.pdf, so row 2 is b.pdf. Its rule also made
        // rows 0 and 3, and these leave the list too.
        Click(dialog, korv::kRuleSuggestAlwaysId);
        EXPECT_EQ(Column(List(dialog), 0), std::vector<std::wstring>{L"Liste.txt"});
        EXPECT_EQ(Selected(dialog), 0);
    });
    const korv::Config saved = Saved();
    EXPECT_EQ(saved.rules[0].mode, RuleCfg::kAuto);
    EXPECT_EQ(saved.rules[1].mode, RuleCfg::kSuggest);
    EXPECT_EQ(SavedTabItems().size(), 3u);
}

TEST_F(Proposals, AlwaysOnSeveralRowsOfOneRule) {
    Propose(L"a.pdf");
    Propose(L"b.pdf");
    Propose(L"c.pdf");
    Run([&](HWND dialog) {
        SelectRows(dialog, {0, 1, 2});
        // All three rows lead to the same rule, and handling one of them already covers the
        // others. The saved count of 3 shows that no file is lost or entered twice.
        Click(dialog, korv::kRuleSuggestAlwaysId);
        EXPECT_EQ(fw::ListView(dialog, korv::kRuleSuggestListId).Count(), 0);
        EXPECT_EQ(ItemText(dialog, korv::kRuleSuggestCountId), Tr(1110));
    });
    EXPECT_EQ(Saved().rules[0].mode, RuleCfg::kAuto);
    EXPECT_EQ(SavedTabItems().size(), 3u);
}

TEST_F(Proposals, IgnoredFileIsNotProposedAgain) {
    const korv::FileInfo pdf = Propose(L"Rechnung.pdf");
    // Nothing is selected here; the click relies on the row selected at opening.
    Run([&](HWND dialog) { Click(dialog, korv::kRuleSuggestIgnoreId); });
    EXPECT_TRUE(host.executor.proposals.empty());
    EXPECT_TRUE(SavedTabItems().empty());
    // The rule is still in suggest mode and the file is unchanged, so only the remembered decision
    // keeps it from being proposed again.
    EXPECT_NE(host.executor.ProcessFile(config, pdf, kNow + 5).code, korv::RuleOutcome::kProposed);
    EXPECT_TRUE(host.executor.proposals.empty());
}

TEST_F(Proposals, WhatTheEngineKeptStaysListedAfterAccept) {
    // Has to be changed before Propose, so that accepting goes through the moveFile hook below
    // instead of assigning to a tab.
    config.rules[0].action = RuleCfg::kMove;
    config.rules[0].moveTo = data / L"Ablage";
    // The hook captures this by reference, so each step can change the outcome while the dialog
    // stays open.
    int status = korv::MoveReply::kBusy;
    host.executor.moveFile = [&](const korv::FileInfo&, const RuleCfg&) {
        korv::MoveReply reply;
        reply.status = status;
        return reply;
    };
    Propose(L"Rechnung.pdf");
    Propose(L"Liste.txt");
    Run([&](HWND dialog) {
        struct Step {
            int status;
            std::vector<std::wstring> left;
        };
        // The steps build on each other in one dialog. Busy and failed keep the row, so row 0 is
        // still Rechnung.pdf for the next try; the successful move comes last because it removes
        // the row.
        const Step steps[] = {
            {korv::MoveReply::kBusy, {L"Rechnung.pdf", L"Liste.txt"}},
            {korv::MoveReply::kFailed, {L"Rechnung.pdf", L"Liste.txt"}},
            {korv::MoveReply::kMoved, {L"Liste.txt"}},
        };
        for (const Step& s : steps) {
            status = s.status;
            SelectRows(dialog, {0});
            Click(dialog, korv::kRuleSuggestAcceptId);
            EXPECT_EQ(Column(List(dialog), 0), s.left) << s.status;
            EXPECT_EQ(ItemText(dialog, korv::kRuleSuggestCountId), korv::ProposalCountText(s.left.size())) << s.status;
        }
    });
}

TEST_F(Proposals, ProposalsMadeMeanwhileShowAtTheNextRefill) {
    Propose(L"a.pdf");
    Run([&](HWND dialog) {
        // Made while the dialog is open: the list does not follow by itself, and the new file
        // appears only when the click on ignore fills it again.
        Propose(L"Liste.txt");
        EXPECT_EQ(Column(List(dialog), 0), std::vector<std::wstring>{L"a.pdf"});
        Click(dialog, korv::kRuleSuggestIgnoreId);
        EXPECT_EQ(Column(List(dialog), 0), std::vector<std::wstring>{L"Liste.txt"});
        EXPECT_EQ(ItemText(dialog, korv::kRuleSuggestCountId), Tr(1141));
    });
}

}  // namespace
