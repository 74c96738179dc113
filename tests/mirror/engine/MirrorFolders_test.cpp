/*
 * Checks how mirror folders are created, how blocking attributes are cleared and when a source and
 * target pair counts as usable, all on real entries in a temporary directory. IsFolder reads
 * results back through MirrorFileInfo, so the folder checks rest on that lookup as well. The last
 * test passes stored roots through ResolvePairPaths into FoldersReachable. It also moves the
 * current directory, which belongs to the whole process, and moves it back as its last step.
 */
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/PairRoots.h"

#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

bool IsFolder(const std::wstring& path) {
    const MirrorEntry e = MirrorFileInfo(path);
    return e.exists && e.isFolder;
}

TEST(MirrorFolders, EnsureMirrorFolder) {
    korvtest::TempDir dir;
    // Three levels are missing at once; a single CreateDirectoryW makes just the last one and
    // would fail here.
    const std::wstring deep = dir / L"a\\b\\c";
    EXPECT_TRUE(EnsureMirrorFolder(deep));
    EXPECT_TRUE(IsFolder(dir / L"a") && IsFolder(dir / L"a\\b") && IsFolder(deep));
    EXPECT_TRUE(EnsureMirrorFolder(deep)) << "an existing folder";

    ASSERT_TRUE(korvtest::WriteBytes(dir / L"file", "x"));
    // Cleared first, so the code read below must come from this call. It is read straight
    // afterwards because later Win32 calls may overwrite it.
    SetLastError(0);
    EXPECT_FALSE(EnsureMirrorFolder(dir / L"file"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY)) << "a file in the way";
    EXPECT_FALSE(EnsureMirrorFolder(dir / L"file\\sub"));
    EXPECT_EQ(korvtest::ReadBytes(dir / L"file"), "x");
    EXPECT_FALSE(EnsureMirrorFolder(L""));

    // Below a path of more than 260 characters too.
    std::wstring longPath = dir.Path();
    // Each round adds 21 characters, so the path ends up with 300 to 320, while each single name
    // stays far below the 255 characters a component may have.
    while (longPath.size() < 300)
        longPath += L"\\0123456789abcdefghij";
    EXPECT_TRUE(EnsureMirrorFolder(longPath));
    EXPECT_TRUE(IsFolder(longPath));
}

TEST(MirrorFolders, ClearReadOnlySystem) {
    korvtest::TempDir dir;
    const std::wstring file = dir / L"f.txt";
    ASSERT_TRUE(korvtest::WriteBytes(file, "x"));
    // Hidden and archive are set as well to show that they survive the clearing.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM |
                                                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ClearReadOnlySystem(file);
    EXPECT_EQ(GetFileAttributesW(file.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    // With read-only alone no attribute remains afterwards, which Windows reports as
    // FILE_ATTRIBUTE_NORMAL and not as 0. The check therefore masks the two bits.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    ClearReadOnlySystem(file);
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM), 0u);
    // DeleteFileW refuses a read-only file, so this also shows what the clearing is good for.
    EXPECT_TRUE(DeleteFileW(file.c_str()));
    ClearReadOnlySystem(dir / L"missing");  // nothing to do, nothing fails
}

TEST(MirrorFolders, FoldersReachable) {
    korvtest::TempDir dir;
    ASSERT_TRUE(CreateDirectoryW((dir / L"src").c_str(), nullptr));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"file", "x"));
    // mayCreate concerns the target alone: a missing source fails even where it is set. side names
    // the end that failed and stays empty on success.
    struct Case {
        const char* name;
        std::wstring src, dst;
        bool mayCreate;
        bool reachable;
        const wchar_t* side;
    } cases[] = {
        {"both there", dir / L"src", dir.Path(), false, true, L""},
        {"missing source", dir / L"nope", dir.Path(), true, false, L"src"},
        {"source is a file", dir / L"file", dir.Path(), true, false, L"src"},
        {"target is a file", dir / L"src", dir / L"file", true, false, L"dst"},
        {"missing target, no creation", dir / L"src", dir / L"new1", false, false, L"dst"},
        {"missing target created", dir / L"src", dir / L"new2\\deeper", true, true, L""},
        {"target below a file", dir / L"src", dir / L"file\\sub", true, false, L"dst"},
    };
    for (const Case& c : cases) {
        std::wstring side;
        EXPECT_EQ(FoldersReachable(c.src, c.dst, c.mayCreate, &side), c.reachable) << c.name;
        EXPECT_EQ(side, c.side) << c.name;
    }
    EXPECT_FALSE(PathExists(dir / L"new1"));
    EXPECT_TRUE(IsFolder(dir / L"new2\\deeper"));
    EXPECT_TRUE(FolderReachable(dir / L"src"));
    EXPECT_FALSE(FolderReachable(dir / L"file"));
}

// A root that resolves to no full path would be taken relative to the current
// folder: there it must neither be found nor created and filled.
TEST(MirrorFolders, UnresolvedRootsAreNeverUsed) {
    korvtest::TempDir dir;
    ASSERT_TRUE(CreateDirectoryW((dir / L"src").c_str(), nullptr));
    wchar_t before[MAX_PATH + 1] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH + 1, before), 0u);
    // A relative root that slipped through would now be created inside the temporary directory,
    // where the checks at the end look for it.
    ASSERT_TRUE(SetCurrentDirectoryW(dir.Path().c_str()));
    PortableContext noStick;
    noStick.driveOfLabel = [](const std::wstring&) { return std::wstring(); };
    // A null value removes the variable, so the form with percent signs has nothing to expand to.
    SetEnvironmentVariableW(L"KORV_TEST_NO_SUCH_VAR", nullptr);

    MirrorPair pair;
    pair.src = dir / L"src";
    // "C:Backup" has a drive but no root: it means the current folder of that drive. Creation is
    // allowed for all four forms, so a missing target is no reason to fail; the lack of a full
    // path is.
    for (const wchar_t* stored : {L"[STICK]\\Backup", L"%KORV_TEST_NO_SUCH_VAR%\\x", L"Backup", L"C:Backup"}) {
        pair.dst = stored;
        const MirrorPair resolved = ResolvePairPaths(pair, noStick);
        std::wstring side;
        EXPECT_FALSE(FoldersReachable(resolved.src, resolved.dst, true, &side)) << resolved.dst;
        EXPECT_EQ(side, L"dst") << resolved.dst;
        EXPECT_FALSE(FolderReachable(resolved.dst));
    }
    // The same stored forms as a source: reported as "src".
    ASSERT_TRUE(CreateDirectoryW((dir / L"[STICK]").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((dir / L"[STICK]\\Backup").c_str(), nullptr));
    std::wstring side;
    EXPECT_FALSE(FoldersReachable(L"[STICK]\\Backup", dir / L"dst", true, &side));
    EXPECT_EQ(side, L"src");

    EXPECT_FALSE(PathExists(dir / L"Backup"));
    EXPECT_FALSE(PathExists(dir / L"%KORV_TEST_NO_SUCH_VAR%"));
    EXPECT_FALSE(PathExists(dir / L"dst"));
    // Done before dir goes out of scope, since Windows refuses to remove a folder that is a
    // process's current one.
    SetCurrentDirectoryW(before);
}

}  // namespace
}  // namespace korv
