/*
 * Runs rules over made-up paths and configs in memory; moves go to a fake and time is passed in as
 * a number. ProcessFile and ProcessFiles turn a file into an outcome: an automatic rule acts at
 * once, and what succeeds enters recent, from which TakeBatchNotice and UndoActions work. A
 * suggesting rule leaves a proposal that waits for AcceptProposal, AcceptAllOfRule or
 * RejectProposal. Paths that were declined or undone are skipped by later calls.
 */
#include "RulesTestSupport.h"
#include "support/RuleBuilders.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "core/config/Config.h"
#include "rules/RuleExecutor.h"
#include "rules/RuleLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

using korv::Config;
using korv::FileInfo;
using korv::MoveReply;
using korv::RuleCfg;
using korv::RuleExecutor;
using korv::RuleOutcome;
using rulestest::LanguageScope;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

constexpr int64_t kT0 = 1'700'000'000;

// The last argument of ExtensionRule is the folder for a move and the area id for other actions,
// so moveTo is ignored unless action is kMove.
RuleCfg Rule(const std::wstring& id, const std::wstring& ext, int mode, int action = RuleCfg::kAssign,
             const std::wstring& moveTo = L"") {
    return korvtest::ExtensionRule(id, ext, mode, action, action == RuleCfg::kMove ? moveTo : L"area-1");
}

Config Fixture(std::vector<RuleCfg> rules) {
    Config c = korvtest::OfficeConfig();
    c.rules = std::move(rules);
    c.EnsureDefaultProfile();
    return c;
}

FileInfo File(const std::wstring& path) { return korv::MakeFileInfo(path, 10, kT0, kT0, false); }

// The tab in which the assignments of these tests land. The reference points into c and there is
// no check for an empty list, so it must not be used once the areas are cleared.
const std::vector<std::wstring>& Items(const Config& c) { return c.areas[0].tabs[0].items; }

// A mover and an undo that answer from tables and record what they were asked.
struct FakeMover {
    std::map<std::wstring, int> status;  // by file path; moved when absent
    std::map<int64_t, std::wstring> restores;
    std::vector<std::wstring> asked;
    // Counts up with each request, also a busy or failed one: the first gets 100, the second 101.
    // Tests use these numbers as keys of restores.
    int64_t nextJournal = 100;

    // Both callbacks hold this, so the fake must stay alive and in place while the executor may
    // call them.
    void Install(RuleExecutor& ex) {
        ex.SetCallbacks(
            [this](const FileInfo& file, const RuleCfg& rule) {
                asked.push_back(file.path);
                MoveReply r;
                auto it = status.find(file.path);
                r.status = it == status.end() ? MoveReply::kMoved : it->second;
                r.journalId = nextJournal++;
                // Only a finished move has a new path to report: D:\Ziel and a.pdf give
                // D:\Ziel\a.pdf.
                if (r.status == MoveReply::kMoved) r.text = rule.moveTo + L"\\" + file.name;
                return r;
            },
            [this](int64_t journal) {
                auto it = restores.find(journal);
                // The empty text tells the executor that the undo was refused.
                return it == restores.end() ? std::wstring() : it->second;
            });
    }
};

// Gives each test a fresh executor, log and fake, so ids start at 1 and journal numbers at 100.
// Members are destroyed in reverse order: dir stands before log so that the log goes before its
// folder does.
struct LoggedExecutor : ::testing::Test {
    korvtest::TempDir dir;
    korv::RuleLog log;
    RuleExecutor ex;
    FakeMover mover;

    void SetUp() override {
        ASSERT_TRUE(log.Open(dir / L"rulelog.jsonl", {}, kT0));
        ex.log = &log;
        mover.Install(ex);
    }
    std::vector<korv::RuleLogEntry> Entries() const { return log.Query({}); }
};

TEST_F(LoggedExecutor, FileWithAPendingProposalInAnyCaseIsSkipped) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kSuggest)});
    const RuleOutcome first = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0);
    EXPECT_EQ(first.code, RuleOutcome::kProposed);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(ex.ProcessFile(c, File(L"c:\\in\\A.PDF"), kT0).code, RuleOutcome::kSkipped);
    EXPECT_EQ(ex.proposals.size(), 1u);
    EXPECT_TRUE(Entries().empty());  // proposals are not logged
}

// Declining remembers the path alone, without its rule and in any case, so even an automatic rule
// that comes later leaves the file. The second rejection fails because the proposal is gone.
TEST_F(LoggedExecutor, DeclinedPathIsSkippedForTheRunAlsoUnderAnotherRule) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kSuggest)});
    const int id = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
    ASSERT_TRUE(ex.RejectProposal(id, kT0 + 1));
    EXPECT_FALSE(ex.RejectProposal(id, kT0 + 1));
    c.rules = {Rule(L"rule-2", L"pdf", RuleCfg::kAuto)};
    EXPECT_EQ(ex.ProcessFile(c, File(L"C:\\IN\\a.pdf"), kT0 + 2).code, RuleOutcome::kSkipped);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].action, korv::kLogIgnore);
    // via is 1 where the user answered a proposal.
    EXPECT_EQ(Entries()[0].via, 1);
}

TEST_F(LoggedExecutor, The501stProposalPushesOutTheOldest) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kSuggest)});
    std::vector<FileInfo> files;
    for (int i = 0; i < 501; ++i)
        files.push_back(File(L"C:\\In\\f" + std::to_wstring(i) + L".pdf"));
    ex.ProcessFiles(c, files, kT0);
    ASSERT_EQ(ex.proposals.size(), 500u);
    EXPECT_EQ(ex.proposals.front().id, 2);
    EXPECT_EQ(ex.proposals.back().id, 501);
    // f0 lost its proposal to the limit of 500, not to a refusal, so it is proposed anew. Ids go
    // on counting and are not reused.
    EXPECT_EQ(ex.ProcessFile(c, File(L"C:\\In\\f0.pdf"), kT0).id, 502);
}

// The files of a batch run in order on the same config, so the second one already finds the item
// of the first. The spelling stored first stays, and the outcome still names the rule that
// matched.
TEST_F(LoggedExecutor, SameFileTwiceInABatchIsAssignedOnce) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kAuto)});
    const auto out = ex.ProcessFiles(c, {File(L"C:\\In\\a.pdf"), File(L"C:\\in\\A.pdf")}, kT0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].code, RuleOutcome::kAssigned);
    EXPECT_EQ(out[1].code, RuleOutcome::kAlreadyPlaced);
    EXPECT_EQ(out[1].ruleId, L"rule-1");
    EXPECT_EQ(Items(c), std::vector<std::wstring>{L"C:\\In\\a.pdf"});
    EXPECT_TRUE(ex.ProcessFiles(c, {}, kT0).empty());
}

TEST_F(LoggedExecutor, MoveOutcomesAndWhatTheyLog) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, L"D:\\Ziel")});
    mover.status[L"C:\\In\\busy.pdf"] = MoveReply::kBusy;
    mover.status[L"C:\\In\\bad.pdf"] = MoveReply::kFailed;
    const auto out =
        ex.ProcessFiles(c, {File(L"C:\\In\\a.pdf"), File(L"C:\\In\\busy.pdf"), File(L"C:\\In\\bad.pdf")}, kT0);
    EXPECT_EQ(out[0].code, RuleOutcome::kMoved);
    EXPECT_EQ(out[1].code, RuleOutcome::kBusy);
    EXPECT_EQ(out[1].ruleId, L"rule-1");
    EXPECT_EQ(out[2].code, RuleOutcome::kMoveFailed);
    const auto entries = Entries();
    // Three files but two entries: a busy file is not logged, as nothing is settled yet.
    ASSERT_EQ(entries.size(), 2u);
    // A set, so that the check does not depend on the order in which the log returns its entries.
    std::set<int> states{entries[0].state, entries[1].state};
    EXPECT_EQ(states, (std::set<int>{korv::kLogDone, korv::kLogFailed}));
    for (const auto& e : entries)
        EXPECT_EQ(e.target, L"D:\\Ziel");
    // Only the finished move can be undone. It keeps the new path of the file, while the log entry
    // above names the folder of the rule.
    ASSERT_EQ(ex.recent.size(), 1u);
    EXPECT_EQ(ex.recent[0].path, L"D:\\Ziel\\a.pdf");
    EXPECT_EQ(ex.recent[0].journalId, 100);

    // Without callbacks a move rule ends as kNoMover and leaves the log as it was.
    RuleExecutor bare;
    bare.log = &log;
    EXPECT_EQ(bare.ProcessFile(c, File(L"C:\\In\\b.pdf"), kT0).code, RuleOutcome::kNoMover);
    EXPECT_EQ(Entries().size(), 2u);
}

// Each call hands out one group, made of actions of the same kind and target even when different
// rules caused them. Actions wait two seconds each before they count.
TEST_F(LoggedExecutor, NoticeGroupsByTargetAndWaitsTwoSeconds) {
    LanguageScope german(L"de");
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, L"D:\\Ziel"),
                        Rule(L"rule-2", L"doc", RuleCfg::kAuto, RuleCfg::kMove, L"D:\\Ziel"),
                        Rule(L"rule-3", L"txt", RuleCfg::kAuto)});
    ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0);
    ex.ProcessFile(c, File(L"C:\\In\\b.txt"), kT0);
    ex.ProcessFile(c, File(L"C:\\In\\c.doc"), kT0 + 1);
    EXPECT_FALSE(ex.TakeBatchNotice(c, kT0 + 1).present);

    const auto moves = ex.TakeBatchNotice(c, kT0 + 3);  // both moves are 2 s old
    ASSERT_TRUE(moves.present);
    EXPECT_EQ(moves.text, L"2 Dateien nach D:\\Ziel verschoben");
    // Id 2 is the assignment of b.txt, which goes to another target and comes with the next call.
    // The notice expires ten seconds after it was taken.
    EXPECT_EQ(moves.ids, (std::vector<int>{1, 3}));
    EXPECT_EQ(moves.expires, kT0 + 13);
    const auto assigned = ex.TakeBatchNotice(c, kT0 + 3);
    EXPECT_EQ(assigned.text, L"1 Datei nach Büro › Dokumente zugeordnet") << Narrow(assigned.text);
    EXPECT_FALSE(ex.TakeBatchNotice(c, kT0 + 3).present);

    ex.ProcessFile(c, File(L"C:\\In\\d.pdf"), kT0 + 10);
    ex.ProcessFile(c, File(L"C:\\In\\e.pdf"), kT0 + 11);
    // At kT0 + 12 d.pdf is 2 s old but e.pdf only 1 s, so the group is split and e.pdf follows a
    // second later.
    EXPECT_EQ(ex.TakeBatchNotice(c, kT0 + 12).text, L"1 Datei nach D:\\Ziel verschoben");
    EXPECT_EQ(ex.TakeBatchNotice(c, kT0 + 13).ids, std::vector<int>{5});
}

TEST_F(LoggedExecutor, NoticeOfAnAssignmentToADeletedAreaNamesTheId) {
    LanguageScope german(L"de");
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kAuto)});
    ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0);
    // The name is looked up when the notice is taken, not when the file is assigned; with the area
    // gone only its id is left.
    c.areas.clear();
    EXPECT_EQ(ex.TakeBatchNotice(c, kT0 + 2).text, L"1 Datei nach area-1 zugeordnet");
}

TEST_F(LoggedExecutor, UndoOfAnAssignmentNeedsTheItemInItsTab) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kAuto)});
    const int id = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
    c.areas[0].tabs[0].SetDisplayName(L"C:\\In\\a.pdf", L"Rechnung");
    // A copy, because Items returns a reference to the very list that the next line empties.
    std::vector<std::wstring> held = Items(c);
    c.areas[0].tabs[0].items.clear();
    EXPECT_EQ(ex.UndoActions(c, {id}), 0);
    EXPECT_FALSE(ex.recent[0].undone);

    c.areas[0].tabs[0].items = held;
    // The second id finds the action undone already and 77 is unknown, so one undo counts. It
    // takes the display name away with the item.
    EXPECT_EQ(ex.UndoActions(c, {id, id, 77}), 1);
    EXPECT_TRUE(Items(c).empty());
    EXPECT_TRUE(c.areas[0].tabs[0].names.empty());
    EXPECT_EQ(Entries().back().state, korv::kLogUndone);
    EXPECT_EQ(ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0 + 5).code, RuleOutcome::kSkipped);
}

// The file lies at its old place again (or at a free name beside it); without
// the ignore entry the intake would hand it over and the rule move it back.
TEST_F(LoggedExecutor, UndoneMoveIsNotMovedAgain) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, L"D:\\Ziel")});
    const int a = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
    const int b = ex.ProcessFile(c, File(L"C:\\In\\b.pdf"), kT0).id;
    // 100 and 101 are the journal numbers of the two moves above. What must be ignored afterwards
    // is the path that the undo returns, b (2).pdf, not the one the file had before.
    mover.restores[100] = L"C:\\In\\a.pdf";
    mover.restores[101] = L"C:\\In\\b (2).pdf";  // the old name was taken
    EXPECT_EQ(ex.UndoActions(c, {a, b}), 2);
    mover.asked.clear();
    const auto out = ex.ProcessFiles(c, {File(L"C:\\IN\\A.pdf"), File(L"C:\\In\\b (2).pdf")}, kT0 + 5);
    EXPECT_EQ(out[0].code, RuleOutcome::kSkipped);
    EXPECT_EQ(out[1].code, RuleOutcome::kSkipped);
    EXPECT_TRUE(mover.asked.empty());
}

// A refused undo changes neither the action nor its log entry. Had it set undone, the second try
// would find nothing left to do.
TEST_F(LoggedExecutor, RefusedUndoOfAMoveCanBeTriedAgain) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, L"D:\\Ziel")});
    const int id = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
    EXPECT_EQ(ex.UndoActions(c, {id}), 0);
    EXPECT_FALSE(ex.recent[0].undone);
    EXPECT_EQ(Entries().back().state, korv::kLogDone);
    mover.restores[100] = L"C:\\In\\a.pdf";
    EXPECT_EQ(ex.UndoActions(c, {id}), 1);
    EXPECT_EQ(Entries().back().state, korv::kLogUndone);
}

// A proposal outlives a failed try as long as its file is there to try again. Busy leaves no log
// entry, a failure does, even when the proposal is then dropped.
TEST_F(LoggedExecutor, AcceptedProposalStaysUntilItIsDoneOrNothingIsLeftToDo) {
    struct Case {
        const char* name;
        int moveStatus;
        bool fileThere;
        bool accepted;
        bool kept;
        int loggedState;  // -1 nothing logged
    };
    const Case cases[] = {
        {"moved", MoveReply::kMoved, true, true, false, korv::kLogDone},
        {"busy", MoveReply::kBusy, true, false, true, -1},
        {"failed", MoveReply::kFailed, true, false, true, korv::kLogFailed},
        {"failed, file gone", MoveReply::kFailed, false, false, false, korv::kLogFailed},
    };
    for (const Case& k : cases) {
        korv::RuleLog caseLog;
        korvtest::TempDir caseDir;
        ASSERT_TRUE(caseLog.Open(caseDir / L"rulelog.jsonl", {}, kT0));
        RuleExecutor e;
        e.log = &caseLog;
        FakeMover m;
        m.Install(e);
        // Stands in for the look at the disk, where these paths need not exist; it decides whether
        // a failed proposal is kept.
        e.fileExists = [&](const std::wstring&) { return k.fileThere; };
        Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kSuggest, RuleCfg::kMove, L"D:\\Ziel")});
        const int id = e.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
        m.status[L"C:\\In\\a.pdf"] = k.moveStatus;
        EXPECT_EQ(e.AcceptProposal(c, id, kT0 + 1), k.accepted) << k.name;
        EXPECT_EQ(e.FindProposal(id) != nullptr, k.kept) << k.name;
        const auto entries = caseLog.Query({});
        ASSERT_EQ(entries.size(), k.loggedState < 0 ? 0u : 1u) << k.name;
        if (k.loggedState >= 0) {
            EXPECT_EQ(entries[0].state, k.loggedState) << k.name;
            EXPECT_EQ(entries[0].via, 1) << k.name;
        }
        // The user asked for this action, so it gets no entry in recent and with that no batch
        // notice.
        EXPECT_TRUE(e.recent.empty()) << k.name;
    }
}

// A file that is an item already counts as not accepted, yet its proposal goes, since its aim is
// reached. With the area gone the proposal stays only while the file exists.
TEST_F(LoggedExecutor, AcceptedAssignmentThatCannotBeDoneStaysUnlessNothingIsLeftToDo) {
    struct Case {
        const char* name;
        bool placed;  // the file is an item already
        bool areaGone;
        bool fileThere;
        bool accepted;
        bool kept;
    };
    const Case cases[] = {
        {"assigned", false, false, true, true, false},
        {"an item already", true, false, true, false, false},
        {"area gone", false, true, true, false, true},
        {"area and file gone", false, true, false, false, false},
    };
    for (const Case& k : cases) {
        RuleExecutor e;
        e.fileExists = [&](const std::wstring&) { return k.fileThere; };
        Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kSuggest)});
        const int id = e.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
        // Written in other case, so the item must be found without regard to case.
        if (k.placed) c.areas[0].tabs[0].items.push_back(L"C:\\IN\\A.pdf");
        if (k.areaGone) c.areas.clear();
        EXPECT_EQ(e.AcceptProposal(c, id, kT0 + 1), k.accepted) << k.name;
        EXPECT_EQ(e.FindProposal(id) != nullptr, k.kept) << k.name;
    }
}

TEST_F(LoggedExecutor, ProposalOfARuleSwitchedOffIsDropped) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kSuggest)});
    const int id = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
    // Accepting looks at the rule as it is in the config now, not at the copy kept in the
    // proposal. The last call fails because the id is no longer known.
    c.rules[0].active = false;
    EXPECT_FALSE(ex.AcceptProposal(c, id, kT0));
    EXPECT_TRUE(ex.proposals.empty());
    EXPECT_FALSE(ex.AcceptProposal(c, id, kT0));
}

TEST_F(LoggedExecutor, AcceptedAssignmentIsLoggedAndMakesNoRecentAction) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kSuggest)});
    const int id = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
    ASSERT_TRUE(ex.AcceptProposal(c, id, kT0 + 1));
    EXPECT_EQ(Items(c), std::vector<std::wstring>{L"C:\\In\\a.pdf"});
    EXPECT_TRUE(ex.proposals.empty());
    EXPECT_TRUE(ex.recent.empty());
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].via, 1);
}

// The id is that of a proposal, whose rule selects the others. The result counts what was done,
// with -1 for an unknown id; 0 still means that the rule was switched.
TEST_F(LoggedExecutor, AcceptAllOfRuleSwitchesToAutomaticEvenWhenNothingCanBeDone) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kSuggest, RuleCfg::kMove, L"D:\\Ziel"),
                        Rule(L"rule-2", L"txt", RuleCfg::kSuggest, RuleCfg::kMove, L"D:\\Ziel")});
    const int a = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0).id;
    ex.ProcessFile(c, File(L"C:\\In\\b.pdf"), kT0);
    ex.ProcessFile(c, File(L"C:\\In\\c.txt"), kT0);
    mover.status[L"C:\\In\\a.pdf"] = MoveReply::kBusy;
    mover.status[L"C:\\In\\b.pdf"] = MoveReply::kBusy;
    EXPECT_EQ(ex.AcceptAllOfRule(c, a, kT0 + 1), 0);
    EXPECT_EQ(c.rules[0].mode, RuleCfg::kAuto);
    EXPECT_EQ(c.rules[1].mode, RuleCfg::kSuggest);
    EXPECT_EQ(ex.AcceptAllOfRule(c, 999, kT0 + 1), -1);
    mover.status.clear();
    // Both busy proposals were kept, so the same id still works and both files are moved now. The
    // proposal of rule-2 is untouched.
    EXPECT_EQ(ex.AcceptAllOfRule(c, a, kT0 + 2), 2);
    ASSERT_EQ(ex.proposals.size(), 1u);
    EXPECT_EQ(ex.proposals[0].rule.id, L"rule-2");
}

// log is null here, so the action carries logId 0. Undo finds it by its own id in recent and needs
// no log entry.
TEST(RuleExecutor, WithoutALogEverythingStillHappens) {
    Config c = Fixture({Rule(L"rule-1", L"pdf", RuleCfg::kAuto)});
    RuleExecutor ex;
    const RuleOutcome out = ex.ProcessFile(c, File(L"C:\\In\\a.pdf"), kT0);
    EXPECT_EQ(out.code, RuleOutcome::kAssigned);
    EXPECT_EQ(ex.recent[0].logId, 0);
    EXPECT_EQ(ex.UndoActions(c, {out.id}), 1);
    EXPECT_EQ(ex.ProcessFile(c, File(L"C:\\In\\x.txt"), kT0).code, RuleOutcome::kNoMatch);
}

}  // namespace
