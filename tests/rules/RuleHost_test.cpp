/*
 * Runs RuleHost against real files in a temporary folder, while its clock, desktop folders and
 * window message are replaced by the fixture. Files come in through EnqueueFiles or the folder
 * watch and wait for a single posted message; ProcessPending then applies the rules and changes
 * the configuration. Tick does the timed work: repeating a lost message, retrying busy files and
 * sweeping for removals. Init has to come before any of this, and tests that must control every
 * batch stop the watch right after it. Journal and learned patterns are tested by starting a host
 * on a data folder that already holds them.
 */
#include "RulesTestSupport.h"
#include "support/RuleBuilders.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/config/Config.h"
#include "fw/UniqueHandle.h"
#include "rules/RuleHost.h"
#include "rules/SafeMover.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using korv::Config;
using korv::FileInfo;
using korv::MoveReply;
using korv::RuleCfg;
using korv::RuleHost;

namespace {

// The starting time in seconds; tests add their offsets to it.
constexpr int64_t kT0 = 1'700'000'000;
constexpr UINT kNotify = WM_APP + 60;

using korvtest::ExtensionRule;
// A short name for the builder. The arguments are rule id, extension, mode, action and target,
// where the target is an area id for assigning and removing but a folder for moving.
constexpr auto& Rule = ExtensionRule;

// Members are destroyed in reverse order, so the host, declared last, goes before the
// configuration, the variables its seams refer to and the temporary folder. Keep it last when
// adding members.
struct HostTest : ::testing::Test {
    korvtest::TempDir dir;
    std::wstring data;
    std::wstring inbox;
    // Read anew through the seam at each call, so assigning to it is enough to move the host's
    // time.
    int64_t now = kT0;
    // Counts attempts, including those that postWorks turns into failures.
    int posts = 0;
    bool postWorks = true;
    std::vector<std::wstring> desktop;
    Config config;
    // Any window handle will do: the post itself is the seam.
    RuleHost host{reinterpret_cast<HWND>(1), kNotify};

    // The folders are created first, as the log is written to one and the other is watched. Init
    // is left to each test, so that rules and files can be prepared before the host starts.
    void SetUp() override {
        data = dir / L"data";
        inbox = dir / L"in";
        ASSERT_TRUE(CreateDirectoryW(data.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(inbox.c_str(), nullptr));
        korv::Log::Init(data + L"\\app.log", korv::Log::kInfo, 1 << 20);
        host.seams.now = [this] { return now; };
        host.seams.desktopFolders = [this] { return desktop; };
        host.seams.post = [this](HWND, UINT message) {
            EXPECT_EQ(message, kNotify);
            ++posts;
            return postWorks;
        };
        config = korvtest::OfficeConfig();
        // Only the temporary inbox is watched, so nothing on the desktop of the machine can get
        // into a test.
        config.ruleInput.desktop = false;
        config.ruleInput.folders = {inbox};
        config.EnsureDefaultProfile();
    }
    // Runs before the members are destroyed, so logging is off by the time the host goes and the
    // folder with the log file is removed.
    void TearDown() override { korv::Log::SetLevel(korv::Log::kOff); }

    // Counts occurrences of the text over the whole log so far, not since the last call. A test
    // that expects one more line has to take the count before.
    int LogLines(const std::wstring& needle) {
        std::wstring text;
        korv::ReadUtf8File(data + L"\\app.log", text);
        int n = 0;
        for (size_t at = text.find(needle); at != std::wstring::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }
    std::wstring MakeFile(const std::wstring& name) {
        const std::wstring path = inbox + L"\\" + name;
        EXPECT_TRUE(korv::WriteFileAtomic(path, L"x"));
        return path;
    }
    // Reads the real file, so it has to exist already. A failure marks the test as failed but
    // still returns the empty record.
    FileInfo Info(const std::wstring& path) {
        FileInfo f;
        EXPECT_TRUE(korv::StatFileInfo(path, f));
        return f;
    }
};

// While a message is on its way, further batches join the waiting files without a second one.
// Processing takes all of them and makes the next batch post again.
TEST_F(HostTest, SeveralBatchesOneMessageAndALateBatchASecond) {
    config.rules = {Rule(L"rule-1", L"txt", RuleCfg::kAuto, RuleCfg::kAssign, L"area-1")};
    host.Init(data, config);
    host.StopWatching();  // the batches of this test come from the test alone
    const std::wstring a = MakeFile(L"a.txt"), b = MakeFile(L"b.txt"), c = MakeFile(L"c.txt");
    host.EnqueueFiles({Info(b)});
    host.EnqueueFiles({Info(a)});
    EXPECT_EQ(posts, 1);
    const korv::ProcessResult r = host.ProcessPending(config);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.assigned, 2);
    // In order of arrival, b before a, and not sorted by name.
    EXPECT_EQ(config.areas[0].tabs[0].items, (std::vector<std::wstring>{b, a}));
    host.EnqueueFiles({Info(c)});
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(host.ProcessPending(config).assigned, 1);
    // An extra call with nothing waiting is harmless and reports no change, so the caller has no
    // reason to save.
    const korv::ProcessResult none = host.ProcessPending(config);
    EXPECT_FALSE(none.changed);
    EXPECT_EQ(none.assigned + none.moved + none.proposed, 0);
}

// Nothing would ever take the files if the one message was lost.
TEST_F(HostTest, AFailedPostIsRepeatedByTheTickWhileFilesWait) {
    host.Init(data, config);
    postWorks = false;
    host.EnqueueFiles({Info(MakeFile(L"a.txt"))});
    EXPECT_EQ(posts, 1);
    // The attempt was counted but not remembered as posted; otherwise the tick would wait for a
    // message that never comes.
    EXPECT_FALSE(host.posted);
    postWorks = true;
    host.Tick(config);
    EXPECT_EQ(posts, 2);
    host.Tick(config);
    EXPECT_EQ(posts, 2);  // one on its way
    host.ProcessPending(config);
    host.Tick(config);
    EXPECT_EQ(posts, 2);  // nothing pending
}

// Each start of the watch writes a log line, so the number of lines tells whether ApplyConfig
// restarted it or left it running.
TEST_F(HostTest, WatchKeyRestartsOnlyForFoldersOrOnOff) {
    config.rules = {Rule(L"rule-1", L"txt", RuleCfg::kAuto, RuleCfg::kAssign, L"area-1")};
    host.Init(data, config);
    const std::wstring started = L"Regeln: Eingang laeuft fuer 1 Ordner";
    EXPECT_TRUE(host.watching);
    EXPECT_EQ(LogLines(started), 1);

    // The steps build on each other: each one is applied to the state the previous one left, and
    // logLines is the running total, not the increase.
    struct Step {
        const char* what;
        bool active;
        bool desktop;
        std::vector<std::wstring> folders;
        bool watching;
        int logLines;
    };
    // Folders are compared without regard to case, so this spelling must not cause a restart.
    std::wstring upper = inbox;
    for (wchar_t& ch : upper)
        ch = static_cast<wchar_t>(towupper(ch));
    // The count rises when the watch starts again for one folder: 1 after Init, still 1 when the
    // last rule goes off, 2 when it is back. An empty folder list stops the watch just as having
    // no active rule does. The second folder does restart it, but with a line for two folders, so
    // this count stays at 3.
    const Step steps[] = {
        {"same folder in other case", true, false, {upper}, true, 1},
        {"last active rule off", false, false, {inbox}, false, 1},
        {"on again", true, false, {inbox}, true, 2},
        {"nothing watched", true, false, {}, false, 2},
        {"watched again", true, false, {inbox}, true, 3},
        {"a second folder", true, false, {inbox, data}, true, 3},
    };
    for (const Step& s : steps) {
        config.rules[0].active = s.active;
        config.ruleInput.desktop = s.desktop;
        config.ruleInput.folders = s.folders;
        host.ApplyConfig(config);
        EXPECT_EQ(host.watching, s.watching) << s.what;
        EXPECT_EQ(LogLines(started), s.logLines) << s.what;
    }
    EXPECT_EQ(LogLines(L"Regeln: Eingang laeuft fuer 2 Ordner"), 1);
    // Conditions, targets and modes are read as each file comes: no restart.
    config.rules[0].mode = RuleCfg::kSuggest;
    config.rules[0].when.value = L"pdf";
    host.ApplyConfig(config);
    EXPECT_EQ(LogLines(L"Regeln: Eingang laeuft fuer 2 Ordner"), 1);
    host.StopWatching();
    // Stopping clears the key as well, so no old key remains that describes a watch no longer
    // running.
    EXPECT_TRUE(host.watchKey.empty());
}

// Here the file is not enqueued by the test but has to be found by the real folder watch.
TEST_F(HostTest, IntakeHandsOverASettledFile) {
    config.rules = {Rule(L"rule-1", L"txt", RuleCfg::kAuto, RuleCfg::kAssign, L"area-1")};
    host.Init(data, config);
    MakeFile(L"neu.txt");
    // The replaced clock stands still, so this waits in real time until the watch has handed the
    // file over and the host has posted.
    ASSERT_TRUE(rulestest::PollUntil([&] { return posts > 0; }));
    EXPECT_EQ(host.ProcessPending(config).assigned, 1);
}

// A busy file is queued, tried again after five seconds and dropped one hour after the first try.
TEST_F(HostTest, BusyFileIsRetriedAndGivenUpAfterAnHour) {
    config.rules = {Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, dir / L"ziel")};
    host.Init(data, config);
    host.StopWatching();
    int tries = 0;
    // Takes the place of the real mover, so the file counts as busy without being held open, and
    // the tries can be counted.
    host.executor.moveFile = [&](const FileInfo&, const RuleCfg&) {
        ++tries;
        MoveReply r;
        r.status = MoveReply::kBusy;
        return r;
    };
    const std::wstring path = MakeFile(L"offen.pdf");
    host.EnqueueFiles({Info(path)});
    const korv::ProcessResult r = host.ProcessPending(config);
    EXPECT_EQ(r.moved, 0);
    // A busy file is not lost and does not count as moved; it waits in the retry queue.
    ASSERT_EQ(host.retry.items.size(), 1u);
    // One second before the retry is due: the count stays at the one try made by ProcessPending.
    now = kT0 + 4;
    host.Tick(config);
    EXPECT_EQ(tries, 1);
    now = kT0 + 5;
    host.Tick(config);
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(host.TakeGaveUp().empty());
    // The hour runs from the first try at kT0, not from the last one at kT0 + 5.
    now = kT0 + 3600;
    host.Tick(config);
    EXPECT_EQ(host.TakeGaveUp(), std::vector<std::wstring>{path});
    // Taking the list empties it, so a file is reported as given up just once.
    EXPECT_TRUE(host.TakeGaveUp().empty());
    EXPECT_TRUE(host.retry.items.empty());
}

// Two ways out of the queue besides giving up: the file no longer exists, or the move now
// succeeds.
TEST_F(HostTest, RetriedFileThatIsGoneOrFreeLeavesTheQueue) {
    config.rules = {Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, dir / L"ziel")};
    host.Init(data, config);
    host.StopWatching();
    const std::wstring gone = MakeFile(L"weg.pdf"), free = MakeFile(L"frei.pdf");
    // Put into the queue directly, as if a first try at kT0 had found both busy. The real mover is
    // in place, so the second file is really moved.
    host.retry.Add(gone, L"", L"rule-1", kT0);
    host.retry.Add(free, L"", L"rule-1", kT0);
    ASSERT_TRUE(DeleteFileW(gone.c_str()));
    now = kT0 + 5;
    EXPECT_FALSE(host.Tick(config));  // a move changes no configuration
    EXPECT_TRUE(host.retry.items.empty());
    // The test never creates this folder; the move has to do so.
    EXPECT_TRUE(korv::PathExists(dir / L"ziel\\frei.pdf"));
}

// The interval is counted from the last sweep: kT0, kT0 + 600, kT0 + 1200. One second earlier
// nothing happens, even with a matching item waiting.
TEST_F(HostTest, RemovalSweepFirstAtOnceThenEvery600Seconds) {
    host.Init(data, config);
    host.StopWatching();
    const std::wstring one = MakeFile(L"eins.tmpx"), two = MakeFile(L"zwei.tmpx");
    config.areas[0].tabs[0].items = {one};
    EXPECT_FALSE(host.Tick(config));  // the first sweep runs without a removal rule
    // Added after the first sweep, so the item already in the tab stays until the next one is due.
    // Tick returns true when it removed something, as the configuration then has to be saved.
    config.rules = {Rule(L"rule-1", L"tmpx", RuleCfg::kAuto, RuleCfg::kRemove, L"area-1")};
    now = kT0 + 599;
    EXPECT_FALSE(host.Tick(config));
    now = kT0 + 600;
    EXPECT_TRUE(host.Tick(config));
    config.areas[0].tabs[0].items.push_back(two);
    now = kT0 + 1199;
    EXPECT_FALSE(host.Tick(config));
    now = kT0 + 1200;
    EXPECT_TRUE(host.Tick(config));
    // Removals gather over several sweeps until they are taken, here one from each of the two,
    // oldest first.
    const auto removals = host.TakeRemovals();
    ASSERT_EQ(removals.size(), 2u);
    EXPECT_EQ(removals[0].path, one);
    EXPECT_EQ(removals[1].ruleId, L"rule-1");
    EXPECT_TRUE(host.TakeRemovals().empty());
    // One line per sweep that removed something, each for one icon.
    EXPECT_EQ(LogLines(L"Regeln: 1 Symbole durch Entfernen-Regeln entfernt"), 2);
}

// After an undo the file is back in the watched folder and would match the same rule again. The
// host has to remember it, or the rule would undo the undo.
TEST_F(HostTest, UndoneMoveIsBackAndLeftAlone) {
    config.rules = {Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, dir / L"ziel")};
    host.Init(data, config);
    host.StopWatching();
    const std::wstring path = MakeFile(L"brief.pdf");
    host.EnqueueFiles({Info(path)});
    EXPECT_EQ(host.ProcessPending(config).moved, 1);
    ASSERT_TRUE(korv::PathExists(dir / L"ziel\\brief.pdf"));
    ASSERT_EQ(host.executor.UndoActions(config, {host.executor.recent[0].id}), 1);
    EXPECT_TRUE(korv::PathExists(path));
    // What the watch would do when the file reappears.
    host.EnqueueFiles({Info(path)});
    EXPECT_EQ(host.ProcessPending(config).moved, 0);
    EXPECT_TRUE(korv::PathExists(path));
}

// The old name was taken between the check and the move back: the file is back
// beside it under a free name, which is an undo too, and stays left alone.
TEST_F(HostTest, MoveUndoneToAFreeNameBesideTheOldOneIsLeftAloneThere) {
    config.rules = {Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, dir / L"ziel")};
    host.Init(data, config);
    host.StopWatching();
    const std::wstring path = MakeFile(L"brief.pdf");
    host.EnqueueFiles({Info(path)});
    ASSERT_EQ(host.ProcessPending(config).moved, 1);

    // The hook puts another file under the old name once the move back has begun. That is after
    // the check for a free name, so the mover has to deal with it on the way.
    korv::MoverSeam::Hooks hooks;
    hooks.step = [&](korv::MoveStep step, const std::wstring& to) {
        if (step == korv::MoveStep::kBegun && to == path) {
            EXPECT_TRUE(korv::WriteFileAtomic(path, L"neu"));
        }
    };
    // Created after the first move and kept until the end of the test, so the hook is in force for
    // the undo.
    korv::MoverSeam seam(std::move(hooks));
    const std::wstring beside = inbox + L"\\brief (2).pdf";
    // Still counted as one undone action, although the file did not get its old name back.
    ASSERT_EQ(host.executor.UndoActions(config, {host.executor.recent[0].id}), 1);
    EXPECT_TRUE(korv::PathExists(beside));
    EXPECT_FALSE(korv::PathExists(dir / L"ziel\\brief.pdf"));
    EXPECT_EQ(host.log.Query({})[0].state, korv::kLogUndone);

    // It is the new path that must be left alone, as this is the one the watch would report.
    host.EnqueueFiles({Info(beside)});
    EXPECT_EQ(host.ProcessPending(config).moved, 0);
    EXPECT_TRUE(korv::PathExists(beside));
}

// What a start finds of moves that a crash cut short, and what it writes about them.
TEST_F(HostTest, StartSettlesInterruptedMovesAndSaysWhatItFound) {
    // The state on disk decides how a planned move is settled: which of the two paths exists and,
    // if both do, whether the contents differ.
    struct Case {
        const char* name;
        const char* source;   // bytes where the move began, or null
        const char* target;   // bytes at its target, or null
        const wchar_t* line;  // null: no recovery line
        bool warn;
    };
    // With just the target there, the move had happened and is marked as finished. With just the
    // source there, it never did and is taken back. Where both exist with different bytes, neither
    // can be chosen, so the entry is left for the user with a warning.
    const Case cases[] = {
        {"nothing cut short", nullptr, nullptr, nullptr, false},
        {"renamed, not yet marked", nullptr, "a", L"1 abgeschlossen, 0 zurueckgesetzt, 0 zu pruefen", false},
        {"journal line only", "a", nullptr, L"0 abgeschlossen, 1 zurueckgesetzt, 0 zu pruefen", false},
        {"both there and different", "a", "bb", L"0 abgeschlossen, 0 zurueckgesetzt, 1 zu pruefen", true},
    };
    const std::wstring warning =
        L"Regeln: Verschiebungen mit Quelle und Ziel gefunden, bitte pruefen (siehe moves.jsonl)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvtest::TempDir caseData;
        const std::wstring from = caseData / L"a.pdf";
        const std::wstring to = dir / L"a.pdf";
        // The target lies in the fixture's folder, which all cases share, so the file of the case
        // before has to go. For the first case there is nothing to delete.
        DeleteFileW(to.c_str());
        if (c.source) {
            ASSERT_TRUE(korvtest::WriteBytes(from, c.source));
        }
        if (c.target) {
            ASSERT_TRUE(korvtest::WriteBytes(to, c.target));
        }
        if (c.source || c.target) {
            // Lives inside this block, so the journal is closed again before the host opens the
            // same file.
            korv::MoveJournal journal;
            journal.Open(caseData / L"moves.jsonl", 5000);
            korv::MoveJournalEntry planned;
            planned.rule = L"rule-1";
            planned.from = from;
            planned.to = to;
            planned.ts = kT0;
            // Begun but never finished, which is what a crash in the middle of a move leaves
            // behind.
            ASSERT_NE(journal.Begin(planned), 0);
        }
        // All cases write to the same log, so the lines of earlier cases are counted first and the
        // checks look at the increase.
        const int lines = LogLines(L"Regeln: Wiederanlauf: ");
        const int warnings = LogLines(warning);
        RuleHost h(nullptr, kNotify);
        h.seams.desktopFolders = [] { return std::vector<std::wstring>{}; };
        h.Init(caseData.Path(), config);
        EXPECT_EQ(LogLines(L"Regeln: Wiederanlauf: "), lines + (c.line ? 1 : 0));
        if (c.line) {
            EXPECT_EQ(LogLines(std::wstring(L"Regeln: Wiederanlauf: ") + c.line), 1);
        }
        EXPECT_EQ(LogLines(warning), warnings + (c.warn ? 1 : 0));
        // After a start no entry may remain planned, not even the one left for checking; otherwise
        // the next start would settle it again.
        for (const korv::MoveJournalEntry& e : h.journal.Entries())
            EXPECT_NE(e.state, korv::kMovePlanned);
    }
}

// Held open by another program at start, the store is unknown to this run:
// the empty store written at exit would replace the user's patterns.
TEST_F(HostTest, StoreThatCouldNotBeReadAtStartIsNotOverwritten) {
    const std::wstring path = data + L"\\rulelearn.json";
    // The two blanks at the end are there to notice a rewrite: a store saved again with the same
    // content would hardly keep them.
    ASSERT_TRUE(korvtest::WriteBytes(path, "{\"version\": 1, \"patterns\": []}  "));
    {
        // Share mode 0 keeps every other open out, so Init cannot read the store. The handle is
        // closed before SaveLearned, so a write would succeed if it were tried; it is the host
        // that has to hold back.
        fw::UniqueHandle held(
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        host.Init(data, config);
    }
    // Learning goes on for this run; it is just not saved.
    EXPECT_TRUE(host.learner.enabled);
    host.SaveLearned();
    EXPECT_EQ(korvtest::ReadBytes(path), "{\"version\": 1, \"patterns\": []}  ");
}

TEST_F(HostTest, LearnedPatternsReadBackTheSame) {
    host.Init(data, config);
    // The record and the target are only data for the learner, so neither has to exist on disk.
    host.learner.ObserveMove(config, korv::MakeFileInfo(inbox + L"\\a.pdf", 1, kT0, kT0, false), L"D:\\Ziel", kT0);
    host.SaveLearned();
    std::wstring saved;
    ASSERT_TRUE(korv::ReadUtf8File(data + L"\\rulelearn.json", saved));
    // A second host on the same data folder stands for the next start of the program.
    RuleHost again(nullptr, kNotify);
    again.seams.desktopFolders = [] { return std::vector<std::wstring>{}; };
    again.Init(data, config);
    // Compared as saved text, so anything lost or changed in reading the store would show.
    EXPECT_EQ(again.learner.Save(), saved);
    again.SaveLearned();
    std::wstring rewritten;
    ASSERT_TRUE(korv::ReadUtf8File(data + L"\\rulelearn.json", rewritten));
    EXPECT_EQ(rewritten, saved);
}

// A store from a later version (or one this run could not parse) holds the
// user's patterns; writing our empty store over it would lose them.
TEST_F(HostTest, StoreThatCouldNotBeLoadedIsNotOverwritten) {
    // The first text is valid JSON with a version this code does not load, the second cannot be
    // parsed at all. Both must lead to the same result as a store that could not be opened.
    for (const wchar_t* text : {L"{\"version\": 2, \"patterns\": [{\"neu\": true}]}", L"{kaputt"}) {
        ASSERT_TRUE(korv::WriteFileAtomic(data + L"\\rulelearn.json", text));
        RuleHost h(nullptr, kNotify);
        h.seams.desktopFolders = [] { return std::vector<std::wstring>{}; };
        h.Init(data, config);
        EXPECT_TRUE(h.learner.enabled);
        h.SaveLearned();
        std::wstring after;
        ASSERT_TRUE(korv::ReadUtf8File(data + L"\\rulelearn.json", after));
        EXPECT_EQ(after, text);
    }
    RuleHost before(nullptr, kNotify);
    before.SaveLearned();  // no data folder yet: nothing written anywhere
}

}  // namespace
