// The main window's two ways into the rules dialogs, driven through the real
// main window with its engine running on a temporary data folder; every
// dialog is answered through the dialog seam by its class.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "core/FileUtil.h"
#include "fw/Controls.h"
#include "fw/DialogSeam.h"
#include "rules/RuleHost.h"
#include "rules/RuleProposal.h"
#include "rules/ui/RuleEditDlg.h"
#include "rules/ui/RuleInputDlg.h"
#include "rules/ui/RulePreviewDlg.h"
#include "rules/ui/RuleSuggestDlg.h"
#include "rules/ui/RulesDlg.h"
#include "support/RuleBuilders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using korv::CMainWnd;
using korv::RuleCfg;
using korv::Tr;

void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

struct RulesDialogs : apptest::AreaShell {
    korvtest::TempDir files;
    std::wstring inbox = files / L"eingang";
    std::vector<std::string> opened;
    std::map<std::string, std::function<void(HWND)>> act;
    std::deque<std::wstring> folders;
    std::deque<int> answers;
    std::vector<std::wstring> asked;

    void SetUp() override {
        apptest::AreaShell::SetUp();
        ASSERT_TRUE(CreateDirectoryW(inbox.c_str(), nullptr));
    }

    CMainWnd& StartWith(std::vector<RuleCfg> rules) {
        korv::AreaCfg a = apptest::Area(L"a", 60, 60, 200, 150);
        a.EnsureTab();
        return Start({a}, [&](korv::Config& c) {
            c.rules = std::move(rules);
            c.ruleInput.desktop = false;
            c.ruleInput.folders.clear();
        });
    }

    static std::string KindOf(HWND dialog) {
        fw::Dialog* d = fw::Dialog::FromHwnd(dialog);
        if (dynamic_cast<korv::CRulesDlg*>(d)) return "rules";
        if (dynamic_cast<korv::CRuleEditDlg*>(d)) return "editor";
        if (dynamic_cast<korv::CRulePreviewDlg*>(d)) return "preview";
        if (dynamic_cast<korv::CRuleInputDlg*>(d)) return "input";
        if (dynamic_cast<korv::CRuleSuggestDlg*>(d)) return "suggest";
        return "other";
    }

    void Seamed(const std::function<void()>& run) {
        fw::DialogSeam::Handlers handlers;
        handlers.modal = [this](HWND dialog) {
            const std::string kind = KindOf(dialog);
            opened.push_back(kind);
            if (act.count(kind)) act[kind](dialog);
        };
        handlers.folder = [this](HWND, const std::wstring&, const std::wstring&) -> std::optional<std::wstring> {
            if (folders.empty()) return std::nullopt;
            std::wstring f = folders.front();
            folders.pop_front();
            return f;
        };
        handlers.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            asked.push_back(text);
            if (answers.empty()) return IDNO;
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        fw::DialogSeam seam(handlers);
        run();
    }

    void RulesCommand(CMainWnd& w) {
        Seamed([&] { SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdRules, 0); });
    }
    void ItemEntry(CMainWnd& w, const std::wstring& path) {
        ASSERT_EQ(w.AreaWindows().size(), 1u);
        ASSERT_TRUE(w.AreaWindows()[0]->callbacks.newRuleFromItem);
        Seamed([&] { w.AreaWindows()[0]->callbacks.newRuleFromItem(path); });
    }
};

TEST_F(RulesDialogs, RulesCommandOpensTheList) {
    CMainWnd& w = StartWith({korvtest::ExtensionRule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kAssign, L"a")});
    const int saves = w.SaveCount();
    std::vector<std::wstring> names;
    act["rules"] = [&](HWND dialog) {
        fw::ListView list(dialog, korv::kRulesListId);
        for (int i = 0; i < list.Count(); ++i)
            names.push_back(list.ItemText(i, 0));
    };
    RulesCommand(w);
    EXPECT_EQ(opened, std::vector<std::string>{"rules"});
    EXPECT_EQ(names, std::vector<std::wstring>{L"Regel rule-1"});
    EXPECT_EQ(w.SaveCount(), saves);
}

TEST_F(RulesDialogs, WithoutTheEngineBothEntriesShowNothing) {
    rulesEngine = false;
    CMainWnd& w = StartWith({});
    ASSERT_EQ(w.Rules(), nullptr);
    const std::wstring pdf = files / L"Rechnung.pdf";
    ASSERT_TRUE(korv::WriteFileAtomic(pdf, L"x"));
    const int saves = w.SaveCount();
    RulesCommand(w);
    ItemEntry(w, pdf);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(w.SaveCount(), saves);
}

TEST_F(RulesDialogs, ItemEntryOpensTheEditorWithTheProposedRule) {
    CMainWnd& w = StartWith({});
    const std::wstring pdf = files / L"Rechnung.pdf";
    ASSERT_TRUE(korv::WriteFileAtomic(pdf, L"x"));
    korv::FileInfo file;
    ASSERT_TRUE(korv::StatFileInfo(pdf, file));
    const RuleCfg proposed = korv::ProposeRuleForFile(w.GetConfig(), file, L"", 0).rule;
    act["editor"] = [](HWND dialog) { Click(dialog, IDOK); };
    ItemEntry(w, pdf);
    EXPECT_EQ(opened, std::vector<std::string>{"editor"});
    EXPECT_EQ(asked, std::vector<std::wstring>{Tr(1135)});
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 1u);
    EXPECT_EQ(saved.rules[0].id, proposed.id);
    EXPECT_EQ(korv::CanonicalRuleText(saved.rules[0]), korv::CanonicalRuleText(proposed));
    EXPECT_FALSE(saved.rules[0].active);
}

TEST_F(RulesDialogs, ItemEntryCancelledOrForAGoneFileChangesNothing) {
    CMainWnd& w = StartWith({});
    const std::wstring pdf = files / L"Rechnung.pdf";
    ASSERT_TRUE(korv::WriteFileAtomic(pdf, L"x"));
    const int saves = w.SaveCount();
    ItemEntry(w, pdf);
    EXPECT_EQ(opened, std::vector<std::string>{"editor"});
    ItemEntry(w, files / L"weg.pdf");
    EXPECT_EQ(opened, std::vector<std::string>{"editor"});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_TRUE(w.GetConfig().rules.empty());
}

// Watched places chosen in the list, a file dropped into them proposed by
// the running engine, the proposal accepted from the list: "config.json"
// holds each step as soon as it is made.
TEST_F(RulesDialogs, WatchedFolderProposalAcceptedEndToEnd) {
    CMainWnd& w = StartWith({korvtest::ExtensionRule(L"rule-1", L"png", RuleCfg::kSuggest, RuleCfg::kAssign, L"a")});
    ASSERT_NE(w.Rules(), nullptr);

    folders = {inbox};
    act["rules"] = [](HWND dialog) { Click(dialog, korv::kRulesInboxId); };
    act["input"] = [](HWND dialog) {
        Click(dialog, korv::kRuleInputAddId);
        Click(dialog, IDOK);
    };
    RulesCommand(w);
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "input"}));
    korv::Config saved = Saved();
    EXPECT_EQ(saved.ruleInput.folders, std::vector<std::wstring>{inbox});
    EXPECT_FALSE(saved.ruleInput.desktop);
    EXPECT_EQ(saved.rules.size(), 1u);
    EXPECT_TRUE(saved.FindArea(L"a")->tabs[0].items.empty());

    const std::wstring png = inbox + L"\\bild.png";
    ASSERT_TRUE(korvtest::WriteBytes(png, "png"));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return w.Rules()->executor.proposals.size() == 1; }));
    EXPECT_TRUE(Saved().FindArea(L"a")->tabs[0].items.empty());

    opened.clear();
    std::wstring matches;
    act["rules"] = [&](HWND dialog) {
        matches = fw::ListView(dialog, korv::kRulesListId).ItemText(0, 4);
        Click(dialog, korv::kRulesSuggestionsId);
    };
    std::vector<std::wstring> listed;
    act["suggest"] = [&](HWND dialog) {
        fw::ListView list(dialog, korv::kRuleSuggestListId);
        for (int i = 0; i < list.Count(); ++i)
            listed.push_back(list.ItemText(i, 0));
        Click(dialog, korv::kRuleSuggestAcceptId);
    };
    RulesCommand(w);
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "suggest"}));
    EXPECT_EQ(matches, L"1");
    EXPECT_EQ(listed, std::vector<std::wstring>{L"bild.png"});
    EXPECT_TRUE(w.Rules()->executor.proposals.empty());
    saved = Saved();
    EXPECT_EQ(saved.FindArea(L"a")->tabs[0].items, std::vector<std::wstring>{png});
    EXPECT_EQ(saved.ruleInput.folders, std::vector<std::wstring>{inbox});
    EXPECT_EQ(w.AreaWindows()[0]->Config().tabs[0].items, std::vector<std::wstring>{png});
}

}  // namespace
