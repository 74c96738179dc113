// Continuous pairs with the real folder watcher: edits, renames, deletions and
// folder moves reach the other side, bursts settle, floods of changes become
// one full rescan, excluded paths stay quiet.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/PairStateFiles.h"

#include "MirrorEngineSupport.h"
#include "support/TempDir.h"

#include "fw/ClockSeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::TreeOf;
using mirrortest::WaitUntil;
using Tree = std::map<std::wstring, std::string>;

// Paths are relative to the root, and PutFile is relied on to make missing parent folders, since
// the sources below are not created otherwise. A failed write ends Fill alone: the failure is
// recorded, but the calling test goes on.
void Fill(const std::wstring& root, const std::vector<std::pair<std::wstring, std::string>>& files) {
    for (const auto& [path, content] : files)
        ASSERT_TRUE(PutFile(root + L"\\" + path, content));
}

// What the update pair's target should hold: every source entry as it is,
// and what the target held besides.
bool Covers(const Tree& target, const Tree& source) {
    // The comparison runs one way: entries that exist in the target alone are not looked at, while
    // a source entry that is absent there or has other contents gives false. An empty source is
    // covered by any target.
    for (const auto& [path, content] : source) {
        auto at = target.find(path);
        if (at == target.end() || at->second != content) return false;
    }
    return true;
}

// Records come newest first: front() is the latest pass, back() the first. The result of
// ReadRunLog is dropped, so callers check the size before they index.
std::vector<MirrorRunRecord> LogOf(const std::wstring& state, const MirrorPair& pair) {
    std::vector<MirrorRunRecord> records;
    ReadRunLog(state, pair, records);
    return records;
}

// A mirror, an update and a two-way pair run in one engine from the same starting files. Their
// trees are compared after the first passes and again after a mixed batch of changes; the logs
// then show which passes walked the whole tree.
TEST(EngineWatch, ContinuousPairsFollowTheirSources) {
    korvtest::TempDir dir;
    const std::wstring state = dir / L"state";
    struct Side {
        std::wstring src, dst;
    } mirror{dir / L"m-src", dir / L"m-dst"}, update{dir / L"u-src", dir / L"u-dst"},
        twoWay{dir / L"t-src", dir / L"t-dst"};
    const std::vector<std::pair<std::wstring, std::string>> start = {{L"a.txt", "a"},
                                                                     {L"b.txt", "b"},
                                                                     {L"docs\\c.txt", "c"},
                                                                     {L"docs\\deep\\d.txt", "d"},
                                                                     {L"\u00e4rger.txt", "\u00e4"}};
    for (const Side* s : {&mirror, &update, &twoWay}) {
        Fill(s->src, start);
        ASSERT_TRUE(EnsureMirrorFolder(s->dst));
    }
    // These files start out in the targets alone: the update pair must leave kept.txt where it is,
    // the two-way pair must carry from-target.txt to its source.
    Fill(update.dst, {{L"kept.txt", "only in the target"}});
    Fill(twoWay.dst, {{L"from-target.txt", "t"}});
    MirrorOptions options;
    options.stateFolder = state;
    // Set for the three pairs alike, so that b.txt surviving in the update target is owed to that
    // pair's mode and not to this option.
    options.deleteExtra = true;
    const std::vector<MirrorPair> pairs = {PairOf(mirror.src, mirror.dst, kMirrorModeMirror, kRunContinuous),
                                           PairOf(update.src, update.dst, kMirrorModeUpdate, kRunContinuous),
                                           PairOf(twoWay.src, twoWay.dst, kMirrorModeTwoWay, kRunContinuous)};
    MirrorEngine engine;
    engine.SetModel(pairs, options);
    ASSERT_TRUE(engine.Start());
    // The update pair gets the weaker test because its target keeps old names: after the rename it
    // holds both b.txt and b-renamed.txt.
    auto inStep = [&] {
        return TreeOf(mirror.src) == TreeOf(mirror.dst) && Covers(TreeOf(update.dst), TreeOf(update.src)) &&
               TreeOf(twoWay.src) == TreeOf(twoWay.dst);
    };
    ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, 3, inStep)) << "the first passes";

    // Read while the engine rests, so a count of before + 1 means a pass has finished since. One
    // pass cannot serve three changed pairs; inStep keeps the wait open until the others have
    // caught up.
    const int before = engine.GetRunCounter();
    for (const Side* s : {&mirror, &update, &twoWay}) {
        ASSERT_TRUE(PutFile(s->src + L"\\a.txt", "a, edited"));
        ASSERT_TRUE(PutFile(s->src + L"\\new\\e.txt", "e"));
        ASSERT_TRUE(MoveFileW((s->src + L"\\b.txt").c_str(), (s->src + L"\\b-renamed.txt").c_str()));
        ASSERT_TRUE(DeleteFileW((s->src + L"\\\u00e4rger.txt").c_str()));
        // This has to follow the write of new\e.txt, which makes the folder "new": MoveFileW does
        // not create a missing parent.
        ASSERT_TRUE(MoveFileW((s->src + L"\\docs\\deep").c_str(), (s->src + L"\\new\\deep").c_str()));
    }
    // The two-way pair's target changes too.
    ASSERT_TRUE(PutFile(twoWay.dst + L"\\from-target.txt", "t, edited"));
    ASSERT_TRUE(PutFile(twoWay.dst + L"\\docs\\made-there.txt", "m"));
    ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, before + 1, inStep)) << "the changes carried over";
    EXPECT_EQ(mirrortest::FileText(twoWay.src + L"\\docs\\made-there.txt"), "m");
    EXPECT_EQ(mirrortest::FileText(twoWay.src + L"\\from-target.txt"), "t, edited");
    EXPECT_EQ(mirrortest::FileText(update.dst + L"\\b.txt"), "b") << "update mode deletes nothing";
    EXPECT_EQ(mirrortest::FileText(update.dst + L"\\kept.txt"), "only in the target");
    EXPECT_EQ(mirrortest::FileText(mirror.dst + L"\\b.txt"), "<missing>");
    engine.Stop();

    // TreeOf lists folders through the engine's own ScanMirrorFolder; the host's diff checks the
    // result without it.
    if (korvtest::RunningUnderWine()) {
        std::string output;
        EXPECT_EQ(mirrortest::HostDiff(mirror.src, mirror.dst, &output), 0) << output;
        EXPECT_EQ(mirrortest::HostDiff(twoWay.src, twoWay.dst, &output), 0) << output;
        // Exit code 1 is expected here, as the target holds kept.txt and the old names besides.
        // What must not appear is an entry found only in the source.
        EXPECT_EQ(mirrortest::HostDiff(update.src, update.dst, &output), 1);
        EXPECT_EQ(output.find("Only in " + korvtest::HostPathOf(update.src)), std::string::npos) << output;
    }
    for (const MirrorPair& pair : pairs) {
        const std::vector<MirrorRunRecord> log = LogOf(state, pair);
        ASSERT_GE(log.size(), 2u);
        EXPECT_TRUE(log.back().fullRescan) << "the first pass walked the whole tree";
        EXPECT_FALSE(log.front().fullRescan) << "later ones the changed paths";
        EXPECT_FALSE(log.front().failed);
        // Summed over the log, since the changes may be spread over several passes. The lower
        // bound is the five starting files plus the edited a.txt and the new e.txt; renamed and
        // moved files may add to it.
        int copied = 0;
        for (const MirrorRunRecord& r : log)
            copied += r.copied;
        EXPECT_GE(copied, 5 + 2);
    }
}

// By a steady clock of the test's own: changes wait until they have been
// quiet for 1.5 s, but no longer than settleMs after the first of them.
TEST(EngineWatch, ABurstSettles) {
    korvtest::TempDir dir;
    // Atomic because the engine reads the clock while the test's thread moves it.
    std::atomic<uint64_t> now{50000000};
    fw::ClockSeam clock([&] { return now.load(); }, nullptr);
    ASSERT_TRUE(EnsureMirrorFolder(dir / L"src"));
    MirrorOptions options;
    options.stateFolder = dir / L"state";
    options.settleMs = 5000;
    MirrorEngine engine;
    engine.SetModel({PairOf(dir / L"src", dir / L"dst", kMirrorModeMirror, kRunContinuous)}, options);
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(WaitUntil([&] { return engine.GetRunCounter() == 1; }));
    const uint64_t first = now.load() + 1000;
    // A change every second: nothing runs until 5 s after the first.
    for (int i = 0; i <= 5; ++i) {
        // The clock moves before the write, and the wait below lets the engine notice the change
        // before the next step. Changes 1000 ms apart never reach 1500 ms of quiet, so the pass
        // can come only from the limit: at i = 5 the clock stands at first + 5000, which is
        // settleMs after the first change.
        now = first + i * 1000;
        const int changes = engine.GetChangeCounter();
        ASSERT_TRUE(PutFile(dir / (L"src\\f" + std::to_wstring(i)), "x"));
        ASSERT_TRUE(WaitUntil([&] { return engine.GetChangeCounter() > changes; }));
        // At i = 5 the pass is due at once, so a count of 1 could no longer be relied on.
        if (i < 5) {
            Sleep(50);
            EXPECT_EQ(engine.GetRunCounter(), 1) << "at " << i << " s";
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return engine.GetRunCounter() == 2; })) << "5 s after the first change";
    // A write can come as more than one change: those after the pass began
    // make one more pass once their time has come.
    Sleep(300);
    if (engine.GetPairStatuses()[0].dirty) {
        // Ten seconds after the first change both the quiet time and the 5 s limit are over for
        // whatever is left. The pause and resume leave the pair unpaused, as it was.
        now = first + 10000;
        engine.SetPairPaused(0, true);
        engine.SetPairPaused(0, false);
        ASSERT_TRUE(WaitUntil([&] { return engine.GetRunCounter() == 3; }));
    }
    // Either 2 or 3 by now, depending on the branch above, so the checks below count from here.
    const int runs = engine.GetRunCounter();
    // One change alone runs once it has been quiet for 1.5 s.
    now = first + 20000;
    const int changes = engine.GetChangeCounter();
    ASSERT_TRUE(PutFile(dir / L"src\\g", "y"));
    ASSERT_TRUE(WaitUntil([&] { return engine.GetChangeCounter() > changes; }));
    // Gives further changes from the same write time to arrive while the clock stands still. After
    // that, 1400 ms of quiet must start nothing and 1600 ms must start the pass, both well short
    // of the 5 s limit.
    Sleep(100);
    now = first + 21400;
    Sleep(200);
    EXPECT_EQ(engine.GetRunCounter(), runs) << "1.4 s of quiet";
    now = first + 21600;
    ASSERT_TRUE(WaitUntil([&] { return engine.GetRunCounter() == runs + 1; })) << "1.5 s of quiet";
    EXPECT_EQ(mirrortest::FileText(dir / L"dst\\g"), "y");
}

// More than 2000 changed paths (here 2025 new folders and a file) become
// one full rescan; a few stay a pass over the changed paths. Folders spare
// the test two thousand flushed copies.
TEST(EngineWatch, AFloodOfChangesIsAFullRescan) {
    korvtest::TempDir dir;
    ASSERT_TRUE(EnsureMirrorFolder(dir / L"src\\many"));
    MirrorOptions options;
    options.stateFolder = dir / L"state";
    options.settleMs = 200;
    const MirrorPair pair = PairOf(dir / L"src", dir / L"dst", kMirrorModeMirror, kRunContinuous);
    MirrorEngine engine;
    engine.SetModel({pair}, options);
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(WaitUntil([&] { return engine.GetRunCounter() == 1; }));
    // Paused, the pair gathers the changes and runs once.
    engine.SetPairPaused(0, true);
    for (int d = 0; d < 45; ++d) {
        const std::wstring folder = dir / (L"src\\many\\d" + std::to_wstring(d));
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        // Each of the 45 folders gets 44 more: 45 * 45 = 2025 folders, and the file written last
        // makes 2026 paths, just over the limit of 2000.
        for (int e = 0; e < 44; ++e)
            ASSERT_TRUE(CreateDirectoryW((folder + L"\\e" + std::to_wstring(e)).c_str(), nullptr));
    }
    ASSERT_TRUE(PutFile(dir / L"src\\many\\file.txt", "x"));
    ASSERT_TRUE(WaitUntil([&] { return engine.GetPairStatuses()[0].dirty; }));
    // The pair is dirty from the first change noticed; the pause gives the remaining ones time to
    // arrive before the pass is let go.
    Sleep(300);
    engine.SetPairPaused(0, false);
    ASSERT_TRUE(
        mirrortest::WaitUntilSettled(engine, 2, [&] { return korvtest::FileExists(dir / L"dst\\many\\file.txt"); }));
    std::vector<MirrorRunRecord> log = LogOf(options.stateFolder, pair);
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(log[0].fullRescan);
    // Just file.txt counts: the 2025 folders made in the target are not in the number of copies.
    EXPECT_EQ(log[0].copied, 1);
    EXPECT_EQ(TreeOf(dir / L"src"), TreeOf(dir / L"dst"));

    const int runs = engine.GetRunCounter();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PutFile(dir / (L"src\\many\\d0\\f" + std::to_wstring(i)), "new"));
    ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, runs + 1,
                                             [&] { return korvtest::FileExists(dir / L"dst\\many\\d0\\f2"); }));
    log = LogOf(options.stateFolder, pair);
    EXPECT_FALSE(log[0].fullRescan);
    // The newest record alone must show three copies, so the three writes have to be gathered into
    // one pass.
    EXPECT_EQ(log[0].copied, 3);
}

// One exclude names a folder and the other is a pattern for files; a change under either must not
// mark the pair as dirty.
TEST(EngineWatch, ExcludedPathsStayQuiet) {
    korvtest::TempDir dir;
    ASSERT_TRUE(EnsureMirrorFolder(dir / L"src\\node_modules"));
    MirrorOptions options;
    options.stateFolder = dir / L"state";
    options.excludes = {L"node_modules", L"*.tmp"};
    MirrorEngine engine;
    engine.SetModel({PairOf(dir / L"src", dir / L"dst", kMirrorModeMirror, kRunContinuous)}, options);
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(WaitUntil([&] { return engine.GetRunCounter() == 1; }));
    ASSERT_TRUE(PutFile(dir / L"src\\node_modules\\x.js", "x"));
    ASSERT_TRUE(PutFile(dir / L"src\\scratch.tmp", "t"));
    // That nothing happens cannot be waited for, so the test gives the watcher a fixed time to
    // report.
    Sleep(500);
    EXPECT_FALSE(engine.GetPairStatuses()[0].dirty) << "excluded changes mark nothing";
    // The counter-check: an ordinary file is noticed, so the silence before was not that of a
    // watcher that reports nothing. The pass may already have cleared the dirty mark, hence the
    // second condition at the end.
    const int changes = engine.GetChangeCounter();
    ASSERT_TRUE(PutFile(dir / L"src\\real.txt", "r"));
    ASSERT_TRUE(WaitUntil([&] { return engine.GetChangeCounter() > changes; }));
    EXPECT_TRUE(engine.GetPairStatuses()[0].dirty || engine.GetRunCounter() > 1);
}

}  // namespace
}  // namespace korv
