// Rule previews over real files in a temporary folder: which rule takes each
// file, what shadows the previewed rule, and the activation and apply steps
// that follow a preview.
#include "RulesTestSupport.h"

#include "core/FileUtil.h"
#include "core/config/Config.h"
#include "rules/Inbox.h"
#include "rules/MatchFile.h"
#include "rules/RuleExecutor.h"
#include "rules/RuleOps.h"
#include "rules/RulePreview.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

using korv::Config;
using korv::FileInfo;
using korv::PreviewResult;
using korv::RuleCfg;
using korv::RuleCond;
using korv::RuleMatch;
using rulestest::Group;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// Changes only a to z and leaves other letters alone. The result names the same file on Windows in
// another spelling, which a test needs to show that paths are compared without case.
std::wstring ToUpperPath(std::wstring path) {
    for (wchar_t& c : path)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return path;
}

// The action is left at its default, which the tests below use as assigning.
RuleCfg Rule(const std::wstring& id, RuleCond when, int tab = 0, bool active = true) {
    RuleCfg r;
    r.id = id;
    r.name = L"Regel " + id;
    r.active = active;
    r.targetArea = L"area-1";
    r.targetTab = tab;
    r.when = std::move(when);
    return r;
}

// Clears the area that Rule sets, so the folder is the only target the rule has.
RuleCfg MoveRule(const std::wstring& id, RuleCond when, const std::wstring& folder) {
    RuleCfg r = Rule(id, std::move(when));
    r.action = RuleCfg::kMove;
    r.targetArea.clear();
    r.moveTo = folder;
    return r;
}

// Every test gets a fresh object, so files, folders and configuration are never shared between
// tests. The second folder exists only to stand behind the portal tab.
struct PreviewTest : ::testing::Test {
    korvtest::TempDir dir;
    korvtest::TempDir portal;
    Config config;
    // In the order SetUp creates them. Previews report matches in the order of the files they are
    // given, so the expected lists below follow this order and not the order of the rules.
    std::vector<FileInfo> files;
    int64_t now = 0;

    void SetUp() override {
        for (const wchar_t* name : {L"angebot.pdf", L"brief.pdf", L"notiz.txt", L"archiv.zip", L"foto.jpg",
                                    L"Screenshot 2024-05-01 101010.png", L"daten.csv", L"liesmich"})
            files.push_back(Make(name));
        // Read after the files are written, so that no file is newer than the time the rules are
        // evaluated at.
        now = korv::NowUnixSeconds();
        korv::AreaCfg a;
        a.id = L"area-1";
        a.title = L"Büro";
        korv::AreaTab one, two, folder;
        one.title = L"Eins";
        two.title = L"Zwei";
        folder.title = L"Ordner";
        // The folder makes this tab a portal. It stands at index 2, the target that tests use when
        // they need one that cannot take items.
        folder.portal = portal.Path();
        a.tabs = {one, two, folder};
        korv::AreaCfg b = a;
        b.id = L"area-2";
        // The second area keeps only the first plain tab, so it has neither the tab Zwei nor a
        // portal.
        b.tabs.resize(1);
        config.areas = {a, b};
    }
    // Uses EXPECT because the fatal ASSERT macros need a function that returns void. The new file
    // is not added to files; the caller does that if it wants it there.
    FileInfo Make(const std::wstring& name) {
        const std::wstring path = dir / name;
        EXPECT_TRUE(korv::WriteFileAtomic(path, L"x"));
        FileInfo f;
        EXPECT_TRUE(korv::StatFileInfo(path, f)) << Narrow(path);
        return f;
    }
    const FileInfo& F(const wchar_t* name) const {
        for (const FileInfo& f : files)
            if (f.name == name) return f;
        // An unknown name fails the test but still returns a valid reference, which works because
        // SetUp always fills the list.
        ADD_FAILURE() << Narrow(name);
        return files.front();
    }
    // Puts each match in one string of file, rule and status, such as angebot.pdf@rule-a:0. In the
    // tests below 0 is a file ready to be assigned, 1 one already placed, 2 a bad target, 3 a move
    // and 4 a removal.
    std::vector<std::wstring> Names(const std::vector<RuleMatch>& matches) const {
        std::vector<std::wstring> out;
        for (const RuleMatch& m : matches)
            out.push_back(m.file.name + L"@" + m.rule.id + L":" + std::to_wstring(m.status));
        return out;
    }
};

TEST_F(PreviewTest, EmptyFileList) {
    config.rules = {Rule(L"rule-1", Leaf(L"extension", L"pdf"))};
    const PreviewResult r = korv::PreviewRule(config, config.rules[0], {}, now);
    EXPECT_EQ(r.examined, 0);
    EXPECT_TRUE(r.matches.empty());
    EXPECT_TRUE(r.shadowed.empty());
    EXPECT_EQ(r.ruleId, L"rule-1");
    // The result carries the text of the rule as it was when previewed, even with no files, so
    // that later edits can be noticed.
    EXPECT_EQ(r.canonicalText, korv::CanonicalRuleText(config.rules[0]));
}

// B is off and stands below A: it is previewed as if it were on, and the
// files A takes are shadowed, not B's.
TEST_F(PreviewTest, EarlierRuleShadowsTheOffRule) {
    // Both rules match angebot.pdf, and the first one wins. brief.pdf has no letter a, so rule-a
    // takes it without shadowing anything.
    config.rules = {Rule(L"rule-a", Leaf(L"extension", L"pdf")),
                    Rule(L"rule-b", Leaf(L"nameContains", L"a"), 1, false)};
    const PreviewResult r = korv::PreviewRule(config, config.rules[1], files, now);
    // All eight files count as examined, also the ones that no rule takes.
    EXPECT_EQ(r.examined, static_cast<int64_t>(files.size()));
    EXPECT_EQ(Names(r.matches), (std::vector<std::wstring>{L"angebot.pdf@rule-a:0", L"brief.pdf@rule-a:0",
                                                           L"archiv.zip@rule-b:0", L"daten.csv@rule-b:0"}));
    ASSERT_EQ(r.shadowed.size(), 1u);
    EXPECT_EQ(r.shadowed[0].file.name, L"angebot.pdf");
    // A shadowed entry points to the rule that took the file, not to the previewed one.
    EXPECT_EQ(r.shadowed[0].ruleIndex, 0);
    EXPECT_EQ(r.matches[2].ruleIndex, 1);
    EXPECT_FALSE(config.rules[1].active);  // nothing of the configuration changes
}

TEST_F(PreviewTest, NewRuleComesAfterEveryConfiguredRule) {
    config.rules = {Rule(L"rule-1", Leaf(L"extension", L"pdf")), Rule(L"rule-2", Leaf(L"extension", L"zip"))};
    // Matches archiv.zip as well, which rule-2 already takes. That leaves notiz.txt as its only
    // match and archiv.zip as its one shadowed file.
    RuleCfg fresh = Rule(L"rule-3", Group(RuleCond::kOr, {Leaf(L"extension", L"zip"), Leaf(L"extension", L"txt")}), 1);
    fresh.active = false;
    const PreviewResult r = korv::PreviewRule(config, fresh, files, now);
    EXPECT_EQ(Names(r.matches), (std::vector<std::wstring>{L"angebot.pdf@rule-1:0", L"brief.pdf@rule-1:0",
                                                           L"notiz.txt@rule-3:0", L"archiv.zip@rule-2:0"}));
    ASSERT_EQ(r.shadowed.size(), 1u);
    EXPECT_EQ(r.shadowed[0].file.name, L"archiv.zip");
    EXPECT_EQ(r.shadowed[0].ruleIndex, 1);
    // The rule is not in the configuration yet, so its index is the one it would get when
    // appended: 2 after two stored rules.
    EXPECT_EQ(r.matches[2].ruleIndex, 2);

    // An empty rule id collects no shadowed files.
    RuleCfg on = fresh;
    on.active = true;
    // This list leaves rule-2 out, so archiv.zip now goes to the new rule: two pdf files, one txt
    // and one zip make four matches.
    const PreviewResult plain = korv::PreviewInRuleOrder(config, {config.rules[0], on}, files, now, L"");
    EXPECT_TRUE(plain.shadowed.empty());
    EXPECT_EQ(plain.matches.size(), 4u);
}

TEST_F(PreviewTest, MoveRulesAndIncompleteRules) {
    // The folder does not exist, and the preview reports the move all the same.
    RuleCfg move = MoveRule(L"rule-1", Leaf(L"extension", L"zip"), dir / L"fehlt\\noch");
    RuleCfg noFolder = MoveRule(L"rule-2", Leaf(L"extension", L"txt"), L"");
    RuleCfg noArea = Rule(L"rule-3", Leaf(L"extension", L"pdf"));
    // An assign rule without an area is as incomplete as a move rule without a folder.
    noArea.targetArea.clear();
    // Even a file that lies in an area: a move rule reports the move.
    config.areas[1].tabs[0].items = {F(L"archiv.zip").path};
    config.rules = {move, noFolder, noArea};
    // The status is 3 and not 1, although the file is already placed in area-2.
    EXPECT_EQ(Names(korv::PreviewRule(config, move, files, now).matches),
              std::vector<std::wstring>{L"archiv.zip@rule-1:3"});
    // The incomplete rules take nothing; the move rule still takes its file.
    EXPECT_EQ(Names(korv::PreviewRule(config, noFolder, files, now).matches),
              std::vector<std::wstring>{L"archiv.zip@rule-1:3"});
    EXPECT_EQ(Names(korv::PreviewRule(config, noArea, files, now).matches),
              std::vector<std::wstring>{L"archiv.zip@rule-1:3"});
    // An empty folder is answered as incomplete. A target that is filled in but cannot be used
    // gets kActivateBadTarget, as the next test shows.
    EXPECT_EQ(config.ActivateRuleFromPreview(L"rule-2", korv::PreviewRule(config, noFolder, files, now)),
              korv::kActivateIncomplete);
}

TEST_F(PreviewTest, PortalTargetAndOtherRulesWithBadTargets) {
    // The value is a list separated by commas, and a file with either extension matches. The
    // target is the portal tab.
    RuleCfg toPortal = Rule(L"rule-1", Leaf(L"extension", L"pdf, txt"), 2, false);
    // A configured rule with a bad target takes no files from the previewed one.
    RuleCfg gone = Rule(L"rule-0", Leaf(L"extension", L"txt"));
    // This rule stands first and matches notiz.txt, but its area does not exist, so the file is
    // left for rule-1.
    gone.targetArea = L"area-9";
    config.rules = {gone, toPortal};
    // Unlike other rules with a bad target, the previewed rule is kept in the run. Its matches
    // appear with status 2, so the user sees what it would take and why it cannot.
    const PreviewResult r = korv::PreviewRule(config, toPortal, files, now);
    EXPECT_EQ(Names(r.matches),
              (std::vector<std::wstring>{L"angebot.pdf@rule-1:2", L"brief.pdf@rule-1:2", L"notiz.txt@rule-1:2"}));
    EXPECT_TRUE(r.shadowed.empty());
    EXPECT_EQ(config.ActivateRuleFromPreview(L"rule-1", r), korv::kActivateBadTarget);
    EXPECT_FALSE(config.FindRule(L"rule-1")->active);
}

TEST_F(PreviewTest, PlacedFilesInAnyAreaOrConfiguration) {
    config.rules = {Rule(L"rule-1", Leaf(L"extension", L"pdf, txt, csv"))};
    // Stored in capitals in another area, and still recognised as placed: the comparison ignores
    // case and covers more than the target area.
    config.areas[1].tabs[0].items = {ToUpperPath(F(L"angebot.pdf").path)};
    // A portal tab's list does not count as placed.
    config.areas[0].tabs[2].items = {F(L"daten.csv").path};
    korv::Profile other;
    other.id = L"profile-2";
    other.name = L"Zwei";
    korv::AreaCfg away = config.areas[1];
    away.id = L"area-7";
    // Replaces the item copied from area-2, so this profile holds only notiz.txt and its status
    // can come from nowhere else.
    away.tabs[0].items = {F(L"notiz.txt").path};
    other.areas = {away};
    // Files placed in another profile count as well, which gives notiz.txt status 1 although the
    // current areas do not hold it.
    config.profiles.push_back(other);
    const PreviewResult r = korv::PreviewRule(config, config.rules[0], files, now);
    EXPECT_EQ(Names(r.matches), (std::vector<std::wstring>{L"angebot.pdf@rule-1:1", L"brief.pdf@rule-1:0",
                                                           L"notiz.txt@rule-1:1", L"daten.csv@rule-1:0"}));
}

TEST_F(PreviewTest, RemoveRuleOverItsTab) {
    // A reference into the configuration, so the checks further down see what applying the matches
    // did to the tab.
    korv::AreaTab& tab = config.areas[0].tabs[1];
    for (const wchar_t* name : {L"angebot.pdf", L"notiz.txt", L"brief.pdf"})
        tab.items.push_back(F(name).path);
    // Matches the rule by its name, but cannot be listed because it is missing. It therefore never
    // becomes a match and stays in the tab to the end.
    tab.items.push_back(dir / L"weg.pdf");  // no longer on disk
    tab.SetDisplayName(F(L"brief.pdf").path, L"Der Brief");
    RuleCfg remove = Rule(L"rule-1", Leaf(L"extension", L"pdf"), 1, false);
    remove.action = RuleCfg::kRemove;
    // An assign rule on the same files does not matter to a remove rule.
    config.rules = {Rule(L"rule-0", Leaf(L"extension", L"pdf")), remove};
    const std::vector<FileInfo> items = korv::ListTargetTabFiles(config, remove, korv::StatFileInfo);
    // Three of the four items exist. notiz.txt is listed too, since the condition is only applied
    // by the preview.
    ASSERT_EQ(items.size(), 3u);
    const PreviewResult r = korv::PreviewRule(config, remove, items, now);
    EXPECT_EQ(r.examined, 3);
    EXPECT_EQ(Names(r.matches), (std::vector<std::wstring>{L"angebot.pdf@rule-1:4", L"brief.pdf@rule-1:4"}));
    EXPECT_TRUE(r.shadowed.empty());

    // Positions count within the matches, not within the tab: 1 is brief.pdf, the second match but
    // the third item.
    const std::vector<size_t> chosen = {1};
    const korv::PreviewApplyCounts counts = config.ApplyPreviewMatches(r.matches, &chosen);
    EXPECT_EQ(counts.removed, 1);
    EXPECT_EQ(counts.failed, 0);
    // There is one outcome for each match, in the same order, also for those that were not chosen.
    EXPECT_EQ(counts.outcomes, (std::vector<int>{korv::kApplyNotChosen, korv::kApplyRemoved}));
    EXPECT_EQ(tab.items, (std::vector<std::wstring>{F(L"angebot.pdf").path, F(L"notiz.txt").path, dir / L"weg.pdf"}));
    EXPECT_TRUE(tab.names.empty());  // the display name goes with its item
    // Removing it again fails: the item is gone.
    const korv::PreviewApplyCounts again = config.ApplyPreviewMatches(r.matches, &chosen);
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(again.failed, 1);
    EXPECT_EQ(again.outcomes[1], korv::kApplyFailed);

    // Once the tab is a portal every match reports the missing target.
    RuleCfg onPortal = remove;
    // Only this copy points to the portal. The preview works with the rule it is handed and not
    // with the stored one of the same id.
    onPortal.targetTab = 2;
    const PreviewResult bad = korv::PreviewRule(config, onPortal, items, now);
    EXPECT_EQ(Names(bad.matches), (std::vector<std::wstring>{L"angebot.pdf@rule-1:2", L"brief.pdf@rule-1:2"}));
    // Without a list of positions all matches are applied. Both fail because of their target, and
    // the tab keeps its three items.
    const korv::PreviewApplyCounts refused = config.ApplyPreviewMatches(bad.matches);
    EXPECT_EQ(refused.failed, 2);
    EXPECT_EQ(tab.items.size(), 3u);
}

TEST_F(PreviewTest, ActivationAnswers) {
    RuleCfg rule = Rule(L"rule-1", Leaf(L"extension", L"pdf"), 0, false);
    rule.mode = RuleCfg::kSuggest;
    RuleCfg badRegex = Rule(L"rule-2", Leaf(L"nameRegex", L"(unclosed"), 0, false);
    config.rules = {rule, badRegex};
    // This one preview is used for most of the calls below; each answer depends on how the stored
    // rule compares with it at that moment.
    const PreviewResult r = korv::PreviewRule(config, rule, files, now);

    // Switching the rule on and off elsewhere does not make the preview stale.
    config.FindRule(L"rule-1")->active = true;
    config.FindRule(L"rule-1")->active = false;
    EXPECT_EQ(config.ActivateRuleFromPreview(L"rule-9", r), korv::kActivateNoRule);
    EXPECT_EQ(config.ActivateRuleFromPreview(L"rule-2", r), korv::kActivateChanged);  // another rule's preview
    // Succeeds because apart from its switch the rule is still what was previewed.
    EXPECT_EQ(config.ActivateRuleFromPreview(L"rule-1", r), korv::kActivated);
    EXPECT_TRUE(config.FindRule(L"rule-1")->active);
    // Activation only turns the switch. A rule that suggests goes on suggesting.
    EXPECT_EQ(config.FindRule(L"rule-1")->mode, RuleCfg::kSuggest);

    const PreviewResult regex = korv::PreviewRule(config, badRegex, files, now);
    // A pattern that does not compile is reported with its rule and text, while the other rules
    // still match their files.
    ASSERT_EQ(regex.regexErrors.size(), 1u);
    EXPECT_EQ(regex.regexErrors[0].ruleId, L"rule-2");
    EXPECT_EQ(regex.regexErrors[0].pattern, L"(unclosed");
    EXPECT_TRUE(regex.matches.size() == 2u);  // the pdf files, rule-1 being on now
    // This time the preview belongs to the rule and is current, so the refusal is due to the
    // pattern itself.
    EXPECT_EQ(config.ActivateRuleFromPreview(L"rule-2", regex), korv::kActivateIncomplete);

    // Renamed after the preview: refused, and left off.
    config.FindRule(L"rule-1")->active = false;
    // The name is part of the canonical text, so even a rename makes the earlier preview stale.
    config.FindRule(L"rule-1")->name = L"Anders";
    EXPECT_EQ(config.ActivateRuleFromPreview(L"rule-1", r), korv::kActivateChanged);
    EXPECT_FALSE(config.FindRule(L"rule-1")->active);

    // Deleted after the preview.
    ASSERT_TRUE(config.RemoveRule(L"rule-1"));
    // The missing rule is noticed before any comparison with the preview, hence no rule and not
    // changed.
    EXPECT_EQ(config.ActivateRuleFromPreview(L"rule-1", r), korv::kActivateNoRule);
}

TEST_F(PreviewTest, ApplyingTwiceFindsThemPlaced) {
    RuleCfg move = MoveRule(L"rule-2", Leaf(L"extension", L"zip"), dir / L"ziel");
    // area-1 has tabs 0 to 2, so 5 is a target that does not exist.
    RuleCfg gone = Rule(L"rule-3", Leaf(L"extension", L"jpg"), 5);
    RuleCfg assign = Rule(L"rule-1", Leaf(L"extension", L"pdf, txt"), 1);
    config.rules = {move, gone, assign};
    config.areas[1].tabs[0].items = {F(L"notiz.txt").path};
    // The rules are used as given here, so rule-3 takes its file despite the bad tab and shows
    // status 2. PreviewRule would leave such a rule out unless it was the previewed one.
    const PreviewResult r = korv::PreviewInRuleOrder(config, config.rules, files, now, L"rule-1");
    ASSERT_EQ(Names(r.matches),
              (std::vector<std::wstring>{L"angebot.pdf@rule-1:0", L"brief.pdf@rule-1:0", L"notiz.txt@rule-1:1",
                                         L"archiv.zip@rule-2:3", L"foto.jpg@rule-3:2"}));
    // The five matches cover the four results of applying assign and move rules: two are assigned,
    // one is already placed, the move is skipped and the bad tab fails.
    const korv::PreviewApplyCounts first = config.ApplyPreviewMatches(r.matches);
    EXPECT_EQ(first.assigned, 2);
    EXPECT_EQ(first.placed, 1);
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(first.skipped, 1);
    EXPECT_EQ(first.removed, 0);
    EXPECT_EQ(first.outcomes, (std::vector<int>{korv::kApplyAssigned, korv::kApplyAssigned, korv::kApplyPlaced,
                                                korv::kApplySkipped, korv::kApplyFailed}));
    EXPECT_EQ(config.areas[0].tabs[1].items, (std::vector<std::wstring>{F(L"angebot.pdf").path, F(L"brief.pdf").path}));
    EXPECT_TRUE(korv::PathExists(F(L"archiv.zip").path));  // move matches are only shown

    // Position 0 appears twice and 99 lies past the end of the five matches.
    const std::vector<size_t> positions = {1, 0, 0, 99};
    const korv::PreviewApplyCounts second = config.ApplyPreviewMatches(r.matches, &positions);
    EXPECT_EQ(second.assigned, 0);
    // The repeated position is counted again, so 1, 0 and 0 make three, while 99 adds nothing. The
    // matches still say 0 from the preview; the files are found placed because applying checks the
    // current state again.
    EXPECT_EQ(second.placed, 3);
    EXPECT_EQ(second.outcomes, (std::vector<int>{korv::kApplyPlaced, korv::kApplyPlaced, korv::kApplyNotChosen,
                                                 korv::kApplyNotChosen, korv::kApplyNotChosen}));
    // Applying the same preview twice does not add an item twice.
    EXPECT_EQ(config.areas[0].tabs[1].items.size(), 2u);
}

// The preview and the engine's real intake name the same rule for every file
// of a mixed folder.
TEST_F(PreviewTest, PreviewAndEngineAgreeOnEveryFile) {
    // These are written to the folder but not added to files, because this test scans the folder
    // itself.
    for (const wchar_t* name : {L"Rechnung 2024.pdf", L"rechnung.docx", L"IMG_2041.JPG", L"setup.exe", L"x.tar.gz",
                                L"Entwurf.md", L"alt.log", L"~$offen.docx"})
        Make(name);
    RuleCfg move = MoveRule(L"rule-5", Leaf(L"category", L"programs"), dir / L"ziel");
    // The mode must not affect which rule takes a file: preview and engine are expected to agree
    // on a suggesting rule too.
    move.mode = RuleCfg::kSuggest;
    // The list is not in the order of the ids: rule-5 stands at index 3 and rule-4 at 4. The
    // comparison below would therefore notice if ids were taken for positions. rule-3 is off but
    // still fills index 2.
    config.rules = {
        Rule(L"rule-1", Group(RuleCond::kAnd, {Leaf(L"category", L"pdf"), Leaf(L"nameContains", L"rechnung")})),
        Rule(L"rule-2", Leaf(L"nameRegex", L"^img_\\d+"), 1),
        Rule(L"rule-3", Group(RuleCond::kNot, {Leaf(L"category", L"documents, images")}), 0, false),
        move,
        Rule(L"rule-4", Group(RuleCond::kOr, {Leaf(L"screenshot"), Leaf(L"nameGlob", L"*.md")}), 1),
        Rule(L"rule-6", Leaf(L"sourceFolder", dir.Path() + L"\\"), 0),
    };
    // Index 5 is rule-6, the rule that matches by folder and so takes what the others leave.
    config.rules[5].targetArea = L"area-2";
    std::vector<FileInfo> listed;
    ASSERT_TRUE(korv::ScanFolderFiles(dir.Path(), false, nullptr, listed, 5000));
    // The folder holds 16 files, the eight from SetUp and the eight added here. The lower bound
    // does not insist that the scan lists every one.
    ASSERT_GE(listed.size(), 14u);

    const PreviewResult preview = korv::PreviewRule(config, config.rules[5], listed, now);
    const korv::RuleSet set = korv::CompileRuleSet(config, korv::CollectActiveRules(config), now);
    // Collected before the engine runs, so MatchFile judges the files by the same state as the
    // preview did.
    const std::set<std::wstring> placed = config.PlacedItemPaths();
    korv::RuleExecutor engine;
    // The engine works on a copy, so whatever it assigns there cannot affect the configuration
    // that MatchFile reads in the loop.
    Config engineConfig = config;
    const std::vector<korv::RuleOutcome> outcomes = engine.ProcessFiles(engineConfig, listed, now);
    // Outcomes are read by the index of the file below, so their number must match; the fatal
    // check stops the test before a read past the end.
    ASSERT_EQ(outcomes.size(), listed.size());
    std::map<std::wstring, std::wstring> previewed;
    for (const RuleMatch& m : preview.matches)
        previewed[m.file.path] = m.rule.id;
    for (size_t i = 0; i < listed.size(); ++i) {
        const RuleMatch m = korv::MatchFile(set, config, placed, listed[i], now);
        // The single-file match and the plain search through the compiled rules must agree on the
        // index, with -1 standing for no rule on both sides.
        EXPECT_EQ(m.found ? m.ruleIndex : -1, set.FirstMatch(listed[i], now)) << Narrow(listed[i].name);
        const std::wstring byEngine = outcomes[i].ruleId;
        const auto it = previewed.find(listed[i].path);
        // A file missing from the preview is compared as an empty id, so it must have no rule in
        // the engine either.
        EXPECT_EQ(it == previewed.end() ? std::wstring() : it->second, byEngine) << Narrow(listed[i].name);
    }
    // Every file is taken: the catch-all rule stands last.
    EXPECT_EQ(preview.matches.size(), listed.size());
}

}  // namespace
