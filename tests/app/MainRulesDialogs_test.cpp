// The main window's two ways into the rules dialogs, driven through the real
// main window with its engine running on a temporary data folder; every
// dialog is answered through the dialog seam by its class.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "core/FileUtil.h"
#include "fw/Controls.h"
#include "fw/DialogSeam.h"
#include "rules/RuleForm.h"
#include "rules/RuleHost.h"
#include "rules/RuleProposal.h"
#include "rules/ui/RuleEditDlg.h"
#include "rules/ui/RuleInputDlg.h"
#include "rules/ui/RulePreviewDlg.h"
#include "rules/ui/RuleSuggestDlg.h"
#include "rules/ui/RulesDlg.h"
#include "rules/ui/RulesUi.h"
#include "support/RuleBuilders.h"
#include "support/TempDir.h"
#include "support/DialogDriver.h"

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

using korvtest::Click;

// Runs whole dialog chains without a user. A test fills the scripts and queues of RulesDialogs
// first, then enters through RulesCommand or ItemEntry; both go through Seamed, which installs the
// handlers for the length of that call. A modal dialog is classified by its class, noted in opened
// and handed to its script, and a click in a script may open the next dialog before it returns, so
// scripts nest. Afterwards the tests compare the dialogs and questions seen with the saved
// configuration, the area window and the engine's proposals.
void SelectEntry(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no notification of its own, so the dialog is told by hand; otherwise it
    // would not react to the new choice.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Looks the entry up by value, so the tests don't depend on the order of the type options. An
// unknown value gives -1, which CB_SETCURSEL takes as no selection.
int TypeIndex(const std::wstring& value) {
    const std::vector<korv::FormOption> options = korv::TypeOptions();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value == value) return static_cast<int>(i);
    return -1;
}

// Conditions and configurations are compared as JSON text, so one comparison covers all that is
// serialised.
std::wstring CondJson(const korv::RuleCond& c) { return korv::RuleCond::ToJson(c).ToString(); }
std::wstring ConfigJson(const korv::Config& c) { return c.ToJson().ToString(); }

// Null when the handle belongs to no editor. The result is reached through the dialog object, so
// read or copy it inside the dialog's script.
const RuleCfg* EditorResult(HWND dialog) {
    const auto* editor = dynamic_cast<korv::CRuleEditDlg*>(fw::Dialog::FromHwnd(dialog));
    return editor ? &editor->Result() : nullptr;
}

struct RulesDialogs : apptest::AreaShell {
    korvtest::TempDir files;
    std::wstring inbox = files / L"eingang";
    std::vector<std::string> opened;
    // Scripts by the names KindOf returns. A dialog without one is still noted in opened, but
    // nothing is clicked in it.
    std::map<std::string, std::function<void(HWND)>> act;
    // Answers for the folder picker, used from the front; an empty queue counts as a cancelled
    // pick.
    std::deque<std::wstring> folders;
    // Answers for message boxes in the order they are asked; once used up, each further question
    // gets IDNO.
    std::deque<int> answers;
    std::vector<std::wstring> asked;
    // Runs while a question is open, before its answer is returned, so a test can capture the
    // state at that moment.
    std::function<void(const std::wstring&)> onAsk;

    void SetUp() override {
        apptest::AreaShell::SetUp();
        ASSERT_TRUE(CreateDirectoryW(inbox.c_str(), nullptr));
    }

    // Starts with one area and no watched place, so the engine has no folder to take files from
    // until a test adds one. EnsureTab makes sure that tabs[0], which the tests read, exists.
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

    // The handlers refer to this fixture and stay in force while run executes. The records in
    // opened and asked are not cleared here, so they add up over several calls.
    void Seamed(const std::function<void()>& run) {
        fw::DialogSeam::Handlers handlers;
        handlers.modal = [this](HWND dialog) {
            const std::string kind = KindOf(dialog);
            opened.push_back(kind);
            // The count check matters: indexing a missing kind would insert an empty function, and
            // calling that throws.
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
            if (onAsk) onAsk(text);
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
    // Uses the callback the area window itself holds, so the wiring from area to main window is
    // tested too. A failed assertion leaves just this helper, and the calling test goes on.
    void ItemEntry(CMainWnd& w, const std::wstring& path) {
        ASSERT_EQ(w.AreaWindows().size(), 1u);
        ASSERT_TRUE(w.AreaWindows()[0]->Host().callbacks.newRuleFromItem);
        Seamed([&] { w.AreaWindows()[0]->Host().callbacks.newRuleFromItem(path); });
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
    // Must be set before the start, since the engine is absent from then on and Rules() returns
    // null.
    rulesEngine = false;
    CMainWnd& w = StartWith({});
    ASSERT_EQ(w.Rules(), nullptr);
    const std::wstring pdf = files / L"Rechnung.pdf";
    ASSERT_TRUE(korv::WriteFileAtomic(pdf, L"x"));
    const int saves = w.SaveCount();
    RulesCommand(w);
    // The callback is still set without an engine, as ItemEntry asserts; calling it opens no
    // dialog and asks nothing.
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
    // Computed separately from the same configuration and file, before the entry is used, to serve
    // as the expected value for both the editor and the saved rule.
    const RuleCfg proposed = korv::ProposeRuleForFile(w.GetConfig(), file, L"", 0).rule;
    // The proposal names no area; the editor gets the only one chosen.
    ASSERT_TRUE(proposed.targetArea.empty());
    korv::RuleCond shown;
    act["editor"] = [&](HWND dialog) {
        SelectEntry(dialog, korv::kRuleEditAreaId, 0);
        Click(dialog, IDOK);
        // Still readable after IDOK because the script runs while the dialog object exists. A
        // failure here ends the script alone, so shown would stay empty and the comparison below
        // would fail.
        ASSERT_NE(EditorResult(dialog), nullptr);
        shown = EditorResult(dialog)->when;
    };
    ItemEntry(w, pdf);
    EXPECT_EQ(opened, std::vector<std::string>{"editor"});
    // No place is watched: the file's folder is offered first (declined), then the preview.
    const std::vector<std::wstring> unwatched = korv::UnwatchedSourceFolders(proposed.when, {});
    ASSERT_EQ(unwatched.size(), 1u);
    // No answers are queued, so both questions get IDNO: the folder is not added, no preview
    // opens, and the rule stays stored but switched off.
    EXPECT_EQ(asked, (std::vector<std::wstring>{korv::RulesUi::FillPlaceholders(Tr(1143), {unwatched[0]}), Tr(1135)}));
    EXPECT_EQ(CondJson(shown), CondJson(proposed.when));
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.rules.size(), 1u);
    EXPECT_EQ(saved.rules[0].id, proposed.id);
    EXPECT_EQ(CondJson(saved.rules[0].when), CondJson(proposed.when));
    EXPECT_EQ(saved.rules[0].targetArea, L"a");
    EXPECT_EQ(saved.rules[0].action, proposed.action);
    EXPECT_FALSE(saved.rules[0].active);
}

TEST_F(RulesDialogs, ItemEntryCancelledOrForAGoneFileChangesNothing) {
    CMainWnd& w = StartWith({});
    const std::wstring pdf = files / L"Rechnung.pdf";
    ASSERT_TRUE(korv::WriteFileAtomic(pdf, L"x"));
    const int saves = w.SaveCount();
    // The editor has no script here, so it closes without IDOK and no rule is stored.
    ItemEntry(w, pdf);
    EXPECT_EQ(opened, std::vector<std::string>{"editor"});
    ItemEntry(w, files / L"weg.pdf");
    // Still one entry from the first call: the missing file opened no second editor.
    EXPECT_EQ(opened, std::vector<std::string>{"editor"});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_TRUE(w.GetConfig().rules.empty());
}

// Watched places chosen in the list, a file dropped into them proposed by
// the running engine, the proposal accepted from the list: "config.json"
// holds each step as soon as it is made.
TEST_F(RulesDialogs, WatchedFolderProposalAcceptedEndToEnd) {
    // In suggest mode a match becomes a proposal and is not filed, which is why the area stays
    // empty until the proposal is accepted.
    CMainWnd& w = StartWith({korvtest::ExtensionRule(L"rule-1", L"png", RuleCfg::kSuggest, RuleCfg::kAssign, L"a")});
    ASSERT_NE(w.Rules(), nullptr);

    folders = {inbox};
    // The click opens the input dialog while the list is still open, hence the order rules, input.
    act["rules"] = [](HWND dialog) { Click(dialog, korv::kRulesInboxId); };
    act["input"] = [](HWND dialog) {
        // Asks for a folder and gets inbox, the one entry in the queue; IDOK then stores it.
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
    // The engine picks the file up while messages are pumped, so the test waits for the proposal
    // before it opens the list again.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return w.Rules()->executor.proposals.size() == 1; }));
    EXPECT_TRUE(Saved().FindArea(L"a")->tabs[0].items.empty());

    // Cleared so that the second run is compared alone; otherwise the first run's rules and input
    // would still stand in front.
    opened.clear();
    std::wstring matches;
    act["rules"] = [&](HWND dialog) {
        // Read before the suggestions open, while the proposal is pending: one waiting file shows
        // as 1 in this column.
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

// From the rules command: a new rule written in the editor, previewed and
// switched on in the preview, then a file dropped into the watched folder is
// filed by the running engine. "config.json" holds exactly each step's change.
TEST_F(RulesDialogs, NewRuleWrittenPreviewedAndSwitchedOnFilesADroppedFile) {
    // Written before the start, so the file is already in the folder when watching begins and is
    // the one that the later question counts.
    const std::wstring old = inbox + L"\\alt.png";
    ASSERT_TRUE(korvtest::WriteBytes(old, "png"));
    korv::AreaCfg a = apptest::Area(L"a", 60, 60, 200, 150);
    a.EnsureTab();
    CMainWnd& w = Start({a}, [&](korv::Config& c) {
        c.ruleInput.desktop = false;
        c.ruleInput.folders = {inbox};
    });
    ASSERT_NE(w.Rules(), nullptr);
    const korv::Config before = Saved();
    ASSERT_TRUE(before.rules.empty());

    std::optional<korv::Config> written, switchedOn;
    std::vector<bool> ticks;
    act["rules"] = [&](HWND dialog) {
        // Editor, question and preview all run inside this click, so the rows read afterwards show
        // the rule's final state, one ticked row.
        Click(dialog, korv::kRulesNewId);
        fw::ListView list(dialog, korv::kRulesListId);
        for (int i = 0; i < list.Count(); ++i)
            ticks.push_back(list.IsChecked(i));
    };
    act["editor"] = [](HWND dialog) {
        SelectEntry(dialog, korv::kRuleEditTypeId, TypeIndex(L"images"));
        // Entry 1 is the choice that gives the rule mode kAuto, as checked further down.
        SelectEntry(dialog, korv::kRuleEditEffectId, 1);
        SelectEntry(dialog, korv::kRuleEditAreaId, 0);
        Click(dialog, IDOK);
    };
    // The preview is offered once the written rule is stored.
    onAsk = [&](const std::wstring& text) {
        // The file has to be read at this very question; after the preview, the rule would already
        // be stored as switched on.
        if (text == Tr(1135)) written = Saved();
    };
    // Yes opens the preview, no leaves the file already in the folder unfiled. The order must
    // match the order of the questions.
    answers = {IDYES, IDNO};
    act["preview"] = [&](HWND dialog) {
        Click(dialog, korv::kRulePreviewActivateId);
        // Read while the preview is still open, which shows that switching on saves at once and
        // doesn't wait for the dialog to close.
        switchedOn = Saved();
    };
    RulesCommand(w);
    EXPECT_EQ(opened, (std::vector<std::string>{"rules", "editor", "preview"}));
    // Offered the preview, then asked about the one file already there, left alone.
    EXPECT_EQ(asked, (std::vector<std::wstring>{Tr(1135), korv::RulesUi::FillPlaceholders(Tr(1145), {L"1"})}));

    // Written: stored switched off, nothing else changed.
    ASSERT_TRUE(written);
    ASSERT_EQ(written->rules.size(), 1u);
    const RuleCfg rule = written->rules[0];
    EXPECT_FALSE(rule.active);
    EXPECT_EQ(rule.mode, RuleCfg::kAuto);
    EXPECT_EQ(rule.targetArea, L"a");
    korv::SimpleRuleForm images;
    images.type = L"images";
    EXPECT_EQ(CondJson(rule.when), CondJson(korv::ConditionFromForm(images)));
    korv::Config expected = before;
    // The expected state is the configuration from before plus this one rule, so a change to any
    // other serialised setting makes the comparison fail.
    expected.rules = {rule};
    EXPECT_EQ(ConfigJson(*written), ConfigJson(expected));

    // Switched on in the preview: only the rule's switch changed, the old file stays out.
    ASSERT_TRUE(switchedOn);
    expected.rules[0].active = true;
    EXPECT_EQ(ConfigJson(*switchedOn), ConfigJson(expected));
    // Checked again after all dialogs have closed: closing them changed nothing more.
    EXPECT_EQ(ConfigJson(Saved()), ConfigJson(expected));
    EXPECT_EQ(ticks, std::vector<bool>{true});

    // The running engine files a file dropped afterwards, and only it.
    const std::wstring png = inbox + L"\\neu.png";
    ASSERT_TRUE(korvtest::WriteBytes(png, "png"));
    // Waits on the saved file, not on memory, because the comparison below reads what was stored.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !Saved().FindArea(L"a")->tabs[0].items.empty(); }));
    // The list holds neu.png alone; had alt.png been filed as well, the two texts would differ.
    expected.areas[0].tabs[0].items = {png};
    EXPECT_EQ(ConfigJson(Saved()), ConfigJson(expected));
    EXPECT_EQ(w.AreaWindows()[0]->Config().tabs[0].items, std::vector<std::wstring>{png});
}

}  // namespace
