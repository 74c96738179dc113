// The engine's difference computation on real trees: counted as a dry run
// plans, whatever the engine's own state, cancelled and replaced.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/OneWaySync.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/SyncState.h"
#include "mirror/engine/TwoWaySync.h"

#include "MirrorEngineSupport.h"
#include "MirrorWalkTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::WaitUntil;

// Lays out folder pairs in a temporary directory, gives them to a MirrorEngine with SetModel, asks
// for a difference and compares counts, flags and listed operations with known values. RequestDiff
// returns while the work is still under way, so a test waits until GetDiffProgress reports it over
// before it reads GetDiffResult. Entries in the result stand in the order of the pairs passed to
// SetModel. The cancel and replace tests install a callback that holds the computation at a chosen
// pair until it is told to stop, which makes the timing repeatable.
constexpr uint64_t kOld = 133000000000000000ull;
constexpr uint64_t kNew = kOld + 3600 * mirrortest::kSecond;

class Diff : public ::testing::Test {
protected:
    std::wstring At(const std::wstring& rel) const { return m_dir / rel; }
    // The engine and the direct OneWaySync call both take their options from here, so the expected
    // and the computed differences rest on the same settings.
    MirrorOptions Area() const {
        MirrorOptions o;
        o.stateFolder = m_dir / L"state";
        o.deleteExtra = true;
        return o;
    }
    // The shared tree and a target-only folder.
    void OneWayTree(const std::wstring& src, const std::wstring& dst) {
        mirrortest::PutOneWayTree(src, dst, kOld, kNew);
        // The folder counts as one deletion although it holds a file: with extra.txt the tests
        // expect a deleteCount of 2, not 3.
        ASSERT_TRUE(PutFile(dst + L"\\Gone\\x.txt", "x", kOld));
    }
    // Not running also holds after a cancel, so this shows that the computation ended, not that
    // each pair was finished.
    bool WaitDone() {
        return WaitUntil([&] {
            bool running = true;
            int32_t generation = 0, done = 0;
            m_engine.GetDiffProgress(running, generation, done);
            return !running;
        });
    }
    // What a dry run of the walker plans, counted as the computation counts.
    static MirrorPairDiff Expected(const std::vector<MirrorOp>& ops) {
        MirrorPairDiff d;
        d.done = true;
        for (const MirrorOp& op : ops) {
            // Must come before the counters and the push_back: a folder to be created is neither
            // counted nor listed, only the files in it are.
            if (op.kind == MirrorOpKind::New && op.isFolder) continue;
            if (op.kind == MirrorOpKind::New) ++d.newCount;
            if (op.kind == MirrorOpKind::Changed || op.kind == MirrorOpKind::Rename) ++d.changedCount;
            if (op.kind == MirrorOpKind::Delete) ++d.deleteCount;
            if (op.kind == MirrorOpKind::KindClash || op.kind == MirrorOpKind::Unsyncable) ++d.problemCount;
            // A rename raises changedCount above but adds no bytes here.
            if (op.kind == MirrorOpKind::New || op.kind == MirrorOpKind::Changed) d.bytes += op.size;
            // The list has no upper limit here, so the result compares equal to the engine's only
            // for trees below its limit of 500 listed operations.
            d.ops.push_back(op);
        }
        return d;
    }

    // Declared before the engine, so it is destroyed after it and the folders outlast the engine
    // that works on them.
    korvtest::TempDir m_dir;
    MirrorEngine m_engine;
};

TEST_F(Diff, CountsWhatADryRunPlans) {
    OneWayTree(At(L"s1"), At(L"d1"));
    OneWayTree(At(L"s2"), At(L"d2"));
    MirrorPair update = PairOf(At(L"s2"), At(L"d2"), kMirrorModeUpdate, kRunManual);
    MirrorPair disabled = PairOf(At(L"s1"), At(L"d3"), kMirrorModeMirror, kRunManual);
    // The result keeps an entry for a disabled pair, marked done and skipped, so the indexes still
    // match the model.
    disabled.enabled = false;
    const std::vector<MirrorPair> pairs = {PairOf(At(L"s1"), At(L"d1"), kMirrorModeMirror, kRunManual), update,
                                           disabled};
    m_engine.SetModel(pairs, Area());
    m_engine.RequestDiff();
    ASSERT_TRUE(WaitDone());
    const MirrorDiffResult r = m_engine.GetDiffResult();
    EXPECT_FALSE(r.running);
    EXPECT_EQ(r.generation, 1);
    EXPECT_EQ(r.currentPath, L"");
    ASSERT_EQ(r.pairs.size(), 3u);

    mirrortest::Collected mirror;
    // The sink only collects the operations. Running this after the computation is valid because
    // the computation left both trees as they were.
    ASSERT_TRUE(OneWaySync(At(L"s1"), At(L"d1"), L"", EffectivePairOptions(Area(), pairs[0]), nullptr, mirror.Sink()));
    const MirrorPairDiff expected = Expected(mirror.ops);
    // Compares the whole struct, so the operations must match in content and in order, not just in
    // number.
    EXPECT_EQ(r.pairs[0], expected);
    EXPECT_EQ(expected.newCount, 3) << "new.txt and the two files of the new folder";
    EXPECT_EQ(expected.changedCount, 1);
    EXPECT_EQ(expected.deleteCount, 2) << "extra.txt and Gone";
    EXPECT_EQ(expected.problemCount, 1);
    // One term for each of the three new files and the changed one, 1039 in total; the deletions
    // and the problem add nothing.
    EXPECT_EQ(expected.bytes, 5u + 10 + 1000 + 24);
    // Update mode reports target-only entries as deletions too.
    EXPECT_EQ(r.pairs[1].deleteCount, 2);
    EXPECT_EQ(r.pairs[1].newCount, 3);
    EXPECT_TRUE(r.pairs[1].done);
    EXPECT_TRUE(r.pairs[2].done);
    EXPECT_TRUE(r.pairs[2].skipped);
    EXPECT_TRUE(r.pairs[2].ops.empty());
    // Nothing was carried out, and the engine stayed stopped.
    EXPECT_EQ(mirrortest::FileText(At(L"d1\\changed.txt")), "old");
    EXPECT_EQ(mirrortest::FileText(At(L"d1\\new.txt")), "<missing>");
    EXPECT_EQ(m_engine.GetState(), kEngineStopped);
}

TEST_F(Diff, ListsAtMost500Ops) {
    // 700 files of two bytes give 1400 bytes. The counters run on past the 500th operation; only
    // the list stops there, and truncated says so.
    for (int i = 0; i < 700; ++i)
        ASSERT_TRUE(PutFile(At(L"src\\f" + std::to_wstring(i) + L".txt"), "xy", kOld));
    ASSERT_TRUE(EnsureMirrorFolder(At(L"dst")));
    m_engine.SetModel({PairOf(At(L"src"), At(L"dst"), kMirrorModeMirror, kRunManual)}, Area());
    m_engine.RequestDiff();
    ASSERT_TRUE(WaitDone());
    const MirrorPairDiff d = m_engine.GetDiffResult().pairs.at(0);
    EXPECT_EQ(d.newCount, 700);
    EXPECT_EQ(d.bytes, 1400u);
    EXPECT_EQ(d.ops.size(), 500u);
    EXPECT_TRUE(d.truncated);
}

TEST_F(Diff, TwoWayAndUnreachablePairs) {
    ASSERT_TRUE(PutFile(At(L"a\\left.txt"), "left", kOld));
    ASSERT_TRUE(PutFile(At(L"b\\right.txt"), "right", kOld));
    ASSERT_TRUE(PutFile(At(L"c\\only.txt"), "only", kOld));
    const MirrorPair twoWay = PairOf(At(L"a"), At(L"b"), kMirrorModeTwoWay, kRunManual);
    const MirrorPair noTarget = PairOf(At(L"c"), At(L"never"), kMirrorModeTwoWay, kRunManual);
    const MirrorPair noSource = PairOf(At(L"missing"), At(L"b"), kMirrorModeMirror, kRunManual);
    m_engine.SetModel({twoWay, noTarget, noSource}, Area());
    m_engine.RequestDiff();
    ASSERT_TRUE(WaitDone());
    MirrorDiffResult r = m_engine.GetDiffResult();
    // Without a state file every one-sided file is new, none a deletion.
    EXPECT_TRUE(r.pairs[0].done);
    EXPECT_FALSE(r.pairs[0].unreachable);
    EXPECT_EQ(r.pairs[0].newCount, 2);
    EXPECT_EQ(r.pairs[0].deleteCount, 0);
    EXPECT_TRUE(r.pairs[1].done);
    EXPECT_TRUE(r.pairs[1].unreachable);
    EXPECT_EQ(mirrortest::FileText(At(L"never")), "<missing>") << "a dry run creates no target root";
    EXPECT_TRUE(r.pairs[2].done);
    EXPECT_TRUE(r.pairs[2].unreachable);
    // b holds right.txt and deleteExtra is set, yet no deletion is planned: a missing source is
    // not treated as an empty one.
    EXPECT_TRUE(r.pairs[2].ops.empty());

    // With the state of a pass that saw both files in these folders, the
    // one-sided ones were deleted on the other side. The file is read afresh
    // for each request.
    SyncStateMap state;
    // 4 and 5 are the lengths of "left" and "right", and the time is the one the files were
    // written with, so both entries match what is on disk.
    state[L"left.txt"] = {false, 4, kOld};
    state[L"right.txt"] = {false, 5, kOld};
    ASSERT_TRUE(EnsureMirrorFolder(At(L"state")));
    const SyncRoots roots{IdentityOf(At(L"a")), IdentityOf(At(L"b"))};
    // The file name is derived from the pair, so this has to be the same pair that the model
    // holds.
    ASSERT_TRUE(WriteSyncState(PairStateFile(At(L"state"), twoWay, L".sync"), state, roots));
    m_engine.RequestDiff();
    ASSERT_TRUE(WaitDone());
    r = m_engine.GetDiffResult();
    EXPECT_EQ(r.generation, 2);
    EXPECT_EQ(r.pairs[0].newCount, 0);
    // The same two files that counted as new in the first request: left.txt is now to go from a,
    // and right.txt from b.
    EXPECT_EQ(r.pairs[0].deleteCount, 2);
}

TEST_F(Diff, CancelKeepsFinishedPairs) {
    OneWayTree(At(L"s1"), At(L"d1"));
    OneWayTree(At(L"s2"), At(L"d2"));
    std::atomic<bool> atSecond{false};
    // Called for a pair before it is counted as done, so holding index 1 leaves exactly one
    // finished pair.
    MirrorDiffPairSeam seam([&](size_t index, const MirrorControl& control) {
        if (index != 1) return;
        atSecond = true;
        WaitUntil([&] { return control.stop.load(); });
    });
    m_engine.SetModel({PairOf(At(L"s1"), At(L"d1"), kMirrorModeMirror, kRunManual),
                       PairOf(At(L"s2"), At(L"d2"), kMirrorModeMirror, kRunManual),
                       PairOf(At(L"s1"), At(L"d2"), kMirrorModeMirror, kRunManual)},
                      Area());
    m_engine.RequestDiff();
    // Without this wait the cancel could arrive before pair 0 is finished, and done would not be
    // 1.
    ASSERT_TRUE(WaitUntil([&] { return atSecond.load(); }));
    bool running = false;
    int32_t generation = 0, done = 0;
    m_engine.GetDiffProgress(running, generation, done);
    EXPECT_TRUE(running);
    EXPECT_EQ(done, 1);
    m_engine.CancelDiff();
    // No wait is needed here: once CancelDiff returns, the computation is no longer running. The
    // generation stays at 1, since only requests raise it.
    m_engine.GetDiffProgress(running, generation, done);
    EXPECT_FALSE(running);
    EXPECT_EQ(generation, 1);
    EXPECT_EQ(done, 1);
    const MirrorDiffResult r = m_engine.GetDiffResult();
    EXPECT_TRUE(r.pairs[0].done);
    EXPECT_EQ(r.pairs[0].newCount, 3);
    EXPECT_FALSE(r.pairs[1].done);
    EXPECT_FALSE(r.pairs[2].done);
    EXPECT_EQ(r.pairs[2], MirrorPairDiff{}) << "never reached";
}

TEST_F(Diff, NewRequestReplacesARunningOne) {
    OneWayTree(At(L"s1"), At(L"d1"));
    std::atomic<int> calls{0};
    MirrorDiffPairSeam seam([&](size_t, const MirrorControl& control) {
        // The first computation is held until it is told to stop.
        if (calls++ == 0) WaitUntil([&] { return control.stop.load(); });
    });
    m_engine.SetModel({PairOf(At(L"s1"), At(L"d1"), kMirrorModeMirror, kRunManual)}, Area());
    m_engine.RequestDiff();
    // The first computation must be inside the callback before the second request, or the count of
    // two calls below would not be certain.
    ASSERT_TRUE(WaitUntil([&] { return calls.load() == 1; }));
    m_engine.RequestDiff();
    ASSERT_TRUE(WaitDone());
    const MirrorDiffResult r = m_engine.GetDiffResult();
    EXPECT_EQ(r.generation, 2);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_TRUE(r.pairs[0].done);
    EXPECT_EQ(r.pairs[0].newCount, 3);
}

TEST_F(Diff, WhileTheEngineRunsPausesAndStops) {
    // Pair 0 is copied by the engine and paused half-way; pair 1 (manual)
    // waits for a request the engine never gets.
    ASSERT_TRUE(PutFile(At(L"big\\big.bin"), mirrortest::RandomBytes(9 * 1048576, 7), kOld));
    ASSERT_TRUE(EnsureMirrorFolder(At(L"bigcopy")));
    OneWayTree(At(L"s1"), At(L"d1"));
    std::atomic<bool> paused{false};
    MirrorCopyChunkSeam chunks([&](uint64_t) {
        // exchange returns the previous value, so only the first chunk pauses the engine and the
        // copy can run to its end after Resume.
        if (!paused.exchange(true)) m_engine.Pause();
    });
    m_engine.SetModel({PairOf(At(L"big"), At(L"bigcopy"), kMirrorModeMirror, kRunContinuous),
                       PairOf(At(L"s1"), At(L"d1"), kMirrorModeMirror, kRunManual)},
                      Area());
    ASSERT_TRUE(m_engine.Start());
    // Both conditions are needed: the engine has to be paused while pair 0 is still in the middle
    // of its pass.
    ASSERT_TRUE(WaitUntil([&] {
        return m_engine.GetState() == kEnginePaused && m_engine.GetPairStatuses()[0].state == PairState::Applying;
    }));
    m_engine.RequestDiff();
    ASSERT_TRUE(WaitDone()) << "pausing the engine does not pause the computation";
    MirrorDiffResult r = m_engine.GetDiffResult();
    EXPECT_TRUE(r.pairs[0].done);
    EXPECT_TRUE(r.pairs[1].done);
    EXPECT_EQ(r.pairs[1].newCount, 3);
    EXPECT_EQ(r.pairs[1].deleteCount, 2);
    EXPECT_EQ(m_engine.GetState(), kEnginePaused);
    EXPECT_EQ(m_engine.GetPairStatuses()[0].state, PairState::Applying) << "the pass waits on";

    m_engine.Resume();
    // The copy has to be complete before the next request, since the counts for pair 0 are then
    // expected to add up to 0.
    ASSERT_TRUE(mirrortest::WaitUntilSettled(
        m_engine, 1, [&] { return mirrortest::FileText(At(L"bigcopy\\big.bin")).size() == 9 * 1048576; }));
    m_engine.RequestDiff();
    ASSERT_TRUE(WaitDone());
    r = m_engine.GetDiffResult();
    EXPECT_EQ(r.generation, 2);
    EXPECT_EQ(r.pairs[0].newCount + r.pairs[0].changedCount + r.pairs[0].deleteCount, 0);
    EXPECT_EQ(r.pairs[1].newCount, 3);
    EXPECT_EQ(m_engine.GetState(), kEngineRunning);

    m_engine.Stop();
    m_engine.RequestDiff();
    ASSERT_TRUE(WaitDone());
    r = m_engine.GetDiffResult();
    // The generation goes on counting across Pause, Resume and Stop.
    EXPECT_EQ(r.generation, 3);
    EXPECT_EQ(r.pairs[1].newCount, 3);
    EXPECT_EQ(m_engine.GetState(), kEngineStopped);
    EXPECT_EQ(mirrortest::FileText(At(L"d1\\new.txt")), "<missing>");
}

}  // namespace
}  // namespace korv
