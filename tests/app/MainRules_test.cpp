// What the main window makes of the rules engine's results: refreshes and
// saves, and the toasts of the rules timer.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "core/FileUtil.h"
#include "core/Popups.h"
#include "fw/FormatText.h"
#include "rules/RuleHost.h"
#include "support/RuleBuilders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::Area;
using korv::CMainWnd;
using korv::RuleCfg;
using korv::Tr;

using RulesGlue = apptest::AreaShell;

constexpr auto& Rule = korvtest::ExtensionRule;

korv::AreaCfg TwoTabs() {
    korv::AreaCfg a = Area(L"a", 60, 60, 200, 150);
    a.EnsureTab();
    a.tabs[0].title = L"Eins";
    korv::AreaTab second;
    second.title = L"Zwei";
    a.tabs.push_back(second);
    return a;
}

struct GlueTest : RulesGlue {
    korvtest::TempDir files;
    std::wstring target = files / L"ziel";

    CMainWnd& StartWithRules(std::vector<RuleCfg> rules) {
        return Start({TwoTabs()}, [&](korv::Config& c) {
            c.rules = std::move(rules);
            // Nothing watched: every file of these tests comes from the test.
            c.ruleInput.desktop = false;
            c.ruleInput.folders.clear();
        });
    }
    korv::FileInfo MakeFile(const std::wstring& name) {
        const std::wstring path = files / name;
        EXPECT_TRUE(korv::WriteFileAtomic(path, L"x"));
        korv::FileInfo f;
        EXPECT_TRUE(korv::StatFileInfo(path, f));
        return f;
    }
    void Tick(CMainWnd& w) { SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerRules, 0); }
};

TEST_F(GlueTest, OnlyAssignmentsRefreshAndSave) {
    CMainWnd& w = StartWithRules({Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, target),
                                  Rule(L"rule-2", L"png", RuleCfg::kSuggest, RuleCfg::kAssign, L"a"),
                                  Rule(L"rule-3", L"txt", RuleCfg::kAuto, RuleCfg::kAssign, L"a")});
    ASSERT_NE(w.Rules(), nullptr);
    const int saves = w.SaveCount();
    w.Rules()->EnqueueFiles({MakeFile(L"brief.pdf"), MakeFile(L"bild.png")});
    SendMessageW(w.Hwnd(), korv::kMsgRuleEvents, 0, 0);
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_TRUE(korv::PathExists(target + L"\\brief.pdf"));
    EXPECT_EQ(w.Rules()->executor.proposals.size(), 1u);

    const korv::FileInfo text = MakeFile(L"notiz.txt");
    w.Rules()->EnqueueFiles({text});
    SendMessageW(w.Hwnd(), korv::kMsgRuleEvents, 0, 0);
    EXPECT_EQ(w.SaveCount(), saves + 1);
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items, std::vector<std::wstring>{text.path});
}

TEST_F(GlueTest, OneRemovalToastAndUndoStepPerRuleAreaAndTab) {
    CMainWnd& w = StartWithRules({Rule(L"rule-1", L"tmpx", RuleCfg::kAuto, RuleCfg::kRemove, L"a")});
    const size_t undos = w.Undos().Size();
    w.Rules()->removals = {{L"rule-1", L"a", L"C:\\x\\eins.tmpx", 0, L"Erstes"},
                           {L"rule-gone", L"a", L"C:\\x\\zwei.tmpx", 1, L""},
                           {L"rule-1", L"a", L"C:\\x\\drei.tmpx", 0, L""}};
    Tick(w);
    ASSERT_EQ(w.Undos().Size(), undos + 2);
    EXPECT_EQ(*w.Undos().NewestLabel(), fw::FormatText(Tr(1152), {L"zwei.tmpx"}));
    // The last toast of the tick is the one left standing.
    EXPECT_EQ(korv::ToastText(),
              fw::FormatText(Tr(1164), {L"rule-gone", L"1", fw::FormatText(Tr(948), {L"Titel a", L"Zwei"})}));

    w.Undo();
    EXPECT_EQ(w.GetConfig().FindArea(L"a")->tabs[1].items, std::vector<std::wstring>{L"C:\\x\\zwei.tmpx"});
    EXPECT_EQ(*w.Undos().NewestLabel(), fw::FormatText(Tr(1153), {2}));
    w.Undo();
    const korv::AreaTab& first = w.GetConfig().FindArea(L"a")->tabs[0];
    EXPECT_EQ(first.items, (std::vector<std::wstring>{L"C:\\x\\eins.tmpx", L"C:\\x\\drei.tmpx"}));
    EXPECT_EQ(first.DisplayName(L"C:\\x\\eins.tmpx"), L"Erstes");
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items.size(), 2u);
}

TEST_F(GlueTest, GivenUpFilesAreNamed) {
    CMainWnd& w = StartWithRules({});
    korv::RetryItem item;
    item.path = L"C:\\x\\offen.pdf";
    w.Rules()->retry.gaveUp = {item};
    Tick(w);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1064), {L"offen.pdf"}));
    EXPECT_TRUE(w.Rules()->TakeGaveUp().empty());
}

TEST_F(GlueTest, ProposalsToastOnlyOnARise) {
    CMainWnd& w = StartWithRules({});
    auto& proposals = w.Rules()->executor.proposals;
    proposals.resize(2);
    Tick(w);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1009), {L"2"}));
    korv::ShowToast(L"anderes", L"", {}, 1000);
    Tick(w);
    EXPECT_EQ(korv::ToastText(), L"anderes");
    proposals.resize(1);
    Tick(w);
    EXPECT_EQ(korv::ToastText(), L"anderes");
    proposals.resize(2);
    Tick(w);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1009), {L"2"}));
}

// An Undo that leaves files where the rules put them has to say so.
TEST_F(GlueTest, BatchUndoThatCouldNotUndoEveryFileSaysHowManyAreLeft) {
    CMainWnd& w = StartWithRules({Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, target)});
    korv::RuleExecutor& ex = w.Rules()->executor;
    w.Rules()->EnqueueFiles({MakeFile(L"a.pdf"), MakeFile(L"b.pdf")});
    SendMessageW(w.Hwnd(), korv::kMsgRuleEvents, 0, 0);
    ASSERT_EQ(ex.recent.size(), 2u);
    for (auto& action : ex.recent)
        action.time -= 5;
    Tick(w);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1014), {L"2", target}));
    // The second file was taken away from its new place: it cannot go back.
    ASSERT_TRUE(DeleteFileW((target + L"\\b.pdf").c_str()));
    const int saves = w.SaveCount();
    w.UndoRuleActions({ex.recent[0].id, ex.recent[1].id});
    EXPECT_EQ(w.SaveCount(), saves + 1);
    EXPECT_TRUE(korv::PathExists(files / L"a.pdf"));
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1367), {L"1"}));
}

TEST_F(GlueTest, ShutdownWritesTheLearnedPatterns) {
    CMainWnd& w = StartWithRules({});
    w.Rules()->learner.ObserveMove(w.GetConfig(), MakeFile(L"a.pdf"), L"D:\\Ziel", 1'700'000'000);
    const std::wstring expected = w.Rules()->learner.Save();
    w.Shutdown();
    std::wstring saved;
    ASSERT_TRUE(korv::ReadUtf8File(data / L"rulelearn.json", saved));
    EXPECT_EQ(saved, expected);
    EXPECT_FALSE(w.Rules()->watching);
}

}  // namespace
