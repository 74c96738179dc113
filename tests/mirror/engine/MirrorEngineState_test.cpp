// A two-way pair's state is used only for the folders it was recorded for: a
// target swapped for an older copy of itself, or a state kept before the
// roots were, never makes a pass delete new work or put an older file over a
// newer one. A deletion that fails stays pending, and copies cut short leave
// nothing behind for good.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/SyncState.h"

#include "MirrorEngineSupport.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include "fw/UniqueHandle.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::TreeOf;
using mirrortest::WaitUntil;
using Tree = std::map<std::wstring, std::string>;

constexpr uint64_t kT1 = 133000000000000000ull;
constexpr uint64_t kT2 = kT1 + 36000000000ull;  // an hour later
constexpr wchar_t kPartial[] = L".korv-partial";

class EngineState : public mirrortest::EngineFolders {
protected:
    void Start(const MirrorPair& pair) {
        m_pair = pair;
        m_engine.SetModel({pair}, Area());
        ASSERT_TRUE(m_engine.Start());
    }
    // One full pass on request, waited for.
    void Pass() {
        const int runs = m_engine.GetRunCounter();
        ASSERT_TRUE(m_engine.SyncPairNow(0));
        ASSERT_TRUE(WaitUntil([&] {
            const PairState s = m_engine.GetPairStatuses()[0].state;
            return m_engine.GetRunCounter() > runs && (s == PairState::Idle || s == PairState::Error);
        }));
    }
    PairStatus Status() const { return m_engine.GetPairStatuses()[0]; }
    std::wstring StateFile() const { return PairStateFile(m_dir / L"state", m_pair, L".sync"); }
    // The entries whose names begin with the stem, e.g. conflict copies of a file.
    static Tree Named(const Tree& tree, const std::wstring& stem) {
        Tree out;
        for (const auto& [path, text] : tree)
            if (path.rfind(stem, 0) == 0) out[path] = text;
        return out;
    }

    MirrorPair m_pair;
    MirrorEngine m_engine;
};

// The target is swapped between two passes for a copy of it made before the
// last edits (a second stick under the same path, a restored backup): the
// edited file and the file made since survive in the source and reach the
// target; the older version is kept beside them as a conflict copy.
TEST_F(EngineState, ATargetSwappedForAnOlderCopyOfItself) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "first", kT1));
    ASSERT_TRUE(PutFile(Src() + L"\\b.txt", "b", kT1));
    Start(PairOf(Src(), Dst(), kMirrorModeTwoWay, kRunManual));
    Pass();
    const std::wstring older = m_dir / L"older copy";
    ASSERT_TRUE(EnsureMirrorFolder(older));
    for (const wchar_t* name : {L"a.txt", L"b.txt"})
        ASSERT_TRUE(CopyFileW((Dst() + L"\\" + name).c_str(), (older + L"\\" + name).c_str(), TRUE));
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "edited", kT2));
    ASSERT_TRUE(PutFile(Src() + L"\\new.txt", "new work", kT2));
    Pass();
    ASSERT_EQ(mirrortest::FileText(Dst() + L"\\new.txt"), "new work");

    ASSERT_TRUE(MoveFileW(Dst().c_str(), (m_dir / L"the stick of last week").c_str()));
    ASSERT_TRUE(MoveFileW(older.c_str(), Dst().c_str()));
    Pass();
    EXPECT_EQ(Status().errors, 0);
    for (const std::wstring& root : {Src(), Dst()}) {
        SCOPED_TRACE(korv::WideToUtf8(root));
        EXPECT_EQ(mirrortest::FileText(root + L"\\a.txt"), "edited");
        EXPECT_EQ(mirrortest::FileText(root + L"\\new.txt"), "new work");
        EXPECT_EQ(mirrortest::FileText(root + L"\\b.txt"), "b");
    }
    const Tree kept = Named(TreeOf(Src()), L"a (Konflikt ");
    ASSERT_EQ(kept.size(), 1u) << "the older version beside the newer";
    EXPECT_EQ(kept.begin()->second, "first");

    // The state now is of the folder in place: a deletion there carries over again.
    ASSERT_TRUE(DeleteFileW((Dst() + L"\\b.txt").c_str()));
    Pass();
    EXPECT_FALSE(korvtest::FileExists(Src() + L"\\b.txt"));
    m_engine.Stop();
}

// A state file kept before the roots were (an older program's) tells
// changes, but a file it knows that is gone from one side is copied back:
// which folders it was of is not known. The pass records the roots, and from
// then on deletions carry over.
TEST_F(EngineState, AStateWithoutRootsDeletesNothing) {
    ASSERT_TRUE(PutFile(Src() + L"\\made in the source.txt", "work", kT1));
    ASSERT_TRUE(PutFile(Src() + L"\\kept.txt", "k", kT1));
    ASSERT_TRUE(PutFile(Dst() + L"\\kept.txt", "k", kT1));
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeTwoWay, kRunManual);
    SyncStateMap old;
    old[L"made in the source.txt"] = {false, 4, kT1};
    old[L"kept.txt"] = {false, 1, kT1};
    ASSERT_TRUE(WriteSyncState(PairStateFile(m_dir / L"state", pair, L".sync"), old));
    Start(pair);
    Pass();
    EXPECT_EQ(mirrortest::FileText(Src() + L"\\made in the source.txt"), "work");
    EXPECT_EQ(mirrortest::FileText(Dst() + L"\\made in the source.txt"), "work");
    SyncStateMap state;
    SyncRoots roots;
    ASSERT_TRUE(ReadSyncState(StateFile(), state, &roots));
    EXPECT_TRUE(roots.source.has_value());
    EXPECT_TRUE(roots.target.has_value());

    ASSERT_TRUE(DeleteFileW((Dst() + L"\\kept.txt").c_str()));
    Pass();
    EXPECT_FALSE(korvtest::FileExists(Src() + L"\\kept.txt"));
    m_engine.Stop();
}

// A deletion carried over to the source fails (the file is held open): the
// next pass deletes it, instead of taking it for new and copying it back.
TEST_F(EngineState, AFailedDeletionStaysPending) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a", kT1));
    ASSERT_TRUE(PutFile(Src() + L"\\d\\b.txt", "b", kT1));
    Start(PairOf(Src(), Dst(), kMirrorModeTwoWay, kRunManual));
    Pass();
    ASSERT_TRUE(DeleteFileW((Dst() + L"\\a.txt").c_str()));
    ASSERT_TRUE(DeleteFileW((Dst() + L"\\d\\b.txt").c_str()));
    ASSERT_TRUE(RemoveDirectoryW((Dst() + L"\\d").c_str()));
    {
        fw::UniqueHandle held(CreateFileW((Src() + L"\\a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        fw::UniqueHandle heldToo(CreateFileW((Src() + L"\\d\\b.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held && heldToo);
        Pass();
        EXPECT_EQ(Status().errors, 2);
        EXPECT_TRUE(korvtest::FileExists(Src() + L"\\a.txt"));
    }
    Pass();
    EXPECT_EQ(TreeOf(Src()), Tree{});
    EXPECT_EQ(TreeOf(Dst()), Tree{});
    m_engine.Stop();
}

// Partial copies left on a side (by a copy cut short, whose file was not
// copied again) go at the next full pass, on the sides the pair writes into:
// both for a two-way pair, the target alone for a one-way pair.
TEST_F(EngineState, LeftoverPartialCopiesGo) {
    for (int mode : {kMirrorModeTwoWay, kMirrorModeMirror}) {
        SCOPED_TRACE(mode);
        korvtest::TempDir dir;
        const std::wstring src = dir / L"src";
        const std::wstring dst = dir / L"dst";
        for (const std::wstring& root : {src, dst}) {
            ASSERT_TRUE(PutFile(root + L"\\keep.txt", "k", kT1));
            ASSERT_TRUE(PutFile(root + L"\\big.bin" + kPartial, "half"));
            ASSERT_TRUE(PutFile(root + L"\\sub\\deep.doc" + kPartial, "half"));
        }
        MirrorEngine engine;
        MirrorOptions options = Area();
        options.stateFolder = dir / L"state";
        engine.SetModel({PairOf(src, dst, mode, kRunManual)}, options);
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(engine.SyncPairNow(0));
        ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, 1, [] { return true; }));
        engine.Stop();
        const Tree clean = {{L"keep.txt", "k"}, {L"sub", "<folder>"}};
        EXPECT_EQ(TreeOf(dst), clean);
        if (mode == kMirrorModeTwoWay) {
            EXPECT_EQ(TreeOf(src), clean);
        } else {
            EXPECT_EQ(TreeOf(src).size(), 4u) << "a one-way pair never writes into its source";
        }
    }
}

// A copy towards the source killed half-way, and the file deleted in the
// target before the next pass: that pass leaves no partial file in the source.
TEST_F(EngineState, APartialCopyOfAFileDeletedSinceGoes) {
    const std::string big = mirrortest::RandomBytes(9 * 1048576, 7);
    ASSERT_TRUE(PutFile(Dst() + L"\\big.bin", big));
    korvtest::ChildProcess helper;
    ASSERT_TRUE(helper.StartUntilReady(
        L"korv_mirror_helper.exe", L"engine " + mirrortest::Quoted(Src()) + L" " + mirrortest::Quoted(Dst()) + L" " +
                                       mirrortest::Quoted(m_dir / L"state") + L" chunk:1"))
        << "the helper did not get to its moment";
    ASSERT_TRUE(helper.Kill());
    ASSERT_TRUE(korvtest::FileExists(Src() + L"\\big.bin" + kPartial));
    ASSERT_TRUE(DeleteFileW((Dst() + L"\\big.bin").c_str()));
    Start(PairOf(Src(), Dst(), kMirrorModeTwoWay, kRunManual));
    Pass();
    m_engine.Stop();
    EXPECT_EQ(TreeOf(Src()), Tree{});
    EXPECT_EQ(TreeOf(Dst()), Tree{});
}

}  // namespace
}  // namespace korv
