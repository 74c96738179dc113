// What a pass checks before it acts, through the engine on real folders: an
// edit made on the receiving side while earlier files copy is never
// overwritten, a confirmation lets through only the deletions it was given
// for, and a folder deleted with its files counts them once.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/model/MirrorNames.h"

#include "MirrorEngineSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::FileText;
using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::TreeOf;
using mirrortest::WaitUntil;

constexpr uint64_t kOld = 133000000000000000ull;
constexpr uint64_t kSourceEdit = kOld + 600 * mirrortest::kSecond;
constexpr uint64_t kTargetEdit = kOld + 1200 * mirrortest::kSecond;

class EngineChecks : public mirrortest::EngineFolders {
protected:
    void Start(const MirrorPair& pair, const MirrorOptions& options) {
        m_engine.SetModel({pair}, options);
        ASSERT_TRUE(m_engine.Start());
    }
    PairStatus Status() const { return m_engine.GetPairStatuses().at(0); }
    bool Pass() {
        const int runs = m_engine.GetRunCounter();
        return m_engine.SyncPairNow(0) && mirrortest::WaitUntilSettled(m_engine, runs + 1, [] { return true; });
    }
    // The contents of the files below `root`'s versions folder.
    std::vector<std::string> Versions(const std::wstring& root) const {
        std::vector<std::string> out;
        for (const auto& [path, text] : TreeOf(root + L"\\" + kVersionsFolderName))
            if (text != "<folder>") out.push_back(text);
        return out;
    }

    MirrorEngine m_engine;
};

// While big.bin copies, the user edits z.txt in the target, which the walk
// listed before: one-way the edit stays and the path counts as failed (and
// so does a file that appeared where a new one was to go); the next pass
// copies again.
TEST_F(EngineChecks, AnEditOnTheTargetDuringAOneWayPassStays) {
    const std::string big = mirrortest::RandomBytes(3 * kCopyChunkBytes, 3);
    ASSERT_TRUE(PutFile(Src() + L"\\big.bin", big, kOld));
    ASSERT_TRUE(PutFile(Src() + L"\\y.txt", "new in the source", kOld));
    ASSERT_TRUE(PutFile(Src() + L"\\z.txt", "source version", kSourceEdit));
    ASSERT_TRUE(PutFile(Dst() + L"\\z.txt", "old", kOld));
    std::atomic<bool> edited{false};
    MirrorCopyChunkSeam edit([&](uint64_t) {
        if (edited.exchange(true)) return;
        EXPECT_TRUE(PutFile(Dst() + L"\\z.txt", "edited on the target", kTargetEdit));
        EXPECT_TRUE(PutFile(Dst() + L"\\y.txt", "made on the target"));
    });
    MirrorOptions options = Area();
    options.deleteMode = kDeleteVersions;
    Start(PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual), options);
    ASSERT_TRUE(Pass());
    EXPECT_EQ(FileText(Dst() + L"\\big.bin"), big);
    EXPECT_EQ(FileText(Dst() + L"\\z.txt"), "edited on the target");
    EXPECT_EQ(FileText(Dst() + L"\\y.txt"), "made on the target");
    PairStatus s = Status();
    EXPECT_EQ(s.copied, 1);
    EXPECT_EQ(s.errors, 2);
    EXPECT_EQ(s.errorPath, L"y.txt");
    EXPECT_EQ(s.errorCode, static_cast<int32_t>(kEntryAppearedError));
    std::vector<MirrorRunRecord> log;
    ASSERT_TRUE(ReadRunLog(options.stateFolder, PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual), log));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].errorList,
              (std::vector<std::pair<int32_t, std::wstring>>{{static_cast<int32_t>(kEntryAppearedError), L"y.txt"},
                                                             {static_cast<int32_t>(kEntryChangedError), L"z.txt"}}));

    // Seen by the walk now, the target follows the source as a mirror does,
    // the replaced versions kept.
    ASSERT_TRUE(Pass());
    EXPECT_EQ(FileText(Dst() + L"\\z.txt"), "source version");
    EXPECT_EQ(FileText(Dst() + L"\\y.txt"), "new in the source");
    std::vector<std::string> kept = Versions(Dst());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"edited on the target", "made on the target"}));
}

// Two-way, z.txt changed in the source since the last pass and is about to
// be copied over the target's when the user edits the target's: the two
// versions are a conflict, settled by the pair's rule, and neither is lost.
TEST_F(EngineChecks, AnEditOnTheTargetDuringATwoWayPassIsAConflict) {
    struct Case {
        const char* name;
        int rule;
        const char* sourceAfter;  // z.txt in the source after the pass
        const char* targetAfter;
        std::vector<std::string> sourceVersions;
        std::vector<std::string> targetVersions;
        const char* conflictCopy;  // the copy beside the source's z.txt, if any
    } cases[] = {
        {"newer wins: the edit",
         kConflictNewer,
         "edited on the target",
         "edited on the target",
         {"source version"},
         {},
         nullptr},
        {"both kept",
         kConflictBoth,
         "source version",
         "source version",
         {},
         {"edited on the target"},
         "edited on the target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvtest::RemoveTree(Src());
        korvtest::RemoveTree(Dst());
        ASSERT_TRUE(PutFile(Src() + L"\\z.txt", "old", kOld));
        ASSERT_TRUE(EnsureMirrorFolder(Dst()));
        MirrorOptions options = Area();
        options.stateFolder = m_dir / (std::wstring(L"state-") + std::to_wstring(c.rule));
        options.conflict = c.rule;
        MirrorEngine engine;
        engine.SetModel({PairOf(Src(), Dst(), kMirrorModeTwoWay, kRunManual)}, options);
        ASSERT_TRUE(engine.Start());
        auto pass = [&](int runs) {
            return engine.SyncPairNow(0) && mirrortest::WaitUntilSettled(engine, runs, [] { return true; });
        };
        ASSERT_TRUE(pass(1));
        ASSERT_EQ(FileText(Dst() + L"\\z.txt"), "old");

        const std::string big = mirrortest::RandomBytes(3 * kCopyChunkBytes, 4);
        ASSERT_TRUE(PutFile(Src() + L"\\big.bin", big, kOld));
        ASSERT_TRUE(PutFile(Src() + L"\\z.txt", "source version", kSourceEdit));
        std::atomic<bool> edited{false};
        MirrorCopyChunkSeam edit([&](uint64_t) {
            if (edited.exchange(true)) return;
            EXPECT_TRUE(PutFile(Dst() + L"\\z.txt", "edited on the target", kTargetEdit));
        });
        ASSERT_TRUE(pass(2));
        EXPECT_EQ(FileText(Dst() + L"\\big.bin"), big);
        EXPECT_EQ(FileText(Src() + L"\\z.txt"), c.sourceAfter);
        EXPECT_EQ(FileText(Dst() + L"\\z.txt"), c.targetAfter);
        EXPECT_EQ(Versions(Src()), c.sourceVersions);
        EXPECT_EQ(Versions(Dst()), c.targetVersions);
        std::vector<std::string> copies;
        for (const auto& [path, text] : TreeOf(Src()))
            if (path.find(L"Konflikt") != std::wstring::npos && path.find(kVersionsFolderName) != 0)
                copies.push_back(text);
        EXPECT_EQ(copies, c.conflictCopy ? std::vector<std::string>{c.conflictCopy} : std::vector<std::string>{});
        EXPECT_EQ(engine.GetPairStatuses()[0].errors, 0);
        engine.Stop();
    }
}

// Held: 20 files only in the target (of 30). The engine is paused, the
// deletions confirmed, the trees changed, the engine resumed: the confirmed
// pass deletes what was held, or some of it, and holds anything else again.
TEST_F(EngineChecks, AConfirmationCoversTheHeldDeletionsAlone) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        bool heldAgain;
        HoldReason reason;
        uint64_t heldCount;
    } cases[] = {
        {"nothing changed", [] {}, false, HoldReason::None, 0},
        {"fewer of them",
         [&] {
             for (int i = 0; i < 10; ++i)
                 ASSERT_TRUE(DeleteFileW((Dst() + L"\\extra" + std::to_wstring(i)).c_str()));
         },
         false, HoldReason::None, 0},
        {"as many, but others",
         [&] {
             for (int i = 0; i < 10; ++i) {
                 ASSERT_TRUE(DeleteFileW((Dst() + L"\\extra" + std::to_wstring(i)).c_str()));
                 ASSERT_TRUE(PutFile(Dst() + L"\\other" + std::to_wstring(i), "o"));
             }
         },
         true, HoldReason::Percent, 20},
        {"the source emptied and 200 more in the target",
         [&] {
             for (int i = 0; i < 10; ++i)
                 ASSERT_TRUE(DeleteFileW((Src() + L"\\keep" + std::to_wstring(i)).c_str()));
             for (int i = 0; i < 200; ++i)
                 ASSERT_TRUE(PutFile(Dst() + L"\\more" + std::to_wstring(i), "m"));
         },
         true, HoldReason::EmptySide, 230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvtest::RemoveTree(Src());
        korvtest::RemoveTree(Dst());
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(PutFile(Src() + L"\\keep" + std::to_wstring(i), "k"));
            ASSERT_TRUE(PutFile(Dst() + L"\\keep" + std::to_wstring(i), "k"));
        }
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(PutFile(Dst() + L"\\extra" + std::to_wstring(i), "x"));
        MirrorEngine engine;
        engine.SetModel({PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual)}, Area());
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(engine.SyncPairNow(0));
        ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, 1, [] { return true; }));
        ASSERT_TRUE(engine.GetPairStatuses()[0].deletionsHeld);

        engine.Pause();
        EXPECT_EQ(engine.ConfirmPendingDeletions(), 1);
        c.meanwhile();
        const size_t before = TreeOf(Dst()).size();
        engine.Resume();
        ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, 2, [] { return true; }));
        const PairStatus s = engine.GetPairStatuses()[0];
        EXPECT_EQ(s.deletionsHeld, c.heldAgain);
        EXPECT_EQ(s.holdReason, c.reason);
        EXPECT_EQ(s.heldCount, c.heldCount);
        if (c.heldAgain) {
            EXPECT_EQ(s.deleted, 0);
            EXPECT_EQ(TreeOf(Dst()).size(), before) << "nothing deleted";
        } else {
            EXPECT_EQ(TreeOf(Src()), TreeOf(Dst()));
        }
        engine.Stop();
    }
}

// While z.bin itself copies, the user edits the copy it is to replace, or
// puts a file where a new one is to go: the edit stays (no versions folder
// to catch it), the path counts as failed, and no partial copy is left. In
// two-way mode the next pass settles the two versions as a conflict.
TEST_F(EngineChecks, AnEditOfTheFileBeingCopiedOverStays) {
    struct Case {
        const char* name;
        int mode;
        bool targetExisted;
        uint32_t error;
    } cases[] = {
        {"mirror, a changed file", kMirrorModeMirror, true, kEntryChangedError},
        {"mirror, a new file", kMirrorModeMirror, false, kEntryAppearedError},
        {"two-way, a changed file", kMirrorModeTwoWay, true, kEntryChangedError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvtest::RemoveTree(Src());
        korvtest::RemoveTree(Dst());
        ASSERT_TRUE(EnsureMirrorFolder(Src()));
        ASSERT_TRUE(EnsureMirrorFolder(Dst()));
        if (c.targetExisted) {
            ASSERT_TRUE(PutFile(Src() + L"\\z.bin", "old", kOld));
            ASSERT_TRUE(PutFile(Dst() + L"\\z.bin", "old", kOld));
        }
        MirrorOptions options = Area();
        options.stateFolder =
            m_dir / (std::wstring(L"state-own-") + std::to_wstring(c.mode) + (c.targetExisted ? L"-changed" : L"-new"));
        options.deleteMode = kDeletePermanent;
        MirrorEngine engine;
        const MirrorPair pair = PairOf(Src(), Dst(), c.mode, kRunManual);
        engine.SetModel({pair}, options);
        ASSERT_TRUE(engine.Start());
        int runs = 0;
        auto pass = [&] {
            return engine.SyncPairNow(0) && mirrortest::WaitUntilSettled(engine, ++runs, [] { return true; });
        };
        ASSERT_TRUE(pass());

        const std::string big = mirrortest::RandomBytes(3 * kCopyChunkBytes, 5);
        ASSERT_TRUE(PutFile(Src() + L"\\z.bin", big, kSourceEdit));
        {
            std::atomic<bool> edited{false};
            MirrorCopyChunkSeam edit([&](uint64_t) {
                if (edited.exchange(true)) return;
                EXPECT_TRUE(PutFile(Dst() + L"\\z.bin", "edited on the target", kTargetEdit));
            });
            ASSERT_TRUE(pass());
        }
        EXPECT_EQ(FileText(Dst() + L"\\z.bin"), "edited on the target");
        EXPECT_TRUE(FileText(Src() + L"\\z.bin") == big);
        const PairStatus s = engine.GetPairStatuses()[0];
        EXPECT_EQ(s.copied, 0);
        EXPECT_EQ(s.errors, 1);
        EXPECT_EQ(s.errorPath, L"z.bin");
        EXPECT_EQ(s.errorCode, static_cast<int32_t>(c.error));
        for (const auto& [path, text] : TreeOf(Dst()))
            EXPECT_FALSE(IsPartialCopyName(path)) << "left behind: " << path;

        if (c.mode == kMirrorModeTwoWay) {
            // Newer wins: the edit, and the source's version goes to its
            // versions folder.
            ASSERT_TRUE(pass());
            EXPECT_EQ(FileText(Src() + L"\\z.bin"), "edited on the target");
            EXPECT_EQ(FileText(Dst() + L"\\z.bin"), "edited on the target");
            EXPECT_TRUE(Versions(Src()) == std::vector<std::string>{big}) << "the source's version kept";
        }
        engine.Stop();
    }
}

// The user empties the source on purpose: the pass holds the deletions for
// the empty side, and once confirmed they run, in either direction of a
// two-way pair too. A confirmation that could never be carried out would
// hold them for good.
TEST_F(EngineChecks, AConfirmedEmptySideRuns) {
    for (const bool twoWay : {false, true}) {
        SCOPED_TRACE(twoWay ? "two-way, the target emptied" : "mirror, the source emptied");
        korvtest::RemoveTree(Src());
        korvtest::RemoveTree(Dst());
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(PutFile(Src() + L"\\f" + std::to_wstring(i), "f", kOld));
            ASSERT_TRUE(PutFile(Dst() + L"\\f" + std::to_wstring(i), "f", kOld));
        }
        MirrorOptions options = Area();
        options.stateFolder = m_dir / (twoWay ? L"state-empty-2" : L"state-empty-1");
        MirrorEngine engine;
        engine.SetModel({PairOf(Src(), Dst(), twoWay ? kMirrorModeTwoWay : kMirrorModeMirror, kRunManual)}, options);
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(engine.SyncPairNow(0));
        ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, 1, [] { return true; }));
        const std::wstring emptied = twoWay ? Dst() : Src();
        const std::wstring kept = twoWay ? Src() : Dst();
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(DeleteFileW((emptied + L"\\f" + std::to_wstring(i)).c_str()));
        ASSERT_TRUE(engine.SyncPairNow(0));
        ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, 2, [] { return true; }));
        PairStatus s = engine.GetPairStatuses()[0];
        ASSERT_TRUE(s.deletionsHeld);
        EXPECT_EQ(s.holdReason, HoldReason::EmptySide);
        EXPECT_EQ(s.heldCount, 20u);

        EXPECT_EQ(engine.ConfirmPendingDeletions(), 1);
        ASSERT_TRUE(mirrortest::WaitUntilSettled(engine, 3, [] { return true; }));
        s = engine.GetPairStatuses()[0];
        EXPECT_FALSE(s.deletionsHeld);
        EXPECT_EQ(s.deleted, 20);
        EXPECT_TRUE(TreeOf(kept).empty());
        engine.Stop();
    }
}

// The user confirms the 20 held deletions while a pass of the pair is under
// way, one that finds 60 more files to delete and holds 80: the confirmation
// covers the 20 that were shown, not the 80 the user never saw.
TEST_F(EngineChecks, AConfirmationDuringAPassCoversWhatWasShown) {
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(PutFile(Src() + L"\\keep" + std::to_wstring(i), "k", kOld));
        ASSERT_TRUE(PutFile(Dst() + L"\\keep" + std::to_wstring(i), "k", kOld));
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(PutFile(Dst() + L"\\extra" + std::to_wstring(i), "x"));
    Start(PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual), Area());
    ASSERT_TRUE(Pass());
    ASSERT_TRUE(Status().deletionsHeld);
    ASSERT_EQ(Status().heldCount, 20u);

    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(PutFile(Dst() + L"\\more" + std::to_wstring(i), "m"));
    ASSERT_TRUE(PutFile(Src() + L"\\big.bin", mirrortest::RandomBytes(3 * kCopyChunkBytes, 6)));
    std::atomic<int> confirmed{-1};
    MirrorCopyChunkSeam confirm([&](uint64_t) {
        if (confirmed.load() < 0) confirmed = m_engine.ConfirmPendingDeletions();
    });
    const int runs = m_engine.GetRunCounter();
    ASSERT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(mirrortest::WaitUntilSettled(m_engine, runs + 2, [] { return true; }))
        << "the pass, then the confirmed one";
    EXPECT_EQ(confirmed.load(), 1);
    const PairStatus s = Status();
    EXPECT_TRUE(s.deletionsHeld);
    EXPECT_EQ(s.heldCount, 80u);
    EXPECT_EQ(s.deleted, 0);
    EXPECT_EQ(TreeOf(Dst()).size(), 91u) << "nothing deleted";
}

// A confirmation not yet carried out lapses with a pause and with a
// discard: the next pass holds again. (The pair is paused on its own first,
// so that no pass takes the confirmation before.)
TEST_F(EngineChecks, PauseAndDiscardDropAConfirmation) {
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(PutFile(Src() + L"\\keep" + std::to_wstring(i), "k"));
        ASSERT_TRUE(PutFile(Dst() + L"\\keep" + std::to_wstring(i), "k"));
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(PutFile(Dst() + L"\\extra" + std::to_wstring(i), "x"));
    Start(PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual), Area());
    ASSERT_TRUE(Pass());
    ASSERT_TRUE(Status().deletionsHeld);
    for (const char* how : {"pause", "discard"}) {
        SCOPED_TRACE(how);
        m_engine.SetPairPaused(0, true);
        EXPECT_EQ(m_engine.ConfirmPendingDeletions(), 1);
        EXPECT_FALSE(Status().deletionsHeld);
        if (std::string(how) == "pause") {
            m_engine.Pause();
            EXPECT_TRUE(Status().deletionsHeld) << "held again at once";
            EXPECT_EQ(Status().holdReason, HoldReason::Percent);
            m_engine.Resume();
        } else {
            EXPECT_EQ(m_engine.DiscardPendingDeletions(), 1);
            EXPECT_EQ(m_engine.DiscardPendingDeletions(), 0);
        }
        m_engine.SetPairPaused(0, false);
        ASSERT_TRUE(Pass());
        EXPECT_TRUE(Status().deletionsHeld);
        EXPECT_EQ(Status().deleted, 0);
        EXPECT_EQ(TreeOf(Dst()).size(), 30u);
    }
}

// A pass over changed paths between the hold and the confirmation (a new
// file copied, nothing to delete) leaves the hold as it was: confirmed, the
// held deletions run.
TEST_F(EngineChecks, AConfirmationAfterAPassOverChangedPathsStillCoversTheHold) {
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(PutFile(Src() + L"\\keep" + std::to_wstring(i), "k"));
        ASSERT_TRUE(PutFile(Dst() + L"\\keep" + std::to_wstring(i), "k"));
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(PutFile(Dst() + L"\\extra" + std::to_wstring(i), "x"));
    Start(PairOf(Src(), Dst(), kMirrorModeMirror, kRunContinuous), Area());
    ASSERT_TRUE(mirrortest::WaitUntilSettled(m_engine, 1, [&] { return Status().deletionsHeld; }));
    ASSERT_TRUE(PutFile(Src() + L"\\new.txt", "n"));
    ASSERT_TRUE(mirrortest::WaitUntilSettled(m_engine, 2, [&] { return korvtest::FileExists(Dst() + L"\\new.txt"); }));
    EXPECT_TRUE(Status().deletionsHeld);
    const int runs = m_engine.GetRunCounter();
    EXPECT_EQ(m_engine.ConfirmPendingDeletions(), 1);
    ASSERT_TRUE(mirrortest::WaitUntilSettled(m_engine, runs + 1, [] { return true; }));
    EXPECT_FALSE(Status().deletionsHeld);
    EXPECT_EQ(Status().deleted, 20);
    EXPECT_EQ(TreeOf(Src()), TreeOf(Dst()));
}

// A continuous pair whose source folder d is deleted with its 60 files: the
// changed paths name d and the files below it, and the deletion counts 61
// (the folder and its files) as a full pass does, under a guard of 100.
TEST_F(EngineChecks, AFolderDeletedWithItsFilesCountsThemOnce) {
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(PutFile(Src() + L"\\d\\f" + std::to_wstring(i), "f"));
        ASSERT_TRUE(PutFile(Dst() + L"\\d\\f" + std::to_wstring(i), "f"));
    }
    ASSERT_TRUE(PutFile(Src() + L"\\keep", "k"));
    ASSERT_TRUE(PutFile(Dst() + L"\\keep", "k"));
    // The pass waits until the changes are quiet for 1.5 s: one batch.
    MirrorOptions options = Area();
    options.guardMaxFiles = 100;
    options.guardPercent = 0;
    Start(PairOf(Src(), Dst(), kMirrorModeMirror, kRunContinuous), options);
    ASSERT_TRUE(mirrortest::WaitUntilSettled(m_engine, 1, [] { return true; }));
    korvtest::RemoveTree(Src() + L"\\d");
    ASSERT_TRUE(WaitUntil([&] { return !korvtest::FileExists(Dst() + L"\\d") || Status().deletionsHeld; }));
    const PairStatus s = Status();
    EXPECT_FALSE(s.deletionsHeld) << "held " << s.heldCount;
    EXPECT_EQ(TreeOf(Dst()), TreeOf(Src()));
}

}  // namespace
}  // namespace korv
