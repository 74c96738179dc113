/*
 * Runs the moves into version snapshots, their pruning and the naming of conflict copies on real
 * files in temporary folders. AtTime fixes both the clock and the zone at UTC plus two hours, so
 * names built from local time can be compared as exact strings. A pass is represented by one
 * MirrorRunStats: the first move writes the snapshot's stamp into it, and later moves with the
 * same object reuse that stamp. Pruning works from the folder names alone, which lets the tests
 * create snapshots of any age without changing file times.
 */
#include "mirror/engine/MirrorVersions.h"

#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "MirrorTestFiles.h"
#include "support/TempDir.h"

#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "fw/ClockSeam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::AtTime;
using mirrortest::FileTimeOf;

// False for a missing entry as well as for a file, so a snapshot replaced by a file would not pass
// as kept.
bool IsFolder(const std::wstring& path) {
    const MirrorEntry e = MirrorFileInfo(path);
    return e.exists && e.isFolder;
}

TEST(MirrorVersions, MovesIntoOneSnapshotPerPass) {
    korvtest::TempDir dir;
    const std::wstring root = dir.Path();
    ASSERT_TRUE(CreateDirectoryW((dir / L"docs").c_str(), nullptr));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"docs\\a.txt", "first"));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"b.txt", "b"));
    AtTime at(FileTimeOf(2024, 6, 10, 12, 30, 5));  // 14:30:05 local

    // Shared by the moves of this pass, including the one made later under another clock.
    MirrorRunStats stats;
    uint32_t error = 0;
    // Neither the versions folder nor the snapshot's "docs" exists yet, so the move has to create
    // the whole chain of folders.
    ASSERT_TRUE(MoveToVersionsFolder(root, L"docs\\a.txt", stats, &error)) << error;
    EXPECT_EQ(stats.versionStamp, L"2024-06-10_143005");
    EXPECT_EQ(korvtest::ReadBytes(dir / L"_Versionen\\2024-06-10_143005\\docs\\a.txt"), "first");
    EXPECT_FALSE(korvtest::FileExists(dir / L"docs\\a.txt"));
    ASSERT_TRUE(MoveToVersionsFolder(root, L"b.txt", stats, &error));
    EXPECT_EQ(korvtest::ReadBytes(dir / L"_Versionen\\2024-06-10_143005\\b.txt"), "b");

    // Another pass in the same second: names already there get ".2", ".3".
    for (const char* content : {"second", "third"}) {
        // The move before took the file away, so it has to be written again for each round.
        ASSERT_TRUE(korvtest::WriteBytes(dir / L"docs\\a.txt", content));
        // A new object carries no stamp, so it is taken from the clock again. The clock stands
        // still, and the pass lands in the same snapshot, where the name is already used.
        MirrorRunStats again;
        ASSERT_TRUE(MoveToVersionsFolder(root, L"docs\\a.txt", again, &error));
    }
    // The number goes after the whole name, extension included.
    EXPECT_EQ(korvtest::ReadBytes(dir / L"_Versionen\\2024-06-10_143005\\docs\\a.txt.2"), "second");
    EXPECT_EQ(korvtest::ReadBytes(dir / L"_Versionen\\2024-06-10_143005\\docs\\a.txt.3"), "third");

    // A folder moves whole; a pass keeps its stamp even when the clock moves on.
    ASSERT_TRUE(CreateDirectoryW((dir / L"old").c_str(), nullptr));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"old\\x.txt", "x"));
    {
        // Takes over from the outer clock until the block ends. A stamp taken now would be
        // 2024-06-10_143100 and the folder would land in a second snapshot.
        AtTime later(FileTimeOf(2024, 6, 10, 12, 31, 0));
        ASSERT_TRUE(MoveToVersionsFolder(root, L"old", stats, &error));
    }
    EXPECT_EQ(korvtest::ReadBytes(dir / L"_Versionen\\2024-06-10_143005\\old\\x.txt"), "x");

    // Nothing to move: the code of the failed move.
    EXPECT_FALSE(MoveToVersionsFolder(root, L"missing.txt", stats, &error));
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    // A file where the snapshot's folder would go: not even tried.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"_Versionen\\2024-06-10_143005\\blocked", "file"));
    ASSERT_TRUE(CreateDirectoryW((dir / L"blocked").c_str(), nullptr));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"blocked\\y.txt", "y"));
    // "blocked" is a file inside the snapshot, so no folder of that name can be created there. The
    // source must still be in place after the failure.
    EXPECT_FALSE(MoveToVersionsFolder(root, L"blocked\\y.txt", stats, &error));
    EXPECT_EQ(korvtest::ReadBytes(dir / L"blocked\\y.txt"), "y");
}

// A limit of 0 is off. The 30-day row has its cutoff at 2024-05-11 12:00:00 local: the snapshot of
// exactly that second stays, the one a second older goes, and one dated in the future stays. When
// both limits are set, a snapshot must satisfy both: the one of 1 May is too old, and the count of
// 1 then leaves only the newest of the two in June.
TEST(MirrorVersions, Pruning) {
    const uint64_t now = FileTimeOf(2024, 6, 10, 10, 0, 0);  // 12:00:00 local
    AtTime at(now);
    struct Case {
        const char* name;
        int keepDays;
        int keepCount;
        std::vector<const wchar_t*> snapshots;
        std::vector<const wchar_t*> kept;
    } cases[] = {
        {"count 3 of 5",
         0,
         3,
         {L"2024-06-01_120000", L"2024-06-02_120000", L"2024-06-03_120000", L"2024-06-04_120000", L"2024-06-05_120000"},
         {L"2024-06-03_120000", L"2024-06-04_120000", L"2024-06-05_120000"}},
        {"30 days",
         30,
         0,
         {L"2024-05-11_115959", L"2024-05-11_120000", L"2024-06-11_120000", L"2024-06-10_120000"},
         {L"2024-05-11_120000", L"2024-06-10_120000", L"2024-06-11_120000"}},
        {"days and count",
         30,
         1,
         {L"2024-05-01_000000", L"2024-06-08_000000", L"2024-06-09_000000"},
         {L"2024-06-09_000000"}},
        {"no limits", 0, 0, {L"2000-01-01_000000"}, {L"2000-01-01_000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvtest::TempDir dir;
        const std::wstring versions = dir / L"_Versionen";
        ASSERT_TRUE(CreateDirectoryW(versions.c_str(), nullptr));
        for (const wchar_t* s : c.snapshots) {
            ASSERT_TRUE(CreateDirectoryW((versions + L"\\" + s).c_str(), nullptr));
            ASSERT_TRUE(korvtest::WriteBytes(versions + L"\\" + s + L"\\f.txt", "v"));
        }
        // Entries of other forms stay whatever their age.
        const std::vector<std::wstring> foreign = {L"notes", L"2024-13-45_999999", L"2023-02-29_120000",
                                                   L"2000-01-01_00000", L"2000-01-01-000000"};
        for (const std::wstring& f : foreign)
            ASSERT_TRUE(CreateDirectoryW((versions + L"\\" + f).c_str(), nullptr));
        ASSERT_TRUE(korvtest::WriteBytes(versions + L"\\2024-06-10_143005.zip", "zip"));
        // The name is a valid and old stamp, but only folders count as snapshots.
        ASSERT_TRUE(korvtest::WriteBytes(versions + L"\\2001-01-01_000000", "a file of a snapshot's name"));

        MirrorOptions options;
        options.keepDays = c.keepDays;
        options.keepCount = c.keepCount;
        const int deleted = PruneVersionsFolder(dir.Path(), options, nullptr);
        // The foreign entries do not show up in the returned count.
        EXPECT_EQ(deleted, static_cast<int>(c.snapshots.size() - c.kept.size()));
        MirrorListing left;
        ASSERT_TRUE(ScanMirrorFolder(versions, left));
        std::vector<std::wstring> snapshotsLeft;
        for (const auto& [key, named] : left) {
            // The length is tested first, which keeps the indexes 4 and 10 inside the name. The
            // two impossible dates have the right shape and are excluded by name.
            if (named.second.isFolder && named.first.size() == 17 && named.first[4] == L'-' &&
                named.first[10] == L'_' && named.first != L"2024-13-45_999999" && named.first != L"2023-02-29_120000")
                snapshotsLeft.push_back(named.first);
        }
        // The kept names are listed oldest first and the comparison depends on order, so the
        // listing has to come back sorted by name.
        EXPECT_EQ(snapshotsLeft, std::vector<std::wstring>(c.kept.begin(), c.kept.end()));
        for (const std::wstring& f : foreign)
            EXPECT_TRUE(IsFolder(versions + L"\\" + f)) << f;
        EXPECT_TRUE(korvtest::FileExists(versions + L"\\2024-06-10_143005.zip"));
        EXPECT_TRUE(korvtest::FileExists(versions + L"\\2001-01-01_000000"));
    }
}

TEST(MirrorVersions, PruningRemovesTheEmptiedFolderAndStops) {
    AtTime at(FileTimeOf(2024, 6, 10, 10, 0, 0));
    korvtest::TempDir dir;
    const std::wstring versions = dir / L"_Versionen";
    ASSERT_TRUE(CreateDirectoryW(versions.c_str(), nullptr));
    for (const wchar_t* s : {L"2020-01-01_000000", L"2020-01-02_000000"})
        ASSERT_TRUE(CreateDirectoryW((versions + L"\\" + s).c_str(), nullptr));
    MirrorOptions options;
    options.keepDays = 1;
    MirrorControl control;
    // Set before the call, so the pruning finds the stop before it has deleted anything, although
    // both snapshots are far older than one day.
    control.stop = true;
    EXPECT_EQ(PruneVersionsFolder(dir.Path(), options, &control), 0) << "a stop ends the pruning";
    EXPECT_TRUE(IsFolder(versions + L"\\2020-01-01_000000"));
    // Without a control object there is nothing to stop it, and both snapshots go.
    EXPECT_EQ(PruneVersionsFolder(dir.Path(), options, nullptr), 2);
    EXPECT_FALSE(korvtest::FileExists(versions)) << "the versions folder goes once it is empty";
    EXPECT_EQ(PruneVersionsFolder(dir.Path(), options, nullptr), 0) << "no versions folder";
}

// The mark goes before the last dot of the file name. A dot at the very start does not begin an
// extension, so .gitignore gets the mark at its end, and the dot in "docs.old" belongs to the
// folder and is ignored. The date is local: 23:00 UTC is 01:00 on the next day.
TEST(MirrorVersions, ConflictCopyNames) {
    AtTime at(FileTimeOf(2024, 6, 10, 23, 0, 0));  // already 11 June in the local zone
    korvtest::TempDir dir;
    ASSERT_TRUE(CreateDirectoryW((dir / L"docs.old").c_str(), nullptr));
    struct Case {
        const wchar_t* relPath;
        const wchar_t* name;
    } cases[] = {
        {L"report.docx", L"report (Konflikt 2024-06-11).docx"},
        {L"archive.tar.gz", L"archive.tar (Konflikt 2024-06-11).gz"},
        {L".gitignore", L".gitignore (Konflikt 2024-06-11)"},
        {L"docs.old\\readme", L"docs.old\\readme (Konflikt 2024-06-11)"},
        {L"noext.", L"noext (Konflikt 2024-06-11)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeConflictCopyName(dir.Path(), c.relPath), c.name) << c.relPath;

    // The plain dated name is now taken, so numbering begins, and it begins with 2.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"report (Konflikt 2024-06-11).docx", "1"));
    EXPECT_EQ(MakeConflictCopyName(dir.Path(), L"report.docx"), L"report (Konflikt 2024-06-11 2).docx");
    EXPECT_EQ(MakeConflictCopyName(dir.Path() + L"\\", L"report.docx"), L"report (Konflikt 2024-06-11 2).docx")
        << "a root with its trailing backslash";
    // Uses up the numbers 2 to 99. After that the name falls back to one without date and number.
    for (int n = 2; n <= 99; ++n)
        ASSERT_TRUE(
            korvtest::WriteBytes(dir / (L"report (Konflikt 2024-06-11 " + std::to_wstring(n) + L").docx"), "n"));
    EXPECT_EQ(MakeConflictCopyName(dir.Path(), L"report.docx"), L"report (Konflikt).docx");
}

}  // namespace
}  // namespace korv
