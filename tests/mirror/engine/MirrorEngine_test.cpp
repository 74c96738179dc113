// The engine on real folders: its lifecycle, passes on request, the deletion
// guard, roots that fail, and the faults of a pass that are mended.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorSchedule.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/SyncState.h"

#include "MirrorEngineSupport.h"
#include "support/TempDir.h"

#include "core/Log.h"
#include "core/ShellFileOp.h"
#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::TreeOf;
using mirrortest::WaitUntil;

// Runs one engine on the fixture's two folders and gathers its notes. Tests ask for a pass, wait
// with WaitRuns, and then compare the trees, the status, the notes and the run log.
class Engine : public mirrortest::EngineFolders {
protected:
    // Model and callback are set before the engine starts, because a running engine ignores a new
    // model. A failed assertion here leaves this helper only, not the test that called it.
    void Start(std::vector<MirrorPair> pairs, MirrorOptions options) {
        m_engine.SetModel(std::move(pairs), std::move(options));
        m_engine.SetNoteCallback([this](const MirrorNote& note) {
            // A note can arrive while the test's thread is reading the list, so both sides take
            // the lock; Notes() hands out a copy for the same reason.
            std::lock_guard<std::mutex> lock(m_notesMutex);
            m_notes.push_back(note);
        });
        ASSERT_TRUE(m_engine.Start());
    }
    PairStatus Status(size_t i = 0) const { return m_engine.GetPairStatuses().at(i); }
    // The count is the total for the engine object, not the passes since the call, so tests keep
    // their own running number. A pass that ends because a root fails does not raise it; such
    // tests wait for PairState::Error instead.
    bool WaitRuns(int runs) {
        return WaitUntil([&] { return m_engine.GetRunCounter() >= runs && Status().state != PairState::Syncing; });
    }
    std::vector<MirrorNote> Notes() {
        std::lock_guard<std::mutex> lock(m_notesMutex);
        return m_notes;
    }
    // Newest record first, empty when there is none. The method shares its name with the logger,
    // but Log::Init in a test still means the logger, since a name before :: is never looked up as
    // a function.
    std::vector<MirrorRunRecord> Log(const MirrorPair& pair) const {
        std::vector<MirrorRunRecord> records;
        ReadRunLog(m_dir / L"state", pair, records);
        return records;
    }

    // Declared before the engine on purpose: members are destroyed in reverse order, so the mutex
    // and the list outlive the engine whose callback uses them.
    std::mutex m_notesMutex;
    std::vector<MirrorNote> m_notes;
    MirrorEngine m_engine;
};

// Walks the engine through its states: refused without pairs, running, paused, resumed and
// stopped, with the calls that must be turned down or do nothing in each.
TEST_F(Engine, Lifecycle) {
    EXPECT_FALSE(m_engine.Start()) << "no pairs";
    EXPECT_EQ(m_engine.GetState(), kEngineStopped);
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual);
    MirrorPair disabled = PairOf(Src(), m_dir / L"other", kMirrorModeTwoWay, kRunDaily);
    // A disabled pair keeps its place in the status list, so indexes still match the model, but
    // requests for it are refused.
    disabled.enabled = false;
    Start({pair, disabled}, Area());
    EXPECT_EQ(m_engine.GetState(), kEngineRunning);
    const std::vector<PairStatus> statuses = m_engine.GetPairStatuses();
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_FALSE(statuses[0].disabled);
    EXPECT_EQ(statuses[0].run, kRunManual);
    EXPECT_TRUE(statuses[1].disabled);
    EXPECT_EQ(statuses[1].mode, kMirrorModeTwoWay);
    EXPECT_TRUE(m_engine.Start()) << "already running";

    m_engine.SetModel({}, Area());
    EXPECT_EQ(m_engine.GetPairStatuses().size(), 2u) << "the model only changes while stopped";
    m_engine.Pause();
    EXPECT_EQ(m_engine.GetState(), kEnginePaused);
    m_engine.Resume();
    EXPECT_EQ(m_engine.GetState(), kEngineRunning);
    EXPECT_FALSE(m_engine.SyncPairNow(1)) << "disabled";
    EXPECT_FALSE(m_engine.SyncPairNow(7)) << "no such pair";
    // The return value is the number of pairs asked to run: one, as the second is disabled.
    EXPECT_EQ(m_engine.SyncAllNow(), 1);
    EXPECT_TRUE(WaitRuns(1));
    const int changes = m_engine.GetChangeCounter();
    m_engine.Stop();
    EXPECT_EQ(m_engine.GetState(), kEngineStopped);
    // A stop counts as a change too, so a caller that polls the counter learns of it.
    EXPECT_GT(m_engine.GetChangeCounter(), changes);
    EXPECT_FALSE(m_engine.SyncPairNow(0));
    EXPECT_EQ(m_engine.SyncAllNow(), 0);
    m_engine.Stop();  // twice is harmless
}

// A mirror pass copies two files and deletes one that exists in the target alone. The numbers must
// agree in the status and in the log, and a single deletion is not held by the default guard.
TEST_F(Engine, APassOnRequest) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    ASSERT_TRUE(PutFile(Src() + L"\\sub\\b.txt", "b"));
    ASSERT_TRUE(PutFile(Dst() + L"\\old.txt", "o"));
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual);
    Start({pair}, Area());
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitRuns(1));
    EXPECT_EQ(TreeOf(Src()), TreeOf(Dst()));
    const PairStatus s = Status();
    EXPECT_EQ(s.state, PairState::Idle);
    EXPECT_TRUE(s.hasRun);
    // a.txt and sub\b.txt; making the folder sub is not counted as a copy.
    EXPECT_EQ(s.copied, 2);
    EXPECT_EQ(s.deleted, 1);
    EXPECT_GT(s.lastRunEndMs, 0u);
    const std::vector<MirrorNote> notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].firstRunDone);
    const std::vector<MirrorRunRecord> log = Log(pair);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].fullRescan);
    EXPECT_EQ(log[0].copied, 2);
    EXPECT_EQ(log[0].deleted, 1);
    EXPECT_FALSE(log[0].failed);

    // A full pass of a pair that is not continuous is logged even when it
    // finds nothing to do.
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitRuns(2));
    ASSERT_EQ(Log(pair).size(), 2u);
    EXPECT_EQ(Log(pair)[0].copied, 0);
    EXPECT_EQ(Notes().size(), 1u) << "the first run's note only once";
}

// The guard holds a full pass's mass deletion; it is discarded, held again,
// confirmed, and held once more after a stop and a start.
TEST_F(Engine, TheGuardHoldsMassDeletions) {
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(PutFile(Src() + L"\\keep" + std::to_wstring(i), "k"));
        ASSERT_TRUE(PutFile(Dst() + L"\\keep" + std::to_wstring(i), "k"));
    }
    auto makeExtra = [&] {
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(PutFile(Dst() + L"\\extra" + std::to_wstring(i), "x"));
    };
    makeExtra();
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual);
    Start({pair}, Area());
    int runs = 0;
    // Keeps runs in step with the engine's counter. A pass whose deletions are held still counts
    // as finished, so the wait works for those too.
    auto pass = [&] {
        EXPECT_EQ(m_engine.SyncAllNow(), 1);
        EXPECT_TRUE(WaitRuns(++runs));
    };
    pass();
    PairStatus s = Status();
    EXPECT_TRUE(s.deletionsHeld);
    // The target has 10 kept and 20 extra files, so about 67 percent of what was seen would be
    // deleted.
    EXPECT_EQ(s.holdReason, HoldReason::Percent) << "20 of 30 seen";
    EXPECT_EQ(s.heldCount, 20u);
    EXPECT_EQ(TreeOf(Dst()).size(), 30u) << "nothing deleted";
    std::vector<MirrorNote> notes = Notes();
    ASSERT_FALSE(notes.empty());
    EXPECT_TRUE(notes.back().deletionsHeld);
    EXPECT_EQ(notes.back().heldCount, 20u);
    std::vector<MirrorRunRecord> log = Log(pair);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log[0].held);
    EXPECT_EQ(log[0].heldCount, 20u);

    // The result is the number of pairs whose hold was dropped, so a second call gives 0. The
    // extra files stay in the target and are found again by the next full pass.
    EXPECT_EQ(m_engine.DiscardPendingDeletions(), 1);
    EXPECT_FALSE(Status().deletionsHeld);
    EXPECT_EQ(Status().heldCount, 0u);
    EXPECT_EQ(m_engine.DiscardPendingDeletions(), 0);
    EXPECT_EQ(m_engine.GetRunCounter(), runs) << "a discard starts no pass";

    pass();
    EXPECT_TRUE(Status().deletionsHeld) << "the next full pass finds them again";
    EXPECT_EQ(m_engine.ConfirmPendingDeletions(), 1);
    // Confirming starts a pass by itself, so the count goes up here without a call to pass().
    EXPECT_TRUE(WaitRuns(++runs));
    s = Status();
    EXPECT_FALSE(s.deletionsHeld);
    EXPECT_EQ(s.deleted, 20);
    EXPECT_EQ(TreeOf(Src()), TreeOf(Dst()));

    makeExtra();
    pass();
    EXPECT_TRUE(Status().deletionsHeld);
    m_engine.Stop();
    EXPECT_FALSE(Status().deletionsHeld) << "a stop discards the hold";
    EXPECT_EQ(Status().heldCount, 0u);
    // The run counter goes on across the stop, which is why runs is not reset.
    ASSERT_TRUE(m_engine.Start());
    pass();
    EXPECT_TRUE(Status().deletionsHeld) << "the first full pass after the start holds again";
    EXPECT_EQ(TreeOf(Dst()).size(), 30u);
}

// The source drive goes away during the deletions: the next check, at most
// 50 deletions later, ends the pass with error 3.
TEST_F(Engine, SourceRemovedDuringTheDeletions) {
    ASSERT_TRUE(PutFile(Src() + L"\\keep", "k"));
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(PutFile(Dst() + L"\\x" + std::to_wstring(1000 + i), "x"));
    int recycled = 0;
    // Stands in for the shell's recycle operation, so the test can act in the middle of the
    // deletions. Renaming the source at the tenth one looks to the engine like a drive that has
    // gone.
    ShellFileOpSeam recycle([&](SHFILEOPSTRUCTW& op) {
        if (++recycled == 10) {
            EXPECT_TRUE(MoveFileW(Src().c_str(), (m_dir / L"unplugged").c_str()));
        }
        return DeleteFileW(op.pFrom) ? 0 : 5;
    });
    MirrorOptions options = Area();
    options.deleteMode = kDeleteRecycle;
    // With both limits at 0 the guard is off; otherwise 120 deletions against one kept file would
    // be held and none carried out.
    options.guardMaxFiles = 0;
    options.guardPercent = 0;
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual);
    Start({pair}, options);
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitUntil([&] { return Status().state == PairState::Error; }));
    const PairStatus s = Status();
    EXPECT_EQ(s.errorCode, ERROR_PATH_NOT_FOUND);
    // The source is gone from the tenth deletion on, but the loss is noticed at the check after
    // 50. That leaves 120 - 50 = 70 extra files and the keep file, 71 in all.
    EXPECT_EQ(s.deleted, 50);
    EXPECT_EQ(TreeOf(Dst()).size(), 71u) << "the keep file and 70 not deleted";
    const std::vector<MirrorRunRecord> log = Log(pair);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].failed);
    EXPECT_EQ(log[0].errorList, (std::vector<std::pair<int32_t, std::wstring>>{{3, L""}}));
    EXPECT_EQ(m_engine.GetRunCounter(), 0) << "a failed root is no finished pass";
}

// A two-way pair that ran before has lost its target: error 267, retried
// every 30 s (by the test's clock) until the target is back.
TEST_F(Engine, AMissingTargetIsRetried) {
    std::atomic<uint64_t> now{5000000};
    fw::ClockSeam clock([&] { return now.load(); }, nullptr);
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    ASSERT_TRUE(RemoveDirectoryW(Dst().c_str()));
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeTwoWay, kRunManual);
    // A recorded state is what marks the pair as having run before. Without one, a missing target
    // would be taken for a first run and made. The state is written without roots, so a.txt
    // missing from the target is not read as a deletion.
    ASSERT_TRUE(WriteSyncState(PairStateFile(m_dir / L"state", pair, L".sync"), {{L"a.txt", {false, 1, 1}}}));
    Start({pair}, Area());
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitUntil([&] { return Status().state == PairState::Error; }));
    EXPECT_EQ(Status().errorCode, ERROR_DIRECTORY);
    EXPECT_FALSE(korvtest::FileExists(Dst())) << "a pair that ran before never makes its target again";
    // Prompts the engine after a jump of the clock. SyncPairNow would not do, as it asks for a
    // pass itself and would hide whether the retry came on time.
    auto poke = [&] {
        m_engine.SetPairPaused(0, true);
        m_engine.SetPairPaused(0, false);
    };
    // The target is back before the 30 s are over, so a retry that came too early would succeed
    // and show up as a state other than Error.
    ASSERT_TRUE(EnsureMirrorFolder(Dst()));
    now += 29000;
    poke();
    Sleep(200);
    EXPECT_EQ(Status().state, PairState::Error) << "not before 30 s";
    now += 1000;
    poke();
    ASSERT_TRUE(WaitUntil([&] { return Status().state == PairState::Idle && m_engine.GetRunCounter() >= 1; }));
    EXPECT_EQ(Status().errorCode, 0);
    EXPECT_EQ(mirrortest::FileText(Dst() + L"\\a.txt"), "a");
}

// Nested, equal and unresolved roots are refused before every pass, in every
// run mode: a target inside its source would be copied into itself.
TEST_F(Engine, RootsAreCheckedBeforeEveryPass) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    struct Case {
        const char* name;
        std::wstring src, dst;
        int run;
        int error;
    } cases[] = {
        {"target inside, interval", Src(), Src() + L"\\backup", kRunInterval, ERROR_BAD_PATHNAME},
        {"target inside, daily", Src(), Src() + L"\\backup", kRunDaily, ERROR_BAD_PATHNAME},
        {"target inside, at start", Src(), Src() + L"\\backup", kRunStart, ERROR_BAD_PATHNAME},
        {"source inside, continuous", Src() + L"\\inner", Src(), kRunContinuous, ERROR_BAD_PATHNAME},
        {"equal, manual", Src(), Src(), kRunManual, ERROR_BAD_PATHNAME},
        {"no full target path", Src(), L"backup", kRunManual, ERROR_BAD_PATHNAME},
        {"missing source", m_dir / L"nope", Dst(), kRunStart, ERROR_PATH_NOT_FOUND},
        {"no full source path", L"src", Dst(), kRunManual, ERROR_PATH_NOT_FOUND},
    };
    // The inner folder has to exist, or its case would fail as a missing source and not as a
    // nested one.
    ASSERT_TRUE(EnsureMirrorFolder(Src() + L"\\inner"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MirrorEngine engine;
        engine.SetModel({PairOf(c.src, c.dst, kMirrorModeMirror, c.run)}, Area());
        ASSERT_TRUE(engine.Start());
        // Requested by hand so that the interval and daily pairs need not wait for their time.
        engine.SyncPairNow(0);
        EXPECT_TRUE(WaitUntil([&] { return engine.GetPairStatuses()[0].state == PairState::Error; }));
        EXPECT_EQ(engine.GetPairStatuses()[0].errorCode, c.error);
        engine.Stop();
        // A refused pass must leave no trace: neither the target folder made nor a file copied
        // into the nested one.
        EXPECT_FALSE(korvtest::FileExists(Src() + L"\\backup"));
        EXPECT_FALSE(korvtest::FileExists(Src() + L"\\inner\\a.txt"));
    }
}

// A deletion carried out by a pass over changed paths leaves the two-way
// state: the file put back later with the same size and time is copied, not
// deleted once more.
TEST_F(Engine, TwoWayDeletionsLeaveTheState) {
    // A fixed write time lets the file be put back exactly as the state knew it. With another time
    // it would look edited, and the test would prove nothing.
    const uint64_t time = 133000000000000000ull;
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "abc", time));
    ASSERT_TRUE(PutFile(Src() + L"\\b.txt", "b"));
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeTwoWay, kRunContinuous);
    MirrorOptions options = Area();
    options.settleMs = 100;
    Start({pair}, options);
    ASSERT_TRUE(WaitRuns(1));
    ASSERT_EQ(mirrortest::FileText(Dst() + L"\\a.txt"), "abc");
    ASSERT_TRUE(DeleteFileW((Dst() + L"\\a.txt").c_str()));
    ASSERT_TRUE(WaitUntil([&] { return !korvtest::FileExists(Src() + L"\\a.txt"); })) << "the deletion carried over";
    const std::wstring sync = PairStateFile(m_dir / L"state", pair, L".sync");
    SyncStateMap state;
    // Wait for the state on disk, not just for the deleted file: the entry must be gone before
    // a.txt returns. A read that fails meanwhile is simply tried again.
    ASSERT_TRUE(WaitUntil([&] { return ReadSyncState(sync, state) && !state.count(L"a.txt"); }));
    EXPECT_TRUE(state.count(L"b.txt"));
    // If the entry were still there, a file unchanged in the source and absent from the target
    // would mean a deletion in the target, and the source would lose it again.
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "abc", time));
    ASSERT_TRUE(WaitUntil([&] { return korvtest::FileExists(Dst() + L"\\a.txt"); })) << "the file came back";
    EXPECT_TRUE(korvtest::FileExists(Src() + L"\\a.txt"));
}

// The deletions wait until the walk is over; an entry changed meanwhile (an
// edit during a long walk) is not deleted.
TEST_F(Engine, AnEntryChangedSinceTheWalkIsNotDeleted) {
    ASSERT_TRUE(PutFile(Src() + L"\\a\\keep.txt", "k"));
    ASSERT_TRUE(PutFile(Dst() + L"\\a\\keep.txt", "k"));
    // Three bytes now and sixteen after the edit, so the change shows in the size even if the two
    // write times are close.
    ASSERT_TRUE(PutFile(Dst() + L"\\a\\old.txt", "old"));
    ASSERT_TRUE(PutFile(Src() + L"\\z\\new.bin", "new"));
    // Walked after a\old.txt was planned for deletion: the user edits it then.
    MirrorCopyChunkSeam edit([&](uint64_t) { EXPECT_TRUE(PutFile(Dst() + L"\\a\\old.txt", "edited meanwhile")); });
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual);
    Start({pair}, Area());
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitRuns(1));
    EXPECT_EQ(mirrortest::FileText(Dst() + L"\\a\\old.txt"), "edited meanwhile");
    const PairStatus s = Status();
    EXPECT_EQ(s.deleted, 0);
    // The skipped deletion is reported as an error of the pass, with the path relative to the
    // root, yet the pass itself finishes and is counted.
    EXPECT_EQ(s.errors, 1);
    EXPECT_EQ(s.errorCode, ERROR_FILE_INVALID);
    EXPECT_EQ(s.errorPath, L"a\\old.txt");
}

// A state file that cannot be written is logged with its code and written
// after the next pass; the map in memory stays the truth.
TEST_F(Engine, AFailedStateWriteIsLoggedAndWrittenAgain) {
    const std::wstring logPath = m_dir / L"app.log";
    Log::Init(logPath, Log::kDebug, 0x100000);
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeTwoWay, kRunManual);
    MirrorOptions options = Area();
    // The guard is off so that carrying over the deletion of b.txt, one of just two files, cannot
    // be held.
    options.guardMaxFiles = 0;
    options.guardPercent = 0;
    Start({pair}, options);
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitRuns(1));
    const std::wstring sync = PairStateFile(m_dir / L"state", pair, L".sync");
    SyncStateMap state;
    // The first pass must have written the file, since the exclusive open below needs an existing
    // one.
    ASSERT_TRUE(ReadSyncState(sync, state));
    {
        // Another program holds the file without sharing it.
        fw::UniqueHandle held(CreateFileW(sync.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.IsValid());
        ASSERT_TRUE(PutFile(Src() + L"\\b.txt", "b"));
        EXPECT_TRUE(m_engine.SyncPairNow(0));
        // The pass finishes and counts although its state could not be saved. The handle is closed
        // at the end of this block, before the test reads the file itself.
        ASSERT_TRUE(WaitRuns(2));
    }
    EXPECT_NE(mirrortest::FileText(logPath).find("Zustand nicht gespeichert"), std::string::npos);
    ASSERT_TRUE(ReadSyncState(sync, state));
    EXPECT_FALSE(state.count(L"b.txt")) << "the old file stayed";
    // The next pass deletes b.txt on the target's side: known from the map in
    // memory, its deletion in the source is carried over, not copied back.
    ASSERT_TRUE(DeleteFileW((Src() + L"\\b.txt").c_str()));
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitRuns(3));
    EXPECT_FALSE(korvtest::FileExists(Dst() + L"\\b.txt"));
    // This pass could write again: the file on disk has caught up with the map and knows a.txt
    // alone.
    ASSERT_TRUE(ReadSyncState(sync, state));
    EXPECT_TRUE(state.count(L"a.txt"));
    EXPECT_FALSE(state.count(L"b.txt"));
    Log::Init(L"", Log::kInfo, 0x100000);
}

// Errors are told once, then not again within 10 minutes (by the test's clock).
TEST_F(Engine, ErrorNotes) {
    std::atomic<uint64_t> now{9000000};
    fw::ClockSeam clock([&] { return now.load(); }, nullptr);
    // A file in the source meets a folder of the same name in the target. Nothing resolves the
    // clash between passes, so each one fails in the same way.
    ASSERT_TRUE(PutFile(Src() + L"\\k", "a file"));
    ASSERT_TRUE(EnsureMirrorFolder(Dst() + L"\\k"));
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual);
    Start({pair}, Area());
    int runs = 0;
    auto pass = [&] {
        EXPECT_TRUE(m_engine.SyncPairNow(0));
        EXPECT_TRUE(WaitRuns(++runs));
    };
    // Counts just the notes that report errors, as others, such as the one for the first run, land
    // in the same list.
    auto errorNotes = [&] {
        int n = 0;
        for (const MirrorNote& note : Notes())
            n += note.errorCount > 0 ? 1 : 0;
        return n;
    };
    pass();
    EXPECT_EQ(errorNotes(), 1);
    const MirrorNote first = Notes().back();
    EXPECT_EQ(first.errorCount, 1);
    EXPECT_EQ(first.lastError, ERROR_DIRECTORY);
    EXPECT_EQ(first.errorPath, L"k");
    now += 5 * 60000;
    pass();
    EXPECT_EQ(errorNotes(), 1) << "5 minutes later";
    // Eleven minutes after the first note but six after the pass that stayed silent: the 10
    // minutes run from the last note told, and a suppressed error does not start them anew.
    now += 6 * 60000;
    pass();
    EXPECT_EQ(errorNotes(), 2) << "11 minutes after the first";
    EXPECT_EQ(Status().errorCode, ERROR_DIRECTORY);
    EXPECT_EQ(Status().errorPath, L"k");
}

}  // namespace
}  // namespace korv
