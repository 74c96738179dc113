// The rule editor from its template over a temporary data folder with watched
// folders holding real files, driven by messages and answered through the
// dialog seam: its form states, advanced conditions and "Set anew", custom
// ages, the origin's other folder, remove and move targets, the count limit,
// and the offer to watch a rule's source folders.
#include "rules/ui/RuleDialogFixture.h"

#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "rules/RuleForm.h"
#include "rules/RuleOps.h"
#include "rules/RuleProposal.h"
#include "rules/RuleText.h"
#include "rules/ui/RuleEditChoices.h"
#include "rules/ui/RuleEditDlg.h"
#include "rules/ui/RulesUi.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using korv::RuleCfg;
using korv::RuleCond;
using ruledlgtest::Click;
using ruledlgtest::Enabled;
using ruledlgtest::Entries;
using ruledlgtest::Selected;
using ruledlgtest::SelectEntry;
using ruledlgtest::Text;
using ruledlgtest::Type;
using ruledlgtest::Visible;
using rulestest::Group;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// The warning sign and a space, put before validation errors and before the notices added below
// the match line.
constexpr const wchar_t* kWarn = L"\u26A0 ";

// Gives the position in `TypeOptions()`, which the tests use as the entry number in the type list,
// so both must keep the same order. An unknown value gives -1, which CB_SETCURSEL takes as "select
// nothing".
int TypeIndex(const std::wstring& value) {
    const std::vector<korv::FormOption> options = korv::TypeOptions();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value == value) return static_cast<int>(i);
    return -1;
}

int AgeIndex(const std::wstring& code) {
    const std::vector<korv::FormOption> options = korv::AgeOptions();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value == code) return static_cast<int>(i);
    return -1;
}

// Conditions are compared as JSON text, which covers nested groups and the order of their members
// in one comparison.
std::wstring Json(const RuleCond& c) { return RuleCond::ToJson(c).ToString(); }

class RuleEditTest : public ruledlgtest::RuleDialogTest {
protected:
    // The result is read after a cancel as well, so a test has to check `code` before it relies on
    // `result`.
    struct Run {
        INT_PTR code = 0;
        RuleCfg result;
    };

    // Runs the real dialog modally and hands its window to `act` through the seam, so the test's
    // checks and clicks happen inside DoModal. The handlers have to be in place before the dialog
    // starts and last until this method returns. An ASSERT within `act` leaves just that lambda,
    // and the code after DoModal still runs.
    Run Edit(const RuleCfg& rule, bool isNew, const std::function<void(HWND)>& act) {
        fw::DialogSeam::Handlers h;
        h.modal = act;
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
            return Answer(text, caption, type);
        };
        // Stands in for the folder picker: it notes the folder the dialog wanted to start from and
        // answers with `picked`, which a test has to set beforehand if a folder is to be chosen.
        h.folder = [this](HWND, const std::wstring&, const std::wstring& start) -> std::optional<std::wstring> {
            browsedFrom = start;
            return picked;
        };
        fw::DialogSeam seam(h);
        korv::CRuleEditDlg dialog(env, rule, isNew, nullptr);
        Run out;
        out.code = dialog.DoModal(nullptr);
        out.result = dialog.Result();
        return out;
    }

    // Takes its defaults from the config and aims at "area-1", so that a test with a valid
    // condition starts from a valid rule. Tests change the tab, mode or target afterwards.
    RuleCfg Rule(RuleCond when, const std::wstring& name = L"Meine Regel") const {
        RuleCfg r = config.NewRule();
        r.name = name;
        r.targetArea = L"area-1";
        r.when = std::move(when);
        return r;
    }

    // The folder must exist already. A failed ASSERT ends this helper but not the test that called
    // it.
    void Files(const std::wstring& folder, const std::vector<std::wstring>& names) {
        for (const std::wstring& n : names)
            ASSERT_TRUE(ruledlgtest::MakeFile(folder + L"\\" + n));
    }

    std::optional<std::wstring> picked;
    std::wstring browsedFrom;
};

TEST_F(RuleEditTest, ANewRuleStartsBlankAndFollowsTheFormWithItsName) {
    Files(inbox, {L"foto.png", L"bild.jpg", L"text.pdf"});
    // The form the test will fill in through the controls, built here directly to work out the
    // expected name and condition.
    korv::SimpleRuleForm images;
    images.type = L"images";
    images.sourceFolder = inbox;
    const std::wstring autoName = korv::AutoRuleName(images);
    const RuleCfg fresh = config.NewRule();
    // An empty form shows no validation error, yet OK stays disabled until a condition has been
    // chosen.
    const Run run = Edit(fresh, true, [&](HWND d) {
        EXPECT_EQ(fw::WindowText(d), L"Rule");
        EXPECT_EQ(Text(d, korv::kRuleEditNameId), L"New rule");
        EXPECT_EQ(Text(d, korv::kRuleEditSentenceId), L"");
        EXPECT_EQ(Text(d, korv::kRuleEditMatchId), korv::Tr(1000));
        EXPECT_EQ(Text(d, korv::kRuleEditValidationId), L"");
        EXPECT_FALSE(Enabled(d, IDOK));
        EXPECT_FALSE(Visible(d, korv::kRuleEditResetId));
        for (int id : {korv::kRuleEditTypeId, korv::kRuleEditContainsId, korv::kRuleEditAgeId, korv::kRuleEditOriginId,
                       korv::kRuleEditEffectId, korv::kRuleEditAreaId, korv::kRuleEditTabId})
            EXPECT_TRUE(Enabled(d, id)) << id;
        // The folder and its browse button belong to the move action, and a new rule opens with
        // the action that assigns to an area.
        EXPECT_FALSE(Enabled(d, korv::kRuleEditFolderId));
        EXPECT_FALSE(Enabled(d, korv::kRuleEditBrowseId));
        // Items areas only, an empty title shown as the id; tabs without portal.
        EXPECT_EQ(Entries(d, korv::kRuleEditAreaId), (std::vector<std::wstring>{L"Büro", L"area-2"}));
        EXPECT_EQ(Entries(d, korv::kRuleEditTabId), (std::vector<std::wstring>{L"Dokumente", L"Archiv"}));
        EXPECT_EQ(Entries(d, korv::kRuleEditOriginId), (std::vector<std::wstring>{korv::Tr(996), L"Downloads"}));

        SelectEntry(d, korv::kRuleEditTypeId, TypeIndex(L"images"));
        // Entry 0 stands for any origin and entry 1 is the watched "Downloads", which makes the
        // form equal to `images`.
        SelectEntry(d, korv::kRuleEditOriginId, 1);
        EXPECT_EQ(Text(d, korv::kRuleEditNameId), autoName);
        EXPECT_TRUE(Enabled(d, IDOK));
        // `rfind(prefix, 0) == 0` tests for a prefix. Of the three inbox files foto.png and
        // bild.jpg are images and text.pdf is not, hence 2 / 3. The file names in the bracket are
        // left unchecked, so their order does not matter here.
        EXPECT_EQ(Text(d, korv::kRuleEditMatchId).rfind(std::wstring(korv::Tr(997)) + L": 2 / 3   (", 0), 0u)
            << Narrow(Text(d, korv::kRuleEditMatchId));
        EXPECT_NE(Text(d, korv::kRuleEditSentenceId), L"");
        EXPECT_NE(Text(d, korv::kRuleEditSentenceId).find(L"Büro › Dokumente"), std::wstring::npos);
        Click(d, IDOK);
    });
    ASSERT_EQ(run.code, IDOK);
    // The dialog keeps the id it was given, and a new rule comes out switched off. Area and tab
    // were not touched, so they are the first listed ones.
    EXPECT_EQ(run.result.id, fresh.id);
    EXPECT_EQ(run.result.name, autoName);
    EXPECT_FALSE(run.result.active);
    EXPECT_EQ(Json(run.result.when), Json(korv::ConditionFromForm(images)));
    EXPECT_EQ(run.result.targetArea, L"area-1");
    EXPECT_EQ(run.result.targetTab, 0);
    EXPECT_EQ(run.result.mode, RuleCfg::kSuggest);
}

TEST_F(RuleEditTest, TypingANameStopsTheAutomaticNameAndAnEditedRuleNeverHasOne) {
    korv::SimpleRuleForm pdf;
    pdf.type = L"pdf";
    // Edit of an existing rule whose name equals the automatic name.
    RuleCfg existing = Rule(korv::ConditionFromForm(pdf), korv::AutoRuleName(pdf));
    struct Case {
        bool isNew;
        bool typeName;
        bool follows;
    };
    // The rule starts with the automatic name for pdf and is then switched to images. As a new
    // rule it takes the images name, unless a name was typed first. As an existing rule it keeps
    // its name, although that equals the automatic one, so the text alone must not decide.
    for (const Case& k : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        const Run run = Edit(existing, k.isNew, [&](HWND d) {
            if (k.typeName) Type(d, korv::kRuleEditNameId, L"Eigener Name");
            SelectEntry(d, korv::kRuleEditTypeId, TypeIndex(L"images"));
            Click(d, IDOK);
        });
        ASSERT_EQ(run.code, IDOK);
        korv::SimpleRuleForm images;
        images.type = L"images";
        const std::wstring expected = k.follows    ? korv::AutoRuleName(images)
                                      : k.typeName ? L"Eigener Name"
                                                   : existing.name;
        EXPECT_EQ(run.result.name, expected) << k.isNew << k.typeName;
    }
}

TEST_F(RuleEditTest, AnAdvancedConditionIsKeptUntilSetAnew) {
    // The form's fields combine by "and", so this "or" group cannot be shown in them. The dialog
    // has to lock the fields and carry the condition along unchanged.
    const RuleCond either = Group(RuleCond::kOr, {Leaf(L"extension", L"pdf"), Leaf(L"nameContains", L"rechnung")});
    const RuleCfg rule = Rule(either);
    enum Step { kOk, kResetCancel, kResetChoose };
    // Each step is a run of its own from the same rule: OK without a change, "Set anew" then
    // cancel, and "Set anew" then a new choice.
    for (Step step : {kOk, kResetCancel, kResetChoose}) {
        const Run run = Edit(rule, false, [&](HWND d) {
            for (int id :
                 {korv::kRuleEditTypeId, korv::kRuleEditContainsId, korv::kRuleEditAgeId, korv::kRuleEditOriginId})
                EXPECT_FALSE(Enabled(d, id)) << id;
            EXPECT_TRUE(Visible(d, korv::kRuleEditResetId));
            EXPECT_EQ(Text(d, korv::kRuleEditMatchId), korv::Tr(1001));
            EXPECT_EQ(Text(d, korv::kRuleEditSentenceId), korv::DescribeRule(config, rule));
            // The kept condition is valid, so OK is available even though the condition fields are
            // locked.
            EXPECT_TRUE(Enabled(d, IDOK));
            if (step == kOk) {
                Click(d, IDOK);
                return;
            }
            // Setting anew drops the old condition and opens a blank form, which is why OK becomes
            // disabled again until something is chosen.
            Click(d, korv::kRuleEditResetId);
            for (int id :
                 {korv::kRuleEditTypeId, korv::kRuleEditContainsId, korv::kRuleEditAgeId, korv::kRuleEditOriginId})
                EXPECT_TRUE(Enabled(d, id)) << id;
            EXPECT_FALSE(Visible(d, korv::kRuleEditResetId));
            EXPECT_EQ(Selected(d, korv::kRuleEditTypeId), 0);
            EXPECT_EQ(Text(d, korv::kRuleEditContainsId), L"");
            EXPECT_EQ(Text(d, korv::kRuleEditMatchId), korv::Tr(1000));
            EXPECT_FALSE(Enabled(d, IDOK));
            // The clicked button has just been hidden, so the focus must move on to a control the
            // user can see.
            EXPECT_EQ(GetFocus(), GetDlgItem(d, korv::kRuleEditTypeId));
            if (step == kResetCancel) {
                Click(d, IDCANCEL);
                return;
            }
            SelectEntry(d, korv::kRuleEditTypeId, TypeIndex(L"pdf"));
            Click(d, IDOK);
        });
        switch (step) {
            case kOk:
                ASSERT_EQ(run.code, IDOK);
                EXPECT_EQ(Json(run.result.when), Json(either));
                break;
            case kResetCancel:
                EXPECT_EQ(run.code, IDCANCEL);
                break;
            case kResetChoose:
                ASSERT_EQ(run.code, IDOK);
                // A single choice is stored as the bare leaf, not as a group with one member.
                EXPECT_EQ(Json(run.result.when), Json(Leaf(L"category", L"pdf")));
                break;
        }
    }
}

TEST_F(RuleEditTest, AnExpressionTooComplexForAnInboxNameIsShownUnderTheSentence) {
    // The 200 letters are followed by a dot and not by an x, so no way of splitting them fits, and
    // a backtracking matcher would have to try a number of splits that grows exponentially.
    // "aax.txt" is a short name that the same patterns can settle quickly.
    Files(inbox, {std::wstring(200, L'a') + L".pdf", L"aax.txt"});
    const std::wstring notice = std::wstring(L"\r\n") + kWarn + korv::Tr(985);
    struct Case {
        const wchar_t* pattern;
        std::wstring match;
    };
    // Both patterns nest one repetition in another. The first also refers back to its second group
    // with `\\2`, which rules out a plain automaton, and is the one expected to bring the notice.
    const Case cases[] = {
        {L"^((a+)+\\2)x", korv::Tr(1001) + notice},
        // Nested without backreferences: the automaton always answers.
        {L"^(a+)+x", korv::Tr(1001)},
    };
    for (const Case& c : cases) {
        const RuleCfg rule = Rule(Group(RuleCond::kAnd, {Leaf(L"nameRegex", c.pattern), Leaf(L"minSizeKb", L"0")}));
        Edit(rule, false, [&](HWND d) {
            EXPECT_EQ(Text(d, korv::kRuleEditMatchId), c.match) << Narrow(c.pattern);
            // Still a valid rule: the names given up only count as no match.
            EXPECT_TRUE(Enabled(d, IDOK));
            // Typing a name renews the display without changing the condition, and the notice must
            // still be there afterwards.
            Type(d, korv::kRuleEditNameId, L"Anders");
            EXPECT_EQ(Text(d, korv::kRuleEditMatchId), c.match) << Narrow(c.pattern);
            Click(d, korv::kRuleEditResetId);
            // The notice belongs to the dropped expression and has to go with it.
            EXPECT_EQ(Text(d, korv::kRuleEditMatchId), korv::Tr(1000));
            Click(d, IDCANCEL);
        });
    }
}

TEST_F(RuleEditTest, CustomAgesGetAnEntryOfTheirOwnThatSurvivesOtherChoices) {
    struct Case {
        RuleCond age;
        std::wstring entry;  // empty: no extra entry
        int listed;          // the selected listed entry when there is none
    };
    // The listed week choice stands for "today,week" together, so "week" alone is a custom value.
    // In the same way 30 days is a listed age while 14 and 45 are not. The -1 in the custom rows
    // is not read.
    const Case cases[] = {
        {Leaf(L"maxAgeDays", L"14"), L"newer than 14 days", -1},
        {Leaf(L"minAgeDays", L"45"), L"older than 45 days", -1},
        {Leaf(L"ageGroup", L"week"), L"custom value (week)", -1},
        {Leaf(L"ageGroup", L"today,week"), L"", AgeIndex(L"grp:week")},
        {Leaf(L"maxAgeDays", L"30"), L"", AgeIndex(L"new:30")},
    };
    for (const Case& k : cases) {
        const RuleCond when = Group(RuleCond::kAnd, {Leaf(L"category", L"pdf"), k.age});
        const Run run = Edit(Rule(when), false, [&](HWND d) {
            const std::vector<std::wstring> ages = Entries(d, korv::kRuleEditAgeId);
            // A listed age must not add an entry: the list keeps the size of `AgeOptions()` and
            // the matching entry is selected. These cases end here, and the result is skipped
            // below.
            if (k.entry.empty()) {
                EXPECT_EQ(ages.size(), korv::AgeOptions().size());
                EXPECT_EQ(Selected(d, korv::kRuleEditAgeId), k.listed);
                return;
            }
            // The extra entry is appended at the end, so the positions that `AgeIndex` gives for
            // the listed ages stay valid.
            ASSERT_EQ(ages.size(), korv::AgeOptions().size() + 1);
            EXPECT_EQ(ages.back(), k.entry);
            EXPECT_EQ(Selected(d, korv::kRuleEditAgeId), static_cast<int>(ages.size()) - 1);
            // Another age, a change elsewhere, and back to the extra entry.
            SelectEntry(d, korv::kRuleEditAgeId, AgeIndex(L"new:7"));
            // The text is typed and cleared again, so each change rebuilds the form's state but
            // the final condition can equal the original.
            Type(d, korv::kRuleEditContainsId, L"x");
            Type(d, korv::kRuleEditContainsId, L"");
            SelectEntry(d, korv::kRuleEditAgeId, static_cast<int>(ages.size()) - 1);
            Click(d, IDOK);
        });
        if (k.entry.empty()) continue;
        ASSERT_EQ(run.code, IDOK) << Narrow(k.entry);
        // The original condition must come back exactly, which shows that the custom age was kept
        // while "newer than 7 days" was selected.
        EXPECT_EQ(Json(run.result.when), Json(when)) << Narrow(k.entry);
    }
}

// A category the user defined is no entry of the type list: without an entry
// of its own, OK on the unchanged rule would make it "any type".
TEST_F(RuleEditTest, AUserDefinedCategoryIsKeptByAnUnchangedRule) {
    // Maps the extension "xyz" to a category name that `TypeOptions()` does not contain.
    config.ruleCategories[L"xyz"] = L"steuer";
    const RuleCond when = Group(RuleCond::kAnd, {Leaf(L"category", L"steuer"), Leaf(L"nameContains", L"2024")});
    const Run run = Edit(Rule(when), false, [&](HWND d) {
        const std::vector<std::wstring> types = Entries(d, korv::kRuleEditTypeId);
        // As with custom ages, the extra entry comes last and is selected, showing the category's
        // own name.
        ASSERT_EQ(types.size(), korv::TypeOptions().size() + 1);
        EXPECT_EQ(types.back(), L"steuer");
        EXPECT_EQ(Selected(d, korv::kRuleEditTypeId), static_cast<int>(types.size()) - 1);
        Click(d, IDOK);
    });
    ASSERT_EQ(run.code, IDOK);
    // Equal JSON also means that the category still stands before the name condition in the group.
    EXPECT_EQ(Json(run.result.when), Json(when));
}

TEST_F(RuleEditTest, AnUnwatchedOriginIsAnOtherFolderWithAWarningAndItsFilesCount) {
    Files(inbox, {L"a.pdf", L"b.txt"});
    Files(scans, {L"scan1.png", L"scan2.png", L"scan3.pdf"});
    struct Case {
        std::wstring folder;
        bool warns;
    };
    // The same watched folder in capitals. It still gets an entry of its own in the origin list,
    // but the check for watched folders has to ignore case and give no warning.
    std::wstring upper = inbox;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(towupper(c));
    for (const Case& k : {Case{scans, true}, Case{upper, false}}) {
        const RuleCond when = Group(RuleCond::kAnd, {Leaf(L"category", L"pdf"), Leaf(L"sourceFolder", k.folder)});
        const Run run = Edit(Rule(when), false, [&](HWND d) {
            const std::vector<std::wstring> origins = Entries(d, korv::kRuleEditOriginId);
            // Any origin, the watched "Downloads" and the rule's own folder.
            ASSERT_EQ(origins.size(), 3u);
            EXPECT_EQ(origins.back(), std::wstring(korv::Tr(1130)) + L": " + k.folder);
            EXPECT_EQ(Selected(d, korv::kRuleEditOriginId), 2);
            const std::wstring match = Text(d, korv::kRuleEditMatchId);
            const std::wstring warning =
                std::wstring(L"\r\n") + kWarn + korv::RulesUi::FillPlaceholders(korv::Tr(1142), {L"\u201EScans\u201C"});
            EXPECT_EQ(match.find(warning) != std::wstring::npos, k.warns) << Narrow(match);
            if (!k.warns) return;
            // Two inbox files and three scans make 5. With the origin set to scans only scan3.pdf
            // matches, hence 1 / 5.
            EXPECT_EQ(match.rfind(std::wstring(korv::Tr(997)) + L": 1 / 5   (", 0), 0u) << Narrow(match);
            // The scanned files stay counted after the origin changes.
            SelectEntry(d, korv::kRuleEditOriginId, 0);
            // Without an origin a.pdf matches as well, giving 2. The total stays at 5, because the
            // unwatched folder's files are not dropped from the count.
            EXPECT_EQ(Text(d, korv::kRuleEditMatchId).rfind(std::wstring(korv::Tr(997)) + L": 2 / 5   (", 0), 0u)
                << Narrow(Text(d, korv::kRuleEditMatchId));
            SelectEntry(d, korv::kRuleEditOriginId, 2);
            Click(d, IDOK);
        });
        if (k.warns) {
            ASSERT_EQ(run.code, IDOK);
            EXPECT_EQ(Json(run.result.when), Json(when));
        }
    }
}

TEST_F(RuleEditTest, TheOfferToWatchSourceFoldersAsksAndStoresOnYes) {
    const std::wstring other = data / L"Belege";
    // The third folder is the watched inbox with a trailing backslash. It must be recognized as
    // watched and stay out of the question. "Belege" is not created on disk and is offered all the
    // same.
    const RuleCond when = Group(RuleCond::kOr, {Leaf(L"sourceFolder", scans), Leaf(L"sourceFolder", other),
                                                Leaf(L"sourceFolder", inbox + L"\\")});
    RuleCfg rule = Rule(when);
    // No comes first because it must leave the config as it was: the second round then has to ask
    // the same question with the same two folders.
    for (int answer : {IDNO, IDYES}) {
        boxes.clear();
        boxAnswer = answer;
        fw::MessageBoxSeam seam([this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
            return Answer(text, caption, type);
        });
        korv::RulesUi::OfferSourceFoldersToInbox(env, rule, nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, korv::RulesUi::FillPlaceholders(korv::Tr(1143), {scans + L", " + other}));
        EXPECT_EQ(boxes[0].caption, korv::Tr(1066));
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
    // The new folders are appended in the order they have in the condition, after the one already
    // watched.
    EXPECT_EQ(config.ruleInput.folders, (std::vector<std::wstring>{inbox, scans, other}));
    // One save for two questions: declining writes nothing, and accepting adds both folders in a
    // single save.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Saved().ruleInput.folders, config.ruleInput.folders);
    // All watched now: nothing asked.
    boxes.clear();
    // The seam of the loop ended with each round, so a new one records a box that should not
    // appear.
    fw::MessageBoxSeam seam([this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
        return Answer(text, caption, type);
    });
    korv::RulesUi::OfferSourceFoldersToInbox(env, rule, nullptr);
    korv::RuleUiEnv noEngine = env;
    noEngine.host = nullptr;
    // This folder is not watched, so a missing question can be put down to the null host and not
    // to the folder.
    rule.when = Leaf(L"sourceFolder", data / L"Neu");
    korv::RulesUi::OfferSourceFoldersToInbox(noEngine, rule, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(saves, 1);
}

TEST_F(RuleEditTest, RemoveFromAreaForcesAutomaticAndCountsTheTabsIcons) {
    struct Case {
        std::vector<std::wstring> items;  // in the chosen tab; "-" names a missing file
        std::wstring line;
    };
    Files(scans, {L"a.pdf", L"b.pdf", L"c.pdf", L"d.pdf", L"e.txt"});
    const auto at = [&](const wchar_t* n) { return scans + L"\\" + n; };
    const std::wstring matches = korv::Tr(1162);
    // The total counts the tab's items that exist: weg.pdf is missing, so two items give 0 / 1. Up
    // to three matching names are listed, and a fourth match turns into the ellipsis, as in 4 / 5
    // with a, b and c named. An empty tab has a text of its own.
    const Case cases[] = {
        {{}, korv::Tr(1163)},
        {{at(L"e.txt"), data / L"weg.pdf"}, matches + L": 0 / 1"},
        {{at(L"a.pdf"), at(L"e.txt")}, matches + L": 1 / 2   (a.pdf)"},
        {{at(L"a.pdf"), at(L"b.pdf"), at(L"c.pdf")}, matches + L": 3 / 3   (a.pdf, b.pdf, c.pdf)"},
        {{at(L"a.pdf"), at(L"b.pdf"), at(L"c.pdf"), at(L"e.txt"), at(L"d.pdf")},
         matches + L": 4 / 5   (a.pdf, b.pdf, c.pdf, \u2026)"},
    };
    for (const Case& k : cases) {
        // The dialog reads the tab through `env.config`, so the items have to be set before it
        // opens.
        config.areas[0].tabs[2].items = k.items;
        RuleCfg rule = Rule(Leaf(L"category", L"pdf"));
        rule.targetTab = 2;
        const Run run = Edit(rule, false, [&](HWND d) {
            EXPECT_TRUE(Enabled(d, korv::kRuleEditEffectId));
            // Entry 2 is the action that removes. It locks the effect on entry 0, which comes out
            // as `kAuto` below, but leaves area and tab open because they say where to remove
            // from.
            SelectEntry(d, korv::kRuleEditActionId, 2);
            EXPECT_FALSE(Enabled(d, korv::kRuleEditEffectId));
            EXPECT_EQ(Selected(d, korv::kRuleEditEffectId), 0);
            EXPECT_TRUE(Enabled(d, korv::kRuleEditAreaId));
            EXPECT_TRUE(Enabled(d, korv::kRuleEditTabId));
            // Tab 2 of the config is entry 1 here, as the portal is not listed. The stored result
            // has to be translated back to 2.
            EXPECT_EQ(Selected(d, korv::kRuleEditTabId), 1);
            EXPECT_EQ(Text(d, korv::kRuleEditMatchId), k.line);
            EXPECT_EQ(Text(d, korv::kRuleEditSentenceId),
                      korv::FormatRuleSentence(Leaf(L"category", L"pdf").Describe(), L"Büro › Archiv", 2));
            Click(d, IDOK);
        });
        ASSERT_EQ(run.code, IDOK);
        EXPECT_EQ(run.result.action, RuleCfg::kRemove);
        EXPECT_EQ(run.result.mode, RuleCfg::kAuto);
        EXPECT_EQ(run.result.targetTab, 2);
    }
}

TEST_F(RuleEditTest, MoveEnablesOnlyTheFolderAndNeedsOne) {
    // The folder the picker will return. It is not created on disk, and the rule counts as valid
    // without it.
    picked = data / L"Ablage";
    RuleCfg rule = Rule(Leaf(L"category", L"pdf"));
    // Set so that the last check can tell that switching to move keeps the effect, unlike
    // removing.
    rule.mode = RuleCfg::kAuto;
    const Run run = Edit(rule, false, [&](HWND d) {
        SelectEntry(d, korv::kRuleEditActionId, 1);
        EXPECT_FALSE(Enabled(d, korv::kRuleEditAreaId));
        EXPECT_FALSE(Enabled(d, korv::kRuleEditTabId));
        EXPECT_TRUE(Enabled(d, korv::kRuleEditFolderId));
        EXPECT_TRUE(Enabled(d, korv::kRuleEditBrowseId));
        EXPECT_TRUE(Enabled(d, korv::kRuleEditEffectId));
        // The action has changed but the folder is still empty, so the target is invalid and the
        // sentence shows an ellipsis in its place.
        EXPECT_EQ(Text(d, korv::kRuleEditValidationId), kWarn + korv::RuleErrorText(korv::kRuleBadTarget));
        EXPECT_FALSE(Enabled(d, IDOK));
        const std::wstring condition = Leaf(L"category", L"pdf").Describe();
        EXPECT_EQ(Text(d, korv::kRuleEditSentenceId), korv::FormatRuleSentence(condition, L"\u2026", 1));
        // The picker has to start from the text now in the field, and its answer then replaces
        // that text.
        Type(d, korv::kRuleEditFolderId, data / L"Start");
        Click(d, korv::kRuleEditBrowseId);
        EXPECT_EQ(browsedFrom, data / L"Start");
        EXPECT_EQ(Text(d, korv::kRuleEditFolderId), *picked);
        EXPECT_EQ(Text(d, korv::kRuleEditSentenceId), korv::FormatRuleSentence(condition, *picked, 1));
        EXPECT_EQ(Text(d, korv::kRuleEditValidationId), L"");
        EXPECT_TRUE(Enabled(d, IDOK));
        Click(d, IDOK);
    });
    ASSERT_EQ(run.code, IDOK);
    EXPECT_EQ(run.result.action, RuleCfg::kMove);
    EXPECT_EQ(run.result.moveTo, *picked);
    // The rule came in with "area-1". A move has no area target, so the old one must be cleared.
    EXPECT_EQ(run.result.targetArea, L"");
    EXPECT_EQ(run.result.mode, RuleCfg::kAuto);
}

TEST_F(RuleEditTest, TargetsThatAreGoneOpenOnTheFirstListedOnes) {
    struct Case {
        std::wstring area;
        int tab;
        std::wstring storedArea;
        int storedTab;
    };
    // A lost area falls back to the first listed area, and a lost tab to the first tab of its
    // area. The last two rows are valid targets and must pass through unchanged.
    const Case cases[] = {
        {L"area-9", 0, L"area-1", 0},  // area gone
        {L"area-1", 1, L"area-1", 0},  // the tab became a portal
        {L"area-1", 7, L"area-1", 0},  // tab gone
        {L"area-2", 0, L"area-2", 0}, {L"area-1", 2, L"area-1", 2},
    };
    for (const Case& k : cases) {
        RuleCfg rule = Rule(Leaf(L"category", L"pdf"));
        rule.targetArea = k.area;
        rule.targetTab = k.tab;
        // OK is clicked without touching a list, so the stored target is the one the dialog chose
        // on opening.
        const Run run = Edit(rule, false, [&](HWND d) { Click(d, IDOK); });
        ASSERT_EQ(run.code, IDOK) << Narrow(k.area) << k.tab;
        EXPECT_EQ(run.result.targetArea, k.storedArea) << Narrow(k.area) << k.tab;
        EXPECT_EQ(run.result.targetTab, k.storedTab) << Narrow(k.area) << k.tab;
    }
    // Another area and back: the rule's own tab again.
    RuleCfg rule = Rule(Leaf(L"category", L"pdf"));
    rule.targetTab = 2;
    Edit(rule, false, [&](HWND d) {
        // Entry 1 is the pictures area, whose single tab replaces the two of the first area. On
        // the way back the rule's tab 2 must be found again as entry 1 instead of falling back to
        // the first tab.
        SelectEntry(d, korv::kRuleEditAreaId, 1);
        EXPECT_EQ(Entries(d, korv::kRuleEditTabId), std::vector<std::wstring>{L"Alle"});
        SelectEntry(d, korv::kRuleEditAreaId, 0);
        EXPECT_EQ(Selected(d, korv::kRuleEditTabId), 1);
    });
}

TEST_F(RuleEditTest, WithoutItemsAreasAssignFailsValidationAndMoveDoesNot) {
    // Removes the first and the last area, which leaves the clock. It is not of kind "items" and
    // so offers no target.
    config.areas.erase(config.areas.begin());
    config.areas.pop_back();
    Edit(Rule(Leaf(L"category", L"pdf")), false, [&](HWND d) {
        EXPECT_TRUE(Entries(d, korv::kRuleEditAreaId).empty());
        EXPECT_FALSE(Enabled(d, korv::kRuleEditAreaId));
        EXPECT_FALSE(Enabled(d, korv::kRuleEditTabId));
        EXPECT_EQ(Text(d, korv::kRuleEditValidationId), kWarn + korv::RuleErrorText(korv::kRuleBadTarget));
        EXPECT_FALSE(Enabled(d, IDOK));
        Click(d, IDOK);  // stays open
        EXPECT_TRUE(IsWindowVisible(d));
        // A move needs a folder and no area, so the same rule becomes valid once a folder is
        // typed.
        SelectEntry(d, korv::kRuleEditActionId, 1);
        Type(d, korv::kRuleEditFolderId, data / L"Ablage");
        EXPECT_TRUE(Enabled(d, IDOK));
    });
}

TEST_F(RuleEditTest, ValidationLineTable) {
    struct Case {
        const wchar_t* what;
        RuleCond when;
        std::wstring name;
        std::wstring line;
    };
    // A bad expression makes the rule invalid even in an "or" group whose other branch is fine,
    // and a name of blanks counts as no name. Nothing is changed in the dialog, so these are the
    // states right after opening.
    const Case cases[] = {
        {L"bad regex", Group(RuleCond::kOr, {Leaf(L"nameRegex", L"(["), Leaf(L"extension", L"pdf")}), L"R",
         kWarn + korv::RuleErrorText(korv::kRuleBadRegex)},
        {L"no name", Leaf(L"category", L"pdf"), L"  ", kWarn + korv::RuleErrorText(korv::kRuleNoName)},
        {L"valid", Leaf(L"category", L"pdf"), L"R", L""},
    };
    for (const Case& k : cases) {
        Edit(Rule(k.when, k.name), false, [&](HWND d) {
            EXPECT_EQ(Text(d, korv::kRuleEditValidationId), k.line) << Narrow(k.what);
            // OK is enabled exactly when the validation line is empty.
            EXPECT_EQ(Enabled(d, IDOK), k.line.empty()) << Narrow(k.what);
        });
    }
}

TEST_F(RuleEditTest, TheCountLooksAtTheFirst5000Entries) {
    // 4998 watched files first, then the five of the named source folder.
    for (int i = 0; i < 4998; ++i) {
        // Empty files made directly: an atomic write each would take minutes.
        const std::wstring path = inbox + L"\\f" + std::to_wstring(i) + L".txt";
        // CREATE_NEW fails on a name that exists already, so each success stands for one more file
        // and the total is known.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    Files(scans, {L"s1.pdf", L"s2.pdf", L"s3.pdf", L"s4.pdf", L"s5.pdf"});
    const RuleCond when = Leaf(L"sourceFolder", scans);
    Edit(Rule(when), false, [&](HWND d) {
        const std::wstring match = Text(d, korv::kRuleEditMatchId);
        // The limit leaves room for 5000 - 4998 = 2 of the five scans. Both match the source
        // folder and no watched file does, hence 2 / 5000.
        EXPECT_EQ(match.rfind(std::wstring(korv::Tr(997)) + L": 2 / 5000   (", 0), 0u) << Narrow(match);
    });
}

TEST_F(RuleEditTest, WithoutEngineOnlyANamedFolderIsCounted) {
    // Without a host the dialog does not learn the watched folders, so the origin list is left
    // with the entry for any origin.
    env.host = nullptr;
    Files(inbox, {L"a.pdf"});
    Files(scans, {L"s.pdf", L"t.png"});
    Edit(Rule(Leaf(L"category", L"pdf")), false, [&](HWND d) {
        EXPECT_EQ(Entries(d, korv::kRuleEditOriginId), std::vector<std::wstring>{korv::Tr(996)});
        // a.pdf in the inbox would match, but with no folder named there is nothing to scan, and a
        // text takes the place of the count.
        EXPECT_EQ(Text(d, korv::kRuleEditMatchId), korv::Tr(1123));
    });
    Edit(Rule(Group(RuleCond::kAnd, {Leaf(L"category", L"pdf"), Leaf(L"sourceFolder", scans)})), false, [&](HWND d) {
        EXPECT_EQ(Entries(d, korv::kRuleEditOriginId).size(), 2u);
        const std::wstring match = Text(d, korv::kRuleEditMatchId);
        // The named folder is scanned by itself: s.pdf matches and t.png does not, hence 1 / 2.
        // The inbox file is not part of the total.
        EXPECT_EQ(match.rfind(std::wstring(korv::Tr(997)) + L": 1 / 2   (", 0), 0u) << Narrow(match);
    });
}

TEST_F(RuleEditTest, AChangedRuleIsStoredOffAndAnUnchangedOneKeepsItsState) {
    RuleCfg rule = Rule(Leaf(L"category", L"pdf"));
    rule.active = true;
    // The rule has to be in the config as well, since saving compares the edited rule with the
    // stored one.
    config.rules = {rule};
    struct Case {
        bool change;
        bool storedOn;
    };
    for (const Case& k : {Case{false, true}, Case{true, false}}) {
        // Saving may have switched the stored rule off, so each case starts by switching it on
        // again.
        config.rules[0].active = true;
        const Run run = Edit(config.rules[0], false, [&](HWND d) {
            if (k.change) SelectEntry(d, korv::kRuleEditEffectId, 1);
            Click(d, IDOK);
        });
        ASSERT_EQ(run.code, IDOK);
        // The dialog hands back an active rule in both cases. Switching a changed rule off is left
        // to `SaveRule`, so a caller that stored the result directly would keep it on.
        EXPECT_TRUE(run.result.active);
        ASSERT_TRUE(config.SaveRule(run.result));
        // `SaveRule` is followed by a save to disk because `Saved()` below reads the file.
        env.save();
        EXPECT_EQ(Saved().rules.at(0).active, k.storedOn) << k.change;
    }
}

}  // namespace
