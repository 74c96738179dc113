/*
 * Checks how earlier states of a note are kept as files named by their time in seconds, in one
 * folder per note id below a root. A save first decides whether a new version is due, by interval,
 * force and equality with the newest, then picks a name later than the newest and prunes. Pruning
 * follows a count limit and a limit on total size, going from newest to oldest. Most tests use a
 * shared fixture and pass the time in as an argument, so none has to wait for an interval.
 */
#include "notes/store/NoteHistory.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using korv::Note;
using korv::NoteHistory;
using korvtest::FileExists;
using korvtest::MakeFileOfSize;
using korvtest::ReadBytes;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

constexpr int64_t kT = 1750000000;
constexpr int64_t kMiB = 1048576;

// The id is the same each time, so all samples share one folder; listing with an empty body
// therefore finds the versions saved with other bodies.
Note Sample(const std::wstring& body) {
    Note n;
    n.id = L"abc";
    n.title = L"Titel";
    n.body = body;
    n.tags = {L"x"};
    n.modified = 5;
    return n;
}

// Keeps the order of the list, newest first, which the comparisons rely on.
std::vector<int64_t> Stamps(const NoteHistory& h, const Note& n) {
    std::vector<int64_t> out;
    for (const auto& v : h.List(n))
        out.push_back(v.timestamp);
    return out;
}

class NoteHistoryTest : public ::testing::Test {
protected:
    // Twenty versions and five minutes. The root is given with a trailing backslash, which the
    // history drops, so its folder equals the one below.
    void SetUp() override { m_history.Configure(m_dir / L"Verlauf\\", 20, 5); }
    std::wstring Folder() const { return m_dir / L"Verlauf\\abc"; }
    // A version file of the given size (its content does not matter to pruning).
    void PutVersion(int64_t stamp, int64_t size) {
        ASSERT_TRUE(korv::EnsureDirectory(Folder()));
        ASSERT_TRUE(MakeFileOfSize(Folder() + L"\\" + std::to_wstring(stamp) + L".md", size));
    }

    TempDir m_dir;
    NoteHistory m_history;
};

}  // namespace

// With an interval of 300 seconds the save after 60 is refused and needs force. The next is
// measured from the forced one: kT + 360 is exactly 300 later and passes.
TEST_F(NoteHistoryTest, IntervalForceAndEqualStates) {
    const Note first = Sample(L"eins");
    EXPECT_TRUE(m_history.Save(first, kT, false));
    EXPECT_EQ(m_history.FolderOf(first), Folder());
    EXPECT_FALSE(m_history.Save(Sample(L"zwei"), kT + 60, false));  // too soon
    EXPECT_EQ(Stamps(m_history, first), (std::vector<int64_t>{kT}));
    EXPECT_TRUE(m_history.Save(Sample(L"zwei"), kT + 60, true));
    EXPECT_TRUE(m_history.Save(Sample(L"drei"), kT + 60 + 300, false));  // exactly the interval
    EXPECT_EQ(Stamps(m_history, first), (std::vector<int64_t>{kT + 360, kT + 60, kT}));

    // Equal in title, body and tags: nothing new, even forced; other fields do not count.
    Note same = Sample(L"drei");
    same.color = L"red";
    same.pinned = true;
    same.remind = 99;
    EXPECT_FALSE(m_history.Save(same, kT + 9999, true));
    // A tag that differs only in case counts as a change.
    same.tags = {L"X"};
    EXPECT_TRUE(m_history.Save(same, kT + 9999, true));
    EXPECT_EQ(m_history.List(first).size(), 4u);
}

// The expected bytes are written from the note with its deletion time cleared, so a restored
// version does not come back as deleted.
TEST_F(NoteHistoryTest, VersionFileIsTheNoteTextWithoutDeleted) {
    Note n = Sample(L"Text");
    n.deleted = 77;
    n.created = 3;
    ASSERT_TRUE(m_history.Save(n, kT, false));
    n.deleted = 0;
    EXPECT_EQ(ReadBytes(Folder() + L"\\1750000000.md"), korv::WideToUtf8(korv::NoteFrontMatter::Write(n)));
    Note back;
    ASSERT_TRUE(m_history.Restore(n, kT, back));
    EXPECT_EQ(back, n);
    // The stamp must match exactly; the nearest version is not taken instead.
    EXPECT_FALSE(m_history.Restore(n, kT + 1, back));
}

// Names must rise in the order of saving. The save at kT - 100 becomes kT + 1, so the next one,
// asked for at just that time, moves on to kT + 2.
TEST_F(NoteHistoryTest, NotLaterThanTheNewestNamesNewestPlusOne) {
    ASSERT_TRUE(m_history.Save(Sample(L"a"), kT, false));
    ASSERT_TRUE(m_history.Save(Sample(L"b"), kT - 100, true));
    ASSERT_TRUE(m_history.Save(Sample(L"c"), kT + 1, true));
    EXPECT_EQ(Stamps(m_history, Sample(L"")), (std::vector<int64_t>{kT + 2, kT + 1, kT}));
}

// Stored while the clock stood an hour ahead, then set back: the version
// named in the future holds no later version back for that hour. A version
// stored after it takes the next name, and its age is its file's.
TEST_F(NoteHistoryTest, VersionNamedInTheFutureDoesNotHoldBackLaterOnes) {
    // Turns Unix seconds into FILETIME steps of 100 ns and sets the last-write time, which the
    // history consults besides the name.
    const auto setWritten = [](const std::wstring& path, int64_t seconds) {
        const uint64_t count = static_cast<uint64_t>(seconds) * 10000000 + 116444736000000000ULL;
        FILETIME ft{static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)};
        fw::UniqueHandle file(
            CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        return file.IsValid() && SetFileTime(file.Get(), nullptr, nullptr, &ft);
    };
    const Note ahead = Sample(L"ahead");
    ASSERT_TRUE(m_history.Save(ahead, kT + 3600, false));
    // The file was really written at the system's time, not at the invented one, so its write time
    // is set to match its name.
    ASSERT_TRUE(setWritten(Folder() + L"\\" + std::to_wstring(kT + 3600) + L".md", kT + 3600));

    // Passes without force although the newest name lies 3600 seconds ahead, and is named one
    // second after it.
    ASSERT_TRUE(m_history.Save(Sample(L"back"), kT, false));
    EXPECT_EQ(Stamps(m_history, ahead), (std::vector<int64_t>{kT + 3601, kT + 3600}));
    // From here the name says kT + 3601 but the file says kT. Counted from the file, 60 seconds
    // are too few and 300 are enough.
    ASSERT_TRUE(setWritten(Folder() + L"\\" + std::to_wstring(kT + 3601) + L".md", kT));
    EXPECT_FALSE(m_history.Save(Sample(L"soon"), kT + 60, false));  // within the interval of its last write
    EXPECT_TRUE(m_history.Save(Sample(L"later"), kT + 300, false));
    EXPECT_EQ(Stamps(m_history, ahead), (std::vector<int64_t>{kT + 3602, kT + 3601, kT + 3600}));
}

// No name is left after the largest: nothing is written, and the save says so.
TEST_F(NoteHistoryTest, NewestAtTheLargestNameStoresNothing) {
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    ASSERT_TRUE(WriteBytes(Folder() + L"\\9223372036854775807.md", "---\ntitle: x\n---\nlast"));
    // One more than the largest 64-bit value would overflow, so force does not help and raw bytes
    // are refused as well.
    EXPECT_FALSE(m_history.Save(Sample(L"neu"), kT, true));
    EXPECT_FALSE(m_history.Save(Sample(L"neu"), kT, false));
    EXPECT_FALSE(m_history.SaveBytes(Sample(L"neu"), kT, "bytes"));
    std::vector<korv::ListedFile> files;
    // Counts the plain files instead of the versions, so a leftover under some other name would
    // show too.
    ASSERT_TRUE(korv::ListFiles(Folder(), files));
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(NoteHistoryTest, SaveBytesKeepsTheBytesAsTheNewestVersion) {
    // Neither the maximum, nor the interval, nor an equal newest version holds it back.
    m_history.Configure(m_dir / L"Verlauf", 0, 5);
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    ASSERT_TRUE(WriteBytes(Folder() + L"\\" + std::to_wstring(kT) + L".md", "---\ntitle: x\n---\nK\xe4se"));
    // A maximum of 0 switches the normal save off, yet this one goes through. The time kT is
    // taken, so the file is named kT + 1.
    ASSERT_TRUE(m_history.SaveBytes(Sample(L""), kT, "---\ntitle: x\n---\nK\xe4se"));
    ASSERT_TRUE(m_history.SaveBytes(Sample(L""), kT + 1000, "zwei"));
    EXPECT_EQ(Stamps(m_history, Sample(L"")), (std::vector<int64_t>{kT + 1000, kT + 1, kT}));
    // The lone E4 byte is not valid UTF-8; it has to stay as it is and not pass through a
    // conversion to text.
    EXPECT_EQ(ReadBytes(Folder() + L"\\" + std::to_wstring(kT + 1) + L".md"), "---\ntitle: x\n---\nK\xe4se");
    Note bad = Sample(L"");
    bad.id = L"a b";
    EXPECT_FALSE(m_history.SaveBytes(bad, kT, "x"));
}

// No interval, so four saves a second apart all pass; the fourth exceeds three and pushes out kT.
TEST_F(NoteHistoryTest, CountLimitDeletesTheOldest) {
    m_history.Configure(m_dir / L"Verlauf", 3, 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m_history.Save(Sample(std::to_wstring(i)), kT + i, false));
    EXPECT_EQ(Stamps(m_history, Sample(L"")), (std::vector<int64_t>{kT + 3, kT + 2, kT + 1}));
}

// The newest version stays whatever its size; older ones stay while the running total is at most 4
// MiB. Sizes of 10 and 4 MiB - 10 meet the limit exactly and both stay, while one more byte is too
// much. In the last case the second file brings the total to 5 MiB and goes, and the 10 bytes
// behind it go too although they would fit.
TEST_F(NoteHistoryTest, SizeLimit) {
    struct Case {
        std::vector<int64_t> sizes;  // newest first
        size_t kept;
    };
    const Case cases[] = {
        {{kMiB, kMiB, kMiB, kMiB, kMiB}, 4},
        {{3 * kMiB, 3 * kMiB, 3 * kMiB}, 1},
        {{5 * kMiB}, 1},
        {{5 * kMiB, 10}, 1},
        {{10, 4 * kMiB - 10, 1}, 2},
        // Once one is dropped, every older one goes too.
        {{kMiB, 4 * kMiB, 10}, 1},
    };
    for (const Case& c : cases) {
        // A new directory and history for each case, so no files of the case before count.
        TempDir dir;
        NoteHistory h;
        h.Configure(dir / L"Verlauf", 20, 5);
        const std::wstring folder = dir / L"Verlauf\\abc";
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        // Index 0 gets the latest stamp, which makes the sizes run from newest to oldest.
        for (size_t i = 0; i < c.sizes.size(); ++i)
            ASSERT_TRUE(
                MakeFileOfSize(folder + L"\\" + std::to_wstring(kT - static_cast<int64_t>(i)) + L".md", c.sizes[i]));
        h.Prune(Sample(L""));
        const auto left = h.List(Sample(L""));
        ASSERT_EQ(left.size(), c.kept) << c.sizes.size() << " " << c.sizes[0];
        for (size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(left[i].timestamp, kT - static_cast<int64_t>(i));
            EXPECT_EQ(left[i].size, static_cast<uint64_t>(c.sizes[i]));
        }
    }
}

// Saving prunes by itself: the small new version and one of 3 MiB fit the limit, the second of 3
// MiB does not.
TEST_F(NoteHistoryTest, SaveAfterBigVersionsPrunesThem) {
    PutVersion(kT - 2, 3 * kMiB);
    PutVersion(kT - 1, 3 * kMiB);
    ASSERT_TRUE(m_history.Save(Sample(L"klein"), kT, true));
    EXPECT_EQ(Stamps(m_history, Sample(L"")), (std::vector<int64_t>{kT, kT - 1}));
}

TEST_F(NoteHistoryTest, NamesThatAreNoVersions) {
    ASSERT_TRUE(korv::EnsureDirectory(Folder()));
    for (const wchar_t* name : {L"notes.md", L"12a.md", L"123.txt", L".md", L"-5.md", L"0042.MD"})
        ASSERT_TRUE(WriteBytes(Folder() + L"\\" + name, "x")) << name;
    const auto versions = m_history.List(Sample(L""));
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].timestamp, 42);
    EXPECT_EQ(versions[0].size, 1u);

    // Pruning and deleting never touch the other files, which keep the folder.
    m_history.Configure(m_dir / L"Verlauf", 0, 0);
    m_history.Prune(Sample(L""));
    EXPECT_TRUE(m_history.List(Sample(L"")).empty());
    EXPECT_TRUE(FileExists(Folder() + L"\\notes.md"));
    m_history.DeleteAll(Sample(L""));
    EXPECT_TRUE(FileExists(Folder() + L"\\12a.md"));
}

// With no other file in it, the folder goes along with its versions.
TEST_F(NoteHistoryTest, DeleteAllRemovesVersionsAndFolder) {
    ASSERT_TRUE(m_history.Save(Sample(L"a"), kT, false));
    ASSERT_TRUE(m_history.Save(Sample(L"b"), kT + 1, true));
    m_history.DeleteAll(Sample(L""));
    EXPECT_FALSE(korv::PathExists(Folder()));
}

// The maximum is held between 0 and 500 and the interval between 0 and 1440 minutes, then turned
// into seconds: 2000 minutes become 1440, or 86400 seconds.
TEST_F(NoteHistoryTest, ConfigureClamps) {
    struct Case {
        int maximum, minutes;
        int expectedMaximum, expectedSeconds;
    };
    const Case cases[] = {{900, 2000, 500, 86400}, {-1, -5, 0, 0}, {20, 5, 20, 300}, {500, 1440, 500, 86400}};
    for (const Case& c : cases) {
        NoteHistory h;
        h.Configure(L"C:\\x\\", c.maximum, c.minutes);
        EXPECT_EQ(h.Maximum(), c.expectedMaximum);
        EXPECT_EQ(h.IntervalSeconds(), c.expectedSeconds);
        EXPECT_EQ(h.Root(), L"C:\\x");
    }
}

TEST_F(NoteHistoryTest, OffForInvalidIdsEmptyRootAndZeroMaximum) {
    Note bad = Sample(L"x");
    bad.id = L"a b";
    EXPECT_FALSE(m_history.Save(bad, kT, true));
    EXPECT_TRUE(m_history.List(bad).empty());
    Note out;
    EXPECT_FALSE(m_history.Restore(bad, kT, out));

    // Never configured, so there is no root to write to or list from.
    NoteHistory unset;
    EXPECT_FALSE(unset.Save(Sample(L"x"), kT, true));
    EXPECT_TRUE(unset.List(Sample(L"x")).empty());

    m_history.Configure(m_dir / L"Verlauf", 0, 5);
    EXPECT_FALSE(m_history.Save(Sample(L"x"), kT, true));
    // The refusal comes before the folder is made, so a history that is off leaves nothing on
    // disk.
    EXPECT_FALSE(korv::PathExists(Folder()));
}
