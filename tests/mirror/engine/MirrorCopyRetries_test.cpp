// Copies that wait for another program, copies stopped or paused half-way,
// and a copying process killed as a crash would kill it.
#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorFileOps.h"
#include "mirror/engine/MirrorHash.h"
#include "mirror/engine/MirrorListing.h"

#include "MirrorTestFiles.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace korv {
namespace {

using mirrortest::FileText;
using mirrortest::PutFile;
using mirrortest::Quoted;

constexpr uint64_t kMiB = 1048576;

// A failed hash is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The test then goes on with whatever string is left.
std::wstring Hash(const std::wstring& path) {
    std::wstring hex;
    EXPECT_TRUE(FileSha256(path, hex, nullptr)) << "no hash";
    return hex;
}

// Only the kind, path and size are filled in, and the other fields keep their defaults. The size
// must match the source the test has put there, such as 16 for "the new contents".
MirrorOp ChangedOp(const std::wstring& relPath, uint64_t size) {
    MirrorOp op;
    op.kind = MirrorOpKind::Changed;
    op.relPath = relPath;
    op.size = size;
    return op;
}

// Starts each test with a 16-byte source and a shorter old target of the same name, so that the
// text of the target alone tells whether the copy took place.
class MirrorCopyRetries : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PutFile(m_dir / L"src\\a.bin", "the new contents"));
        ASSERT_TRUE(PutFile(m_dir / L"dst\\a.bin", "old"));
    }
    std::wstring Src() const { return m_dir / L"src"; }
    std::wstring Dst() const { return m_dir / L"dst"; }

    korvtest::TempDir m_dir;
};

// Another program holds the source open without sharing, then lets go: the
// copy waits, retries and gets through.
TEST_F(MirrorCopyRetries, ASourceHeldByAnotherProgram) {
    korvtest::ChildProcess holder;
    // The copy may start only once the helper holds the file, otherwise it could get through at
    // its first attempt and no retry would be seen.
    ASSERT_TRUE(holder.StartUntilReady(L"korv_mirror_helper.exe", L"hold " + Quoted(Src() + L"\\a.bin") + L" 700"));
    MirrorOptions options;
    options.retryCount = 20;
    options.retryWaitMs = 500;  // the budget allows 20 such waits
    MirrorOp op = ChangedOp(L"a.bin", 16);
    MirrorRunStats stats;
    EXPECT_TRUE(ExecuteMirrorOp(Src(), Dst(), op, options, nullptr, stats));
    EXPECT_EQ(stats.copied, 1);
    EXPECT_EQ(stats.errors, 0);
    // How many retries it takes depends on the speed of the machine, so only a lower limit is
    // checked. The next line still ties the time waited exactly to that number.
    EXPECT_GE(stats.retries, 1);
    EXPECT_EQ(stats.retryWaitMs, static_cast<uint64_t>(stats.retries) * 500);
    EXPECT_EQ(FileText(Dst() + L"\\a.bin"), "the new contents");
    EXPECT_EQ(holder.WaitForExit(korvtest::kWaitLimitMs), 0);
}

TEST_F(MirrorCopyRetries, TheBudgetOfAPassIsSpent) {
    korvtest::ChildProcess holder;
    ASSERT_TRUE(holder.StartUntilReady(L"korv_mirror_helper.exe", L"hold " + Quoted(Src() + L"\\a.bin") + L" 60000"));
    MirrorOptions options;
    options.retryWaitMs = 100;
    MirrorOp op = ChangedOp(L"a.bin", 16);
    MirrorRunStats stats;
    // This leaves 99 ms of the budget while the next wait needs 100. A wait that does not fit is
    // not shortened but left out, so the copy fails after its first attempt.
    stats.retryWaitMs = kRetryBudgetMs - 99;  // what earlier copies of the pass waited
    // True means that the pass may go on to its next op, not that this copy worked. The failure is
    // found in stats.
    EXPECT_TRUE(ExecuteMirrorOp(Src(), Dst(), op, options, nullptr, stats));
    EXPECT_EQ(stats.retries, 0) << "no wait beyond the budget";
    EXPECT_EQ(stats.errors, 1);
    EXPECT_EQ(stats.firstErrorCode, static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(FileText(Dst() + L"\\a.bin"), "old");
    // A copy that fails for good leaves no partial file beside the old target.
    EXPECT_EQ(FileText(Dst() + L"\\a.bin.korv-partial"), "<missing>");
}

TEST_F(MirrorCopyRetries, AStopWhileWaiting) {
    korvtest::ChildProcess holder;
    ASSERT_TRUE(holder.StartUntilReady(L"korv_mirror_helper.exe", L"hold " + Quoted(Src() + L"\\a.bin") + L" 60000"));
    MirrorOptions options;
    options.retryWaitMs = 60000;
    MirrorControl control;
    // The stop comes while the copy waits to try again, whatever the speed.
    int sleeps = 0;
    // The callback runs where the copy would sleep, so the stop is certain to fall inside the
    // wait. The variables it captures are declared before the seam and therefore outlive it.
    MirrorSleepSeam waiting([&](unsigned) {
        ++sleeps;
        control.stop = true;
    });
    MirrorOp op = ChangedOp(L"a.bin", 16);
    MirrorRunStats stats;
    EXPECT_FALSE(ExecuteMirrorOp(Src(), Dst(), op, options, &control, stats)) << "the pass must stop";
    EXPECT_EQ(sleeps, 1) << "the wait ends at its next step";
    EXPECT_EQ(stats.errors, 0) << "a stop is no error";
    // The retry is counted when its wait begins, so it shows here although the stop kept the
    // second attempt from happening.
    EXPECT_EQ(stats.retries, 1);
    EXPECT_TRUE(op.recordInState);
    EXPECT_EQ(FileText(Dst() + L"\\a.bin"), "old");
    EXPECT_EQ(FileText(Dst() + L"\\a.bin.korv-partial"), "<missing>");
}

// Locked files by a clock of the test's own: each is tried 1 + retryCount
// times; four of them use up the 120 s of the pass, and the fifth fails at
// its first attempt. Refusals that no retry mends fail at once.
TEST(MirrorCopyRetryBudget, FourLockedFilesSpendTheBudget) {
    korvtest::TempDir dir;
    // With this clock the 120 s of waiting are only counted, so the test does not take two
    // minutes.
    mirrortest::FakeClock clock;
    // Declared after dir, so the handles close before the temporary folder is removed. Files still
    // locked could not be deleted.
    std::vector<fw::UniqueHandle> locks;
    for (int i = 0; i < 5; ++i) {
        const std::wstring path = dir / (L"src\\f" + std::to_wstring(i));
        ASSERT_TRUE(PutFile(path, "locked"));
        // A share mode of 0 refuses other opens from the same process too, so no helper process is
        // needed here.
        locks.emplace_back(
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(locks.back().IsValid());
    }
    ASSERT_TRUE(CreateDirectoryW((dir / L"dst").c_str(), nullptr));
    MirrorOptions options;  // 3 retries, 10 s apart
    MirrorRunStats stats;
    for (int i = 0; i < 5; ++i) {
        MirrorOp op = ChangedOp(L"f" + std::to_wstring(i), 6);
        EXPECT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", op, options, nullptr, stats));
        // The count of retries goes 3, 6, 9, 12 and stays at 12 for the fifth file, while the
        // errors rise by one for each file.
        EXPECT_EQ(stats.retries, std::min(i + 1, 4) * 3) << i;
        EXPECT_EQ(stats.errors, i + 1);
    }
    // Four files with 3 waits of 10000 ms each make 120000 ms, which is the whole budget.
    EXPECT_EQ(stats.retryWaitMs, 120000u);
    EXPECT_EQ(clock.Slept(), 120000u) << "each wait in full";
    EXPECT_EQ(stats.errorList.back(),
              std::make_pair(static_cast<int32_t>(ERROR_SHARING_VIOLATION), std::wstring(L"f4")));

    // Access denied (a folder in the source's place) is not retried.
    ASSERT_TRUE(CreateDirectoryW((dir / L"src\\folder").c_str(), nullptr));
    // New stats are needed here: with the spent budget of the old ones there would be no retry in
    // any case, and the check below would prove nothing.
    MirrorRunStats fresh;
    MirrorOp op = ChangedOp(L"folder", 6);
    EXPECT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", op, options, nullptr, fresh));
    EXPECT_EQ(fresh.retries, 0);
    EXPECT_EQ(fresh.firstErrorCode, static_cast<uint32_t>(ERROR_ACCESS_DENIED));
}

// Sets up a copy that is long enough to be stopped, paused or killed in the middle. The hash of
// the small old target is kept, to show later that it was not touched.
class BigCopy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryW(Src().c_str(), nullptr));
        ASSERT_TRUE(korvtest::MakeFileOfSize(m_dir / L"src\\big.bin", kSize));
        ASSERT_TRUE(PutFile(m_dir / L"dst\\big.bin", mirrortest::RandomBytes(4096, 5)));
        m_oldHash = Hash(m_dir / L"dst\\big.bin");
    }
    std::wstring Src() const { return m_dir / L"src"; }
    std::wstring Dst() const { return m_dir / L"dst"; }

    // Above the 64 MiB from which copies are unbuffered, so the stop, the pause and the kill are
    // tried on that kind of transfer.
    static constexpr uint64_t kSize = 200 * kMiB;
    korvtest::TempDir m_dir;
    std::wstring m_oldHash;
};

TEST_F(BigCopy, StopHalfWay) {
    MirrorControl control;
    std::atomic<int> chunksAfterStop{0};
    // The count comes before the stop is set, so the chunk that asks for the stop is not counted
    // as one that came after it.
    MirrorCopyChunkSeam watch([&](uint64_t written) {
        if (control.stop) ++chunksAfterStop;
        if (written >= 10 * kMiB) control.stop = true;
    });
    MirrorOp op = ChangedOp(L"big.bin", kSize);
    MirrorRunStats stats;
    EXPECT_FALSE(ExecuteMirrorOp(Src(), Dst(), op, MirrorOptions{}, &control, stats));
    EXPECT_LE(chunksAfterStop.load(), 2) << "the stop is seen within a few chunks";
    EXPECT_EQ(stats.errors, 0);
    EXPECT_EQ(stats.copied, 0);
    EXPECT_EQ(Hash(Dst() + L"\\big.bin"), m_oldHash) << "the old target is intact";
    EXPECT_EQ(FileText(Dst() + L"\\big.bin.korv-partial"), "<missing>");
}

TEST_F(BigCopy, PauseHalfWayThenResume) {
    MirrorControl control;
    // These are atomic because the chunk callback writes lastWritten while the resumer thread
    // reads it.
    std::atomic<uint64_t> lastWritten{0};
    std::atomic<uint64_t> pausedAt{0};
    MirrorCopyChunkSeam watch([&](uint64_t written) {
        lastWritten = written;
        // The pause is asked for only once. Without the check of pausedAt, the first chunk after
        // the resume would pause the copy again, and the resumer, which clears the pause a single
        // time, would be gone.
        if (written >= 10 * kMiB && !pausedAt) {
            pausedAt = written;
            control.pause = true;
        }
    });
    // Plain variables are enough here: only the resumer writes them, and they are read after join.
    uint64_t atPause = 0;
    uint64_t afterWaiting = 0;
    std::thread resumer([&] {
        while (!control.pause)
            Sleep(10);
        // The first wait lets a chunk that was under way finish before the count is read. The
        // second gives a copy that ignores the pause time to move on and be noticed.
        Sleep(200);
        atPause = lastWritten;
        Sleep(300);
        afterWaiting = lastWritten;
        control.pause = false;
    });
    MirrorOp op = ChangedOp(L"big.bin", kSize);
    MirrorRunStats stats;
    EXPECT_TRUE(ExecuteMirrorOp(Src(), Dst(), op, MirrorOptions{}, &control, stats));
    resumer.join();
    EXPECT_EQ(atPause, pausedAt.load()) << "paused after the chunk that asked for it";
    EXPECT_EQ(afterWaiting, atPause) << "nothing copied while paused";
    EXPECT_EQ(stats.copied, 1);
    EXPECT_EQ(MirrorFileInfo(Dst() + L"\\big.bin").size, kSize);
    EXPECT_EQ(Hash(Dst() + L"\\big.bin"), Hash(Src() + L"\\big.bin"));
    EXPECT_EQ(FileText(Dst() + L"\\big.bin.korv-partial"), "<missing>");
}

// A process copying over the target is killed half-way: the target keeps its
// old bytes, and the next copy replaces what the killed one left.
TEST_F(BigCopy, KilledHalfWay) {
    // The copy runs in a process of its own, because a killed process gets no chance to tidy up,
    // unlike a copy stopped through MirrorControl.
    korvtest::ChildProcess copier;
    ASSERT_TRUE(copier.StartUntilReady(L"korv_mirror_helper.exe",
                                       L"copy " + Quoted(Src()) + L" " + Quoted(Dst()) + L" big.bin"))
        << "the helper did not get half-way";
    ASSERT_TRUE(copier.Kill());
    EXPECT_EQ(Hash(Dst() + L"\\big.bin"), m_oldHash);
    // The partial file proves that the kill came before the copy had finished, so the intact
    // target above means something.
    const MirrorEntry leftover = MirrorFileInfo(Dst() + L"\\big.bin.korv-partial");
    EXPECT_TRUE(leftover.exists) << "what the killed copy left";

    MirrorOp op = ChangedOp(L"big.bin", kSize);
    MirrorRunStats stats;
    EXPECT_TRUE(ExecuteMirrorOp(Src(), Dst(), op, MirrorOptions{}, nullptr, stats));
    EXPECT_EQ(stats.copied, 1);
    EXPECT_EQ(Hash(Dst() + L"\\big.bin"), Hash(Src() + L"\\big.bin"));
    EXPECT_EQ(FileText(Dst() + L"\\big.bin.korv-partial"), "<missing>");
}

}  // namespace
}  // namespace korv
