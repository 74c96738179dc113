// The environment the main window hands to the rules dialogs, driven through
// the real main window: its pointers and what each callback does.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "area/AreaWnd.h"
#include "rules/ui/RuleUiEnv.h"
#include "support/RuleBuilders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korv::CMainWnd;
using korv::RuleCfg;

using RuleEnvTest = apptest::AreaShell;

// Calls the members of the RuleUiEnv from MakeRuleEnv directly, with no dialog in between, and
// watches the effect on the main window. The config pointer is the live configuration, so an edit
// through it is in memory at once but reaches the disk and the area windows through save or
// refresh. SaveCount and the undo stack size are noted before a callback runs, so the tests check
// its exact effect.
TEST_F(RuleEnvTest, PointsAtTheMainWindowsConfigurationAndEngine) {
    CMainWnd& w = Start({apptest::Area(L"a", 60, 60, 200, 150)});
    const korv::RuleUiEnv env = w.MakeRuleEnv();
    EXPECT_EQ(env.config, &w.GetConfig());
    ASSERT_NE(w.Rules(), nullptr);
    EXPECT_EQ(env.host, w.Rules());
    EXPECT_TRUE(env.IsUsable());
    EXPECT_TRUE(env.save && env.refresh && env.pushUndo);
}

TEST_F(RuleEnvTest, SaveWritesWhatTheDialogChanged) {
    CMainWnd& w = Start({apptest::Area(L"a", 60, 60, 200, 150)});
    // A dialog works on its own copy of the environment.
    korv::RuleUiEnv env;
    {
        // The original is destroyed at the end of this block, so the callbacks used below must
        // work from the copy alone.
        const korv::RuleUiEnv original = w.MakeRuleEnv();
        env = original;
    }
    const int saves = w.SaveCount();
    ASSERT_TRUE(
        env.config->SaveRule(korvtest::ExtensionRule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kAssign, L"a")));
    env.save();
    EXPECT_EQ(w.SaveCount(), saves + 1);
    ASSERT_EQ(Saved().rules.size(), 1u);
    EXPECT_EQ(Saved().rules[0].id, L"rule-1");
    EXPECT_FALSE(Saved().rules[0].active);  // new rules are stored switched off
}

TEST_F(RuleEnvTest, RefreshHandsTheAreasTheirRecordsAndSaves) {
    CMainWnd& w = Start({apptest::Area(L"a", 60, 60, 200, 150)});
    korv::RuleUiEnv env = w.MakeRuleEnv();
    ASSERT_EQ(w.AreaWindows().size(), 1u);
    env.config->FindArea(L"a")->tabs[0].items.push_back(data / L"neu.pdf");
    // The window still shows its earlier record after the edit to the configuration, which proves
    // that the items seen below came with refresh.
    EXPECT_TRUE(w.AreaWindows()[0]->Config().tabs[0].items.empty());
    const int saves = w.SaveCount();
    // One call does both jobs: the window's record gains neu.pdf and the save count rises by
    // exactly one.
    env.refresh();
    EXPECT_EQ(w.AreaWindows()[0]->Config().tabs[0].items, std::vector<std::wstring>{data / L"neu.pdf"});
    EXPECT_EQ(w.SaveCount(), saves + 1);
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items.size(), 1u);
}

TEST_F(RuleEnvTest, PushUndoGoesOnTheMainWindowsStack) {
    CMainWnd& w = Start({apptest::Area(L"a", 60, 60, 200, 150)});
    korv::RuleUiEnv env = w.MakeRuleEnv();
    const size_t undos = w.Undos().Size();
    int restored = 0;
    env.pushUndo(L"Regel gelöscht", [&restored] { ++restored; });
    ASSERT_EQ(w.Undos().Size(), undos + 1);
    EXPECT_EQ(*w.Undos().NewestLabel(), L"Regel gelöscht");
    // Undo runs the pushed callback once and takes the entry off, so the stack is back at its
    // earlier size.
    w.Undo();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(w.Undos().Size(), undos);
}

}  // namespace
