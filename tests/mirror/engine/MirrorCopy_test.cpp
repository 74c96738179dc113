/*
 * Checks the copying of one file in chunks: the choice of unbuffered transfer, the names of
 * partial files, what a copy carries over, how it fails or stops, and how it keeps to a speed
 * limit. Most tests call CopyFileChunked directly with a partial name as the target, and nothing
 * here renames it to a final name. The tests of speed put a fake clock in place before they take a
 * start time, so waits are counted and not slept. A chunk seam reports the bytes written so far,
 * which ties each chunk to a time.
 */
#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorHash.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/model/MirrorNames.h"
#include "mirror/model/MirrorOptions.h"

#include "MirrorTestFiles.h"
#include "support/TempDir.h"

#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

constexpr uint64_t kMiB = 1048576;

// Asks only for the right to read attributes, which is enough for times and flags and works on
// read-only files too. If the open fails, the zeroed info is returned and the EXPECT has already
// marked the test as failed.
FILE_BASIC_INFO BasicInfo(const std::wstring& path) {
    FILE_BASIC_INFO info{};
    fw::UniqueHandle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(h.IsValid());
    EXPECT_TRUE(GetFileInformationByHandleEx(h.Get(), FileBasicInfo, &info, sizeof(info)));
    return info;
}

std::wstring Hash(const std::wstring& path) {
    std::wstring hex;
    EXPECT_TRUE(FileSha256(path, hex, nullptr));
    return hex;
}

// The limit is 64 * 1048576 = 67108864 bytes and belongs to the unbuffered side, so one byte less
// is still copied with buffering.
TEST(MirrorCopy, UnbufferedFrom64MiB) {
    EXPECT_FALSE(UsesUnbufferedCopy(0));
    EXPECT_FALSE(UsesUnbufferedCopy(67108863));
    EXPECT_TRUE(UsesUnbufferedCopy(67108864));
    EXPECT_TRUE(UsesUnbufferedCopy(1ull << 40));
}

TEST(MirrorCopy, PartialNames) {
    EXPECT_EQ(PartialCopyPath(L"C:\\t\\a.txt"), L"C:\\t\\a.txt.korv-partial");
    // With the 13 characters of the suffix this name would have 263, more than the 255 a file name
    // may have. The name must give way and not the suffix, which leaves 242 characters before it.
    const std::wstring longName(250, L'n');
    const std::wstring partial = PartialCopyPath(L"C:\\t\\" + longName);
    // Five characters are taken off for "C:\t\", so that only the name is measured.
    EXPECT_EQ(partial.size() - 5, 255u) << "the name stays a valid name";
    EXPECT_EQ(partial.substr(0, 10), L"C:\\t\\nnnnn");
    EXPECT_TRUE(IsPartialCopyName(partial));
    // The case of the letters does not matter, and neither does a folder in front.
    for (const wchar_t* name : {L"a.txt.korv-partial", L"A.TXT.KORV-PARTIAL", L"sub\\x.korv-partial"})
        EXPECT_TRUE(IsPartialCopyName(name)) << name;
    // The suffix must come at the end and have a name before it, so the bare suffix and the empty
    // name do not count.
    for (const wchar_t* name : {L".korv-partial", L"a.korv-partial.txt", L"a.txt", L""})
        EXPECT_FALSE(IsPartialCopyName(name)) << name;

    // The walkers never take such an entry for a file of the user's.
    MirrorOptions options;
    // Stands for a file that exists on one side, with {} as the missing other side. The checks put
    // it first on the source and then on the target, and either one alone must be skipped.
    const MirrorEntry file{true, false, false, false, 5, 1, FILE_ATTRIBUTE_ARCHIVE};
    EXPECT_TRUE(options.SkipEntry(L"docs\\a.txt.korv-partial", file, {}));
    EXPECT_TRUE(options.SkipEntry(L"a.txt.korv-partial", {}, file));
    EXPECT_FALSE(options.SkipEntry(L"docs\\a.txt", file, {}));
}

// Contents, times and attributes arrive; the sizes around the unbuffered
// limit and around whole chunks and sectors come through whole.
TEST(MirrorCopy, KeepsContentsTimesAndAttributes) {
    korvtest::TempDir dir;
    // In two cases the planned size is larger than the real one. That forces unbuffered transfer
    // on small files, such as 3 MiB + 4097 bytes, whose end does not fall on a sector boundary.
    struct Case {
        uint64_t size;
        uint64_t planned;  // decides about unbuffered transfer
    } cases[] = {{0, 0},
                 {1, 1},
                 {4095, 4095},
                 {kMiB, kMiB},
                 {kMiB + 1, kMiB + 1},
                 {3 * kMiB + 4097, 67108864},
                 {kCopyChunkBytes, kCopyChunkBytes},
                 {kCopyChunkBytes + 1, 67108864},
                 {67108864 + 12345, 67108864 + 12345}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::wstring from = dir / L"from.bin";
        const std::wstring to = dir / L"to.bin.korv-partial";
        ASSERT_TRUE(korvtest::WriteBytes(from, mirrortest::RandomBytes(static_cast<size_t>(c.size), 3)));
        // The time differs for each size, so a time left on the target by the round before cannot
        // pass for a copied one.
        mirrortest::SetWriteTime(from, 133000000000000000ull + c.size);
        ASSERT_TRUE(SetFileAttributesW(from.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(CopyFileChunked(from, to, c.planned, CopyPacing{}), 0u);
        EXPECT_EQ(MirrorFileInfo(to).size, c.size);
        EXPECT_EQ(Hash(to), Hash(from));
        const FILE_BASIC_INFO a = BasicInfo(from);
        const FILE_BASIC_INFO b = BasicInfo(to);
        EXPECT_EQ(b.LastWriteTime.QuadPart, a.LastWriteTime.QuadPart);
        // Only the two attributes set above are compared, because the system may add others, such
        // as archive, by itself.
        EXPECT_EQ(b.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                  static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
        // Read-only files would refuse the writing of the next round, so both are made normal
        // again.
        SetFileAttributesW(from.c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Wine keeps no creation time of its own on the host's file systems; where
// the system keeps it, the copy carries the source's.
TEST(MirrorCopy, KeepsTheCreationTime) {
    korvtest::TempDir dir;
    const std::wstring from = dir / L"from.bin";
    const std::wstring to = dir / L"to.bin";
    ASSERT_TRUE(korvtest::WriteBytes(from, "created long ago"));
    {
        // The handle shares nothing, so the block must close it before the copy can open the
        // source for reading.
        fw::UniqueHandle h(CreateFileW(from.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        const uint64_t created = 125000000000000000ull;
        // A FILETIME holds the 64 bits as two halves of 32, the low one first.
        FILETIME ft{static_cast<DWORD>(created), static_cast<DWORD>(created >> 32)};
        ASSERT_TRUE(SetFileTime(h.Get(), &ft, nullptr, nullptr));
    }
    const FILE_BASIC_INFO a = BasicInfo(from);
    // The time is read back from the source, so a system that dropped it skips the test and does
    // not fail it.
    if (a.CreationTime.QuadPart != 125000000000000000ll) GTEST_SKIP() << "the file system keeps no creation time";
    ASSERT_EQ(CopyFileChunked(from, to, 16, CopyPacing{}), 0u);
    EXPECT_EQ(BasicInfo(to).CreationTime.QuadPart, a.CreationTime.QuadPart);
}

TEST(MirrorCopy, ReplacesALeftoverPartialAndFailsCleanly) {
    korvtest::TempDir dir;
    const std::wstring from = dir / L"from.bin";
    const std::wstring to = dir / L"to.bin.korv-partial";
    ASSERT_TRUE(korvtest::WriteBytes(from, "new"));
    // The leftover is longer than the 3 bytes of the new source, so a copy that wrote over its
    // start without cutting it would leave a tail. Being read-only, it also cannot simply be
    // opened for writing.
    ASSERT_TRUE(korvtest::WriteBytes(to, "a longer leftover of a copy cut short"));
    ASSERT_TRUE(SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(CopyFileChunked(from, to, 3, CopyPacing{}), 0u);
    EXPECT_EQ(korvtest::ReadBytes(to), "new");

    EXPECT_EQ(CopyFileChunked(dir / L"missing.bin", dir / L"x.korv-partial", 3, CopyPacing{}),
              static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    // Only the fact of a failure is checked for a missing target folder, not which code it gives.
    EXPECT_NE(CopyFileChunked(from, dir / L"no\\such\\folder.korv-partial", 3, CopyPacing{}), 0u);

    MirrorControl control;
    control.stop = true;
    EXPECT_EQ(CopyFileChunked(from, dir / L"stopped.korv-partial", 3, CopyPacing{&control, 0, 0}),
              static_cast<uint32_t>(ERROR_REQUEST_ABORTED));
    EXPECT_FALSE(korvtest::FileExists(dir / L"stopped.korv-partial")) << "a stopped copy leaves nothing";
}

// The pacing by a clock of the test's own: each chunk waits until the bytes
// so far are no faster than 5 MiB/s, 15 ms of lead tolerated.
TEST(MirrorCopy, PacesTo5MiBPerSecond) {
    korvtest::TempDir dir;
    const std::wstring from = dir / L"from.bin";
    // At 5 MiB/s these 50 MiB are due after 10 s, which is where the 10000 ms at the end come
    // from.
    ASSERT_TRUE(korvtest::MakeFileOfSize(from, 50 * kMiB));
    mirrortest::FakeClock clock;
    const uint64_t start = clock.Now();
    std::vector<std::pair<uint64_t, uint64_t>> chunks;  // bytes written, time
    MirrorCopyChunkSeam watch([&](uint64_t written) { chunks.push_back({written, clock.Now() - start}); });
    // The start must come from the clock that the copy itself reads, or the time elapsed would be
    // meaningless.
    const CopyPacing pacing{nullptr, 5242880, fw::TickCount()};
    ASSERT_EQ(CopyFileChunked(from, dir / L"to.korv-partial", 50 * kMiB, pacing), 0u);
    // Rounds up, so a shorter last chunk counts as one.
    ASSERT_EQ(chunks.size(), (50 * kMiB + kCopyChunkBytes - 1) / kCopyChunkBytes);
    for (size_t i = 1; i < chunks.size(); ++i) {
        // Before chunk i was read, the bytes of the chunks before it had waited their share.
        const uint64_t due = chunks[i - 1].first * 1000 / 5242880;
        // A chunk may come 15 ms early, the lead tolerated, or 25 ms late, the length of one sleep
        // step. With 5 MiB written before it, a chunk is due at 1000 ms and may come from 985 to
        // 1025.
        EXPECT_GE(chunks[i].second + 15, due) << i;
        EXPECT_LE(chunks[i].second, due + 25) << i;
    }
    // The last chunk is paced too, before the copy ends.
    EXPECT_GE(clock.Now() - start + 15, 10000u);
    EXPECT_LE(clock.Now() - start, 10025u);

    // Unlimited, nothing waits.
    const uint64_t slept = clock.Slept();
    ASSERT_EQ(CopyFileChunked(from, dir / L"to2.korv-partial", 50 * kMiB, CopyPacing{}), 0u);
    EXPECT_EQ(clock.Slept(), slept);
}

TEST(MirrorCopy, ProgressRule) {
    mirrortest::FakeClock clock;
    MirrorControl control;
    // A limit of 0 means no pacing, so even 100 MiB at time zero go on without a sleep.
    const CopyPacing unlimited{&control, 0, clock.Now()};
    EXPECT_TRUE(MirrorCopyProgress(unlimited, 100 * kMiB));
    // At 1000 bytes per second each byte is worth 1 ms, so the byte counts below can be read as
    // due times.
    const CopyPacing paced{&control, 1000, clock.Now()};
    EXPECT_TRUE(MirrorCopyProgress(paced, 0)) << "nothing transferred yet";
    EXPECT_EQ(clock.Slept(), 0u);
    EXPECT_TRUE(MirrorCopyProgress(paced, 10));  // 10 ms due: within the 15 ms of lead
    EXPECT_EQ(clock.Slept(), 0u);
    // No time has passed yet, so the lead is 100 ms. After three steps it is still 25, more than
    // the 15 allowed, and a fourth step brings it to 0.
    EXPECT_TRUE(MirrorCopyProgress(paced, 100));  // 100 ms due: slept in steps of at most 25 ms
    EXPECT_EQ(clock.Slept(), 100u) << "four steps of 25 ms";
    control.stop = true;
    // The stop wins over the waiting that 1000 bytes would otherwise call for, and false tells the
    // copy to end.
    EXPECT_FALSE(MirrorCopyProgress(paced, 1000));
}

}  // namespace
}  // namespace korv
