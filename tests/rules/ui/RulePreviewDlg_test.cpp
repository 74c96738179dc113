// The rule preview from its template over watched temporary folders holding
// real files, driven by messages and answered through the dialog seam: its
// rows and ticks, Apply with each outcome, Activate with and without rows,
// move and remove rules, and "config.json" after each step.
#include "rules/ui/RuleDialogFixture.h"

#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "rules/RuleOps.h"
#include "rules/RuleText.h"
#include "rules/ui/RulePreviewDlg.h"
#include "rules/ui/RulePreviewRows.h"
#include "rules/ui/RulesUi.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using korv::RuleCfg;
using korv::RuleCond;
using ruledlgtest::Click;
using ruledlgtest::Enabled;
using ruledlgtest::Text;
using rulestest::Group;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// One line of the preview list as the user sees it, tick included, so that a whole list can be
// compared in a single check.
struct Row {
    std::wstring file;
    std::wstring target;
    std::wstring status;
    bool ticked = false;
    bool operator==(const Row& o) const {
        return file == o.file && target == o.target && status == o.status && ticked == o.ticked;
    }
};

// Lets GoogleTest print a readable row when a comparison fails. The wide texts are narrowed first,
// as the test output is a narrow stream.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << Narrow(r.file) << "|" << Narrow(r.target) << "|" << Narrow(r.status) << "|" << r.ticked;
}

// Sorted by file name, so the expected rows do not depend on the order in which files were found.
// An index into the result is therefore not a row number of the list; RowOf gives that.
std::vector<Row> Rows(HWND d) {
    fw::ListView list(d, korv::kRulePreviewListId);
    std::vector<Row> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back({list.ItemText(i, 0), list.ItemText(i, 1), list.ItemText(i, 2), list.IsChecked(i)});
    std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.file < b.file; });
    return out;
}

// The list row showing the file.
int RowOf(HWND d, const std::wstring& file) {
    fw::ListView list(d, korv::kRulePreviewListId);
    for (int i = 0; i < list.Count(); ++i)
        if (list.ItemText(i, 0) == file) return i;
    return -1;
}

// The file has to be in the list, since RowOf's -1 for a missing one is passed on as it is.
void Tick(HWND d, const std::wstring& file, bool on) {
    fw::ListView(d, korv::kRulePreviewListId).SetChecked(RowOf(d, file), on);
}

// Expected texts come from the same resources as the dialog's own, so they pin down which text is
// used and with what numbers, not its wording.
std::wstring Fill(int text, std::vector<std::wstring> args) {
    return korv::RulesUi::FillPlaceholders(korv::Tr(text), args);
}

// The dialog works on `config` through `env`, so a test can change the configuration while the
// preview is open. Saved() shows what has reached the file, `refreshes` and `saves` count the
// calls back, and `boxes` holds the messages.
class RulePreviewTest : public ruledlgtest::RuleDialogTest {
protected:
    // Two tests call this again for each of their cases. The rules and the archive tab's items are
    // assigned rather than appended, so a repeated call does not pile them up.
    void SetUp() override {
        RuleDialogTest::SetUp();
        for (const wchar_t* n : {L"a.pdf", L"b.pdf", L"c.png", L"d.png", L"e.txt", L"placed.png"})
            ASSERT_TRUE(ruledlgtest::MakeFile(inbox + L"\\" + n));
        // Placed already, in the office's archive.
        config.areas[0].tabs[2].items = {inbox + L"\\placed.png"};
        // rule-1 stands above rule-2, is switched on and takes the pdf files. rule-2 matches them
        // too, and that overlap is what the preview has to report.
        RuleCfg pdf;
        pdf.id = L"rule-1";
        pdf.name = L"PDF";
        pdf.active = true;
        pdf.targetArea = L"area-1";
        pdf.when = Leaf(L"extension", L"pdf");
        // The rule under test in most cases: switched off, with two pdf and three png files
        // matching. It names no tab; its files are expected in tab 0 of area-2.
        RuleCfg pictures;
        pictures.id = L"rule-2";
        pictures.name = L"Bilder";
        pictures.targetArea = L"area-2";
        pictures.when = Group(RuleCond::kOr, {Leaf(L"extension", L"png"), Leaf(L"extension", L"pdf")});
        config.rules = {pdf, pictures};
    }

    // The dialog of OpenPreview with `act` as the user.
    bool Preview(const std::wstring& id, const std::function<void(HWND)>& act) {
        fw::DialogSeam::Handlers h;
        h.modal = [&](HWND d) {
            // Counts opened dialogs. Many checks sit inside `act` and would pass unnoticed if the
            // dialog did not come up.
            ++shown;
            act(d);
        };
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
            return Answer(text, caption, type);
        };
        fw::DialogSeam seam(h);
        // Returns what OpenPreview reports: true once something was applied or the rule was
        // switched on, false after merely looking.
        return korv::RulesUi::OpenPreview(env, id, nullptr);
    }

    // Returns a copy from the given configuration, either the live one or the one read back by
    // Saved(). The area must exist, as the result of FindArea is used unchecked.
    std::vector<std::wstring> Items(const wchar_t* area, int tab, const korv::Config& c) const {
        return c.FindArea(area)->tabs[static_cast<size_t>(tab)].items;
    }
    std::wstring In(const wchar_t* name) const { return inbox + L"\\" + name; }
    // Worked out from rules[1] as it is at the time of the call, so it follows changes a test
    // makes to the rule.
    std::wstring Target() const { return korv::RuleTargetText(config, config.rules[1]); }

    int shown = 0;
};

TEST_F(RulePreviewTest, ShowsThePreviewedRulesRowsTickedByStatus) {
    const bool changed = Preview(L"rule-2", [&](HWND d) {
        EXPECT_EQ(fw::WindowText(d), L"Preview: Bilder");
        EXPECT_EQ(Text(d, korv::kRulePreviewActivateId), korv::Tr(1095));
        EXPECT_EQ(Text(d, korv::kRulePreviewApplyId), korv::Tr(1096));
        EXPECT_EQ(Text(d, IDCANCEL), korv::Tr(199));
        HWND list = GetDlgItem(d, korv::kRulePreviewListId);
        const DWORD ex = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
        // Just these three styles are compared; others may be set as well.
        EXPECT_EQ(ex & (LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES),
                  static_cast<DWORD>(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
        for (int c = 0; c < 3; ++c) {
            wchar_t text[64] = {};
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT;
            col.pszText = text;
            col.cchTextMax = 64;
            SendMessageW(list, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
            EXPECT_EQ(std::wstring(text), korv::Tr(std::vector<int>{1016, 1019, 1081}[static_cast<size_t>(c)]));
        }
        // The pdf files go to the rule further up: not listed, but noted.
        const std::vector<Row> expected = {
            {L"c.png", Target(), korv::Tr(1097), true},
            {L"d.png", Target(), korv::Tr(1097), true},
            {L"placed.png", Target(), korv::Tr(1098), false},
        };
        EXPECT_EQ(Rows(d), expected);
        // Three rows out of six files in the folder: the png files are listed, the two pdf files
        // and e.txt are not.
        EXPECT_EQ(Text(d, korv::kRulePreviewSummaryId), Fill(1094, {L"3", L"6"}));
        // Notes are strung together with a blank after each, so even a single one ends in a blank.
        EXPECT_EQ(Text(d, korv::kRulePreviewNotesId), Fill(1101, {L"2"}) + L" ");
        EXPECT_TRUE(Enabled(d, korv::kRulePreviewActivateId));
        EXPECT_TRUE(Enabled(d, korv::kRulePreviewApplyId));
    });
    // Without this a dialog that did not open would let the test pass, as the checks above would
    // not have run.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(changed);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RulePreviewTest, ApplyTakesTheTickedRowsOnceAndSavesAtOnce) {
    const bool changed = Preview(L"rule-2", [&](HWND d) {
        // Nothing ticked: nothing happens.
        for (const wchar_t* f : {L"c.png", L"d.png", L"placed.png"})
            Tick(d, f, false);
        Click(d, korv::kRulePreviewApplyId);
        EXPECT_EQ(refreshes, 0);
        Tick(d, L"c.png", true);
        Tick(d, L"placed.png", true);  // ticked, but nothing to apply
        Click(d, korv::kRulePreviewApplyId);
        EXPECT_EQ(refreshes, 1);
        // Read back from the file while the dialog is still open: applying saves at once and does
        // not wait for the dialog to close.
        EXPECT_EQ(Items(L"area-2", 0, Saved()), std::vector<std::wstring>{In(L"c.png")});
        const std::vector<Row> expected = {
            {L"c.png", Target(), korv::Tr(1137), false},
            {L"d.png", Target(), korv::Tr(1097), false},
            {L"placed.png", Target(), korv::Tr(1098), true},
        };
        EXPECT_EQ(Rows(d), expected);
        // d.png is unticked but still open, and an open row is enough to keep the button enabled.
        EXPECT_TRUE(Enabled(d, korv::kRulePreviewApplyId));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, korv::kRulePreviewActivateId));
        // An applied row is not applied again.
        Tick(d, L"c.png", true);
        Click(d, korv::kRulePreviewApplyId);
        // The count stays at 1: a new tick on an applied row does not make it open again, and the
        // click finds nothing to do.
        EXPECT_EQ(refreshes, 1);
        Tick(d, L"d.png", true);
        Click(d, korv::kRulePreviewApplyId);
        // With c.png and d.png applied no open row is left; placed.png was not open at any time.
        EXPECT_FALSE(Enabled(d, korv::kRulePreviewApplyId));
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(refreshes, 2);
    const korv::Config saved = Saved();
    EXPECT_EQ(Items(L"area-2", 0, saved), (std::vector<std::wstring>{In(L"c.png"), In(L"d.png")}));
    EXPECT_FALSE(saved.FindRule(L"rule-2")->active);  // applying does not switch it on
}

// A row whose assignment fails is not shown as assigned and can be applied
// again; one placed meanwhile says so.
TEST_F(RulePreviewTest, ApplyShowsEachRowsRealOutcome) {
    Preview(L"rule-2", [&](HWND d) {
        // Meanwhile d.png was placed elsewhere.
        config.areas[0].tabs[0].items.push_back(In(L"d.png"));
        Tick(d, L"c.png", false);
        Click(d, korv::kRulePreviewApplyId);
        std::vector<Row> rows = Rows(d);
        ASSERT_EQ(rows.size(), 3u);
        // Row 1 is d.png in name order. It now reads as placed and has lost its tick, and it must
        // not land in area-2 a second time.
        EXPECT_EQ(rows[1].status, korv::Tr(1098));
        EXPECT_FALSE(rows[1].ticked);
        // Then the target tab went away.
        const korv::AreaTab gone = config.areas[2].tabs[0];
        config.areas[2].tabs.clear();
        Tick(d, L"c.png", true);
        Click(d, korv::kRulePreviewApplyId);
        rows = Rows(d);
        EXPECT_EQ(rows[0].status, korv::Tr(1027));
        // The tick stays on a failed row, so the next Apply takes it again without the user having
        // to tick it.
        EXPECT_TRUE(rows[0].ticked);
        EXPECT_TRUE(Enabled(d, korv::kRulePreviewApplyId));
        // The tab is back: the failed row goes through now.
        config.areas[2].tabs = {gone};
        Click(d, korv::kRulePreviewApplyId);
        rows = Rows(d);
        EXPECT_EQ(rows[0].status, korv::Tr(1137));
        EXPECT_FALSE(rows[0].ticked);
        EXPECT_FALSE(Enabled(d, korv::kRulePreviewApplyId));
    });
    EXPECT_EQ(Items(L"area-2", 0, Saved()), std::vector<std::wstring>{In(L"c.png")});
    // One refresh for each of the three clicks, the failed one included: what counts is that a
    // ticked open row was tried, not how it ended.
    EXPECT_EQ(refreshes, 3);
}

// Switching the rule on asks what to do with rows that are still open. No switches it on and
// leaves them alone; Yes also applies them, even those the user has unticked, as d.png shows.
TEST_F(RulePreviewTest, ActivateAsksAboutTheOpenRowsWhateverTheirTick) {
    struct Case {
        int answer;
        std::vector<std::wstring> assigned;
    };
    for (const Case& k : {Case{IDNO, {In(L"c.png")}}, Case{IDYES, {In(L"c.png"), In(L"d.png")}}}) {
        // Sets rules and archive back for each answer; the boxes of the round before have to be
        // cleared separately, since the check expects exactly one.
        SetUp();
        boxes.clear();
        boxAnswer = k.answer;
        const bool changed = Preview(L"rule-2", [&](HWND d) {
            Tick(d, L"d.png", false);
            Click(d, korv::kRulePreviewApplyId);  // c.png
            boxAnswer = k.answer;
            Click(d, korv::kRulePreviewActivateId);
        });
        EXPECT_TRUE(changed);
        ASSERT_EQ(boxes.size(), 1u);
        // The 1 is d.png: c.png has just been applied and placed.png was already in an area.
        EXPECT_EQ(boxes[0].text, Fill(1145, {L"1"}));  // the applied row is not counted
        EXPECT_EQ(boxes[0].caption, korv::Tr(1093));
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        const korv::Config saved = Saved();
        EXPECT_TRUE(saved.FindRule(L"rule-2")->active);
        EXPECT_EQ(Items(L"area-2", 0, saved), k.assigned);
        // Empties the target tab of the live configuration, so that the next round finds c.png and
        // d.png open again.
        config.areas[2].tabs[0].items.clear();
    }
}

// A move rule shows where files would go but offers nothing to apply. Even placed.png has the same
// status as the others here, so being placed in an area makes no difference to it.
TEST_F(RulePreviewTest, ActivateWithoutRowsOnlyTellsAndAMoveRuleIsNeverApplied) {
    config.rules[1].action = RuleCfg::kMove;
    config.rules[1].targetArea.clear();
    config.rules[1].moveTo = data / L"Ablage";
    const bool changed = Preview(L"rule-2", [&](HWND d) {
        const std::vector<Row> rows = Rows(d);
        ASSERT_EQ(rows.size(), 3u);
        for (const Row& r : rows) {
            EXPECT_EQ(r.status, korv::Tr(1100)) << r;
            EXPECT_FALSE(r.ticked) << r;
            EXPECT_EQ(r.target, data / L"Ablage");
        }
        EXPECT_FALSE(Enabled(d, korv::kRulePreviewApplyId));
        Click(d, korv::kRulePreviewActivateId);
    });
    EXPECT_TRUE(changed);
    ASSERT_EQ(boxes.size(), 1u);
    // With no open rows there is no question to ask, just a notice with an OK button.
    EXPECT_EQ(boxes[0].text, korv::Tr(1144));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(Saved().FindRule(L"rule-2")->active);
    // Switching the rule on from the preview has not moved the file itself.
    EXPECT_TRUE(korvtest::FileExists(In(L"c.png")));
}

TEST_F(RulePreviewTest, ARuleThatIsOnCannotBeActivatedButApplies) {
    config.rules[1].active = true;
    Preview(L"rule-2", [&](HWND d) {
        EXPECT_FALSE(Enabled(d, korv::kRulePreviewActivateId));
        EXPECT_TRUE(Enabled(d, korv::kRulePreviewApplyId));
        // No ticks are set by hand: the rows that start ticked, c.png and d.png, are the ones
        // applied.
        Click(d, korv::kRulePreviewApplyId);
    });
    EXPECT_EQ(Items(L"area-2", 0, Saved()), (std::vector<std::wstring>{In(L"c.png"), In(L"d.png")}));
}

TEST_F(RulePreviewTest, SummaryAndNotesTable) {
    // `arrange` changes the fresh fixture before the dialog opens. `summary` and `notes` are the
    // complete expected texts, and `apply` tells whether the Apply button is enabled.
    struct Case {
        const wchar_t* what;
        std::function<void()> arrange;
        std::wstring summary;
        std::wstring notes;
        bool apply;
    };
    const Case cases[] = {
        {L"all shadowed", [&] { config.rules[1].when = Leaf(L"extension", L"pdf"); }, Fill(1094, {L"0", L"6"}),
         Fill(1101, {L"2"}) + L" ", false},
        {L"no files", [&] { config.ruleInput.folders.clear(); }, Fill(1094, {L"0", L"0"}),
         std::wstring(korv::Tr(1123)) + L" ", false},
        {L"remove rule, empty tab",
         [&] {
             // For a remove rule the numbers count the icons of the tab, not the files in the
             // folders; tab 0 is empty, hence 0 of 0.
             config.rules[1].action = RuleCfg::kRemove;
             config.rules[1].targetArea = L"area-1";
             config.rules[1].targetTab = 0;
         },
         Fill(1158, {L"0", L"0"}), std::wstring(korv::Tr(1163)) + L" ", false},
        {L"bad regex",
         [&] {
             // The second condition alone would match three png files. One unreadable pattern is
             // enough to leave the whole rule without rows, and the note names that pattern.
             config.rules[1].when = Group(RuleCond::kOr, {Leaf(L"nameRegex", L"(["), Leaf(L"extension", L"png")});
         },
         Fill(1094, {L"0", L"6"}), L"\u26A0 ([ ", false},
        // Last: the file it adds would change the counts of any case after it.
        {L"too complex",
         [&] {
             // The seventh file gives the pattern below a long run of "a" to work through.
             ASSERT_TRUE(ruledlgtest::MakeFile(In(L"") + std::wstring(200, L'a') + L".txt"));
             // Nested repeats and a back reference can split the run of "a" in a huge number of
             // ways, and no "x" follows it, so a backtracking matcher would try them all. The
             // preview has to give up with a note instead of hanging.
             config.rules[1].when = Leaf(L"nameRegex", L"^((a+)+\\2)x");
         },
         Fill(1094, {L"0", L"7"}), L"\u26A0 " + std::wstring(korv::Tr(985)) + L" ", false},
    };
    for (const Case& k : cases) {
        // Has to come before `arrange`, which changes the rules and folders set up here.
        SetUp();
        k.arrange();
        boxes.clear();
        Preview(L"rule-2", [&](HWND d) {
            EXPECT_EQ(Text(d, korv::kRulePreviewSummaryId), k.summary) << Narrow(k.what);
            EXPECT_EQ(Text(d, korv::kRulePreviewNotesId), k.notes) << Narrow(k.what);
            EXPECT_EQ(Enabled(d, korv::kRulePreviewApplyId), k.apply) << Narrow(k.what);
            // In none of the cases is there a row to apply, so the click must have no effect; the
            // refresh count after the dialog confirms it.
            Click(d, korv::kRulePreviewApplyId);
            if (std::wstring(k.what) != L"bad regex") return;
            // Refused: the warning, and the dialog stays open.
            Click(d, korv::kRulePreviewActivateId);
            EXPECT_TRUE(IsWindowVisible(d));
        });
        EXPECT_EQ(refreshes, 0) << Narrow(k.what);
        if (std::wstring(k.what) == L"bad regex") {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, korv::Tr(1103));
            EXPECT_EQ(boxes[0].caption, korv::Tr(1093));
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
            // The refusal must leave the live rule switched off, not just show the warning.
            EXPECT_FALSE(config.rules[1].active);
        }
    }
}

// A remove rule works on the icons of its tab instead of on new files: applying takes the matching
// ones out of the tab and leaves the files on the disk.
TEST_F(RulePreviewTest, ARemoveRuleListsTheTabsIconsAndRemovesThem) {
    config.rules[1].action = RuleCfg::kRemove;
    config.rules[1].mode = RuleCfg::kAuto;
    config.rules[1].targetArea = L"area-1";
    config.rules[1].targetTab = 2;
    config.rules[1].when = Leaf(L"extension", L"png");
    // c.png and d.png match; a.pdf does not. No file is created for weg.png, and the summary below
    // counts it neither as a match nor in the total: 2 of 3, although the tab holds four items.
    config.areas[0].tabs[2].items = {In(L"c.png"), In(L"a.pdf"), In(L"d.png"), data / L"weg.png"};
    const bool changed = Preview(L"rule-2", [&](HWND d) {
        EXPECT_EQ(Text(d, korv::kRulePreviewApplyId), korv::Tr(1159));
        const std::vector<Row> expected = {
            {L"c.png", L"B\u00FCro \u203A Archiv", korv::Tr(1157), true},
            {L"d.png", L"B\u00FCro \u203A Archiv", korv::Tr(1157), true},
        };
        EXPECT_EQ(Rows(d), expected);
        EXPECT_EQ(Text(d, korv::kRulePreviewSummaryId), Fill(1158, {L"2", L"3"}));
        Tick(d, L"d.png", false);
        Click(d, korv::kRulePreviewApplyId);
        // Just c.png is gone. The others keep their order, including the entry for weg.png, which
        // the rule does not touch.
        EXPECT_EQ(Items(L"area-1", 2, Saved()),
                  (std::vector<std::wstring>{In(L"a.pdf"), In(L"d.png"), data / L"weg.png"}));
        EXPECT_EQ(Rows(d)[0].status, korv::Tr(1137));
        Click(d, korv::kRulePreviewActivateId);
    });
    EXPECT_TRUE(changed);
    ASSERT_EQ(boxes.size(), 1u);
    // One row is left open, the unticked d.png. Agreeing to the question removes it as well, as
    // the saved tab shows.
    EXPECT_EQ(boxes[0].text, Fill(1160, {L"1"}));
    const korv::Config saved = Saved();
    EXPECT_TRUE(saved.FindRule(L"rule-2")->active);
    EXPECT_EQ(Items(L"area-1", 2, saved), (std::vector<std::wstring>{In(L"a.pdf"), data / L"weg.png"}));
    // The files themselves stay.
    EXPECT_TRUE(korvtest::FileExists(In(L"c.png")));
    EXPECT_TRUE(korvtest::FileExists(In(L"d.png")));
}

TEST_F(RulePreviewTest, RowsWithAMissingTargetAreShownButNeverApplied) {
    // The target area has no tab with this index, so there is nowhere to put a file. The missing
    // target also wins over "already placed" for placed.png.
    config.rules[1].targetTab = 5;
    Preview(L"rule-2", [&](HWND d) {
        const std::vector<Row> rows = Rows(d);
        ASSERT_EQ(rows.size(), 3u);
        for (const Row& r : rows) {
            EXPECT_EQ(r.status, korv::Tr(1099)) << r;
            EXPECT_FALSE(r.ticked) << r;
        }
        EXPECT_FALSE(Enabled(d, korv::kRulePreviewApplyId));
        // A tick set by hand must not get round the disabled button; the row stays without a valid
        // target.
        Tick(d, L"c.png", true);
        Click(d, korv::kRulePreviewApplyId);
        Click(d, korv::kRulePreviewActivateId);
        EXPECT_TRUE(IsWindowVisible(d));
    });
    // The single box comes from Activate, which refuses the rule and keeps the dialog open. The
    // click on Apply adds none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::Tr(1103));
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(config.rules[1].active);
}

TEST_F(RulePreviewTest, AnUnknownRuleShowsNothing) {
    EXPECT_FALSE(Preview(L"rule-9", [](HWND) {}));
    // The rule is looked up before any window is made, so an unknown id ends without a dialog.
    EXPECT_EQ(shown, 0);
    korv::RuleUiEnv none = env;
    // An environment without a configuration is turned down in the same way, with false as the
    // result.
    none.config = nullptr;
    fw::DialogSeam seam({});
    EXPECT_FALSE(korv::RulesUi::OpenPreview(none, L"rule-2", nullptr));
}

// Checks the mapping from outcome to row without a dialog. `applied` means that the row is
// settled: a file found placed meanwhile counts as settled like an assigned one, while failed and
// skipped rows stay open for another try.
TEST(PreviewRowState, OutcomeTable) {
    // The table holds literal English texts, so the language has to be fixed first.
    rulestest::LanguageScope english(L"en");
    struct Case {
        int outcome;
        const wchar_t* status;
        bool applied;
    };
    const Case cases[] = {
        {korv::kApplyAssigned, L"assigned", true},         {korv::kApplyRemoved, L"assigned", true},
        {korv::kApplyPlaced, L"already in an area", true}, {korv::kApplyFailed, L"failed", false},
        {korv::kApplySkipped, L"failed", false},
    };
    for (const Case& k : cases) {
        const korv::AppliedRowState s = korv::AppliedRowStateOf(k.outcome);
        EXPECT_EQ(s.status, k.status) << k.outcome;
        EXPECT_EQ(s.applied, k.applied) << k.outcome;
    }
}

}  // namespace
