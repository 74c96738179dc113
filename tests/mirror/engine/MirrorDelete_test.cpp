/*
 * Checks the two ways an entry is removed: for good, with a whole tree below it, and into the
 * recycle bin through the shell. The first works on real trees built by MakeTree and looks at what
 * is left on the disk when attributes, an open file, a stop or a link get in the way. The second
 * replaces the shell call with a seam, so nothing is recycled and the request itself can be
 * inspected. CountFilesBelow is tried on the same trees, since both must treat a link as an entry
 * and not as a way into another folder.
 */
#include "mirror/engine/MirrorDelete.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"

#include "MirrorTestFiles.h"
#include "support/TempDir.h"

#include "core/ShellFileOp.h"
#include "fw/UniqueHandle.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace korv {
namespace {

// Builds four folders and four files below root, eight entries in all, which the counts in the
// tests rest on. EnsureMirrorFolder also makes the parents, root among them. A failed ASSERT
// leaves only this helper, and its caller goes on.
void MakeTree(const std::wstring& root) {
    ASSERT_TRUE(EnsureMirrorFolder(root + L"\\a\\b\\c"));
    ASSERT_TRUE(EnsureMirrorFolder(root + L"\\empty"));
    for (const wchar_t* f : {L"\\top.txt", L"\\a\\one.txt", L"\\a\\b\\two.txt", L"\\a\\b\\c\\three.txt"})
        ASSERT_TRUE(korvtest::WriteBytes(root + f, "x"));
}

TEST(MirrorDelete, TreesGoForGood) {
    korvtest::TempDir dir;
    const std::wstring root = dir / L"tree";
    MakeTree(root);
    // Windows refuses to delete read-only files, so the deletion has to clear the attribute first.
    // The folder below gets the same treatment, with the system attribute added.
    ASSERT_TRUE(SetFileAttributesW((root + L"\\a\\one.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW((root + L"\\a\\b").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    uint32_t error = 0;
    EXPECT_TRUE(DeleteTreePermanently(root, nullptr, &error)) << error;
    EXPECT_FALSE(korvtest::FileExists(root));
    EXPECT_TRUE(DeleteTreePermanently(root, nullptr, &error)) << "an entry that is not there is gone";

    ASSERT_TRUE(korvtest::WriteBytes(dir / L"ro.txt", "x"));
    ASSERT_TRUE(SetFileAttributesW((dir / L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(DeleteTreePermanently(dir / L"ro.txt", nullptr, &error));
    EXPECT_FALSE(korvtest::FileExists(dir / L"ro.txt"));
}

// A child that cannot go keeps its folder; its siblings still go.
TEST(MirrorDelete, AChildThatStaysKeepsItsFolder) {
    korvtest::TempDir dir;
    const std::wstring root = dir / L"tree";
    MakeTree(root);
    // Opened without FILE_SHARE_DELETE, so the file cannot be deleted until the handle is closed.
    fw::UniqueHandle held(CreateFileW((root + L"\\a\\b\\two.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held.IsValid());
    uint32_t error = 0;
    EXPECT_FALSE(DeleteTreePermanently(root, nullptr, &error));
    // The code is that of the file which could not go, not the "not empty" of the folders that had
    // to stay because of it.
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(korvtest::FileExists(root + L"\\a\\b\\two.txt"));
    // The folder c lies beside the held file and still goes, although their common parent b has to
    // stay.
    EXPECT_FALSE(korvtest::FileExists(root + L"\\a\\b\\c"));
    EXPECT_FALSE(korvtest::FileExists(root + L"\\a\\one.txt"));
    EXPECT_FALSE(korvtest::FileExists(root + L"\\top.txt"));
    // Once the file is let go, a second call removes what the first one left, so a deletion cut
    // short can simply be repeated.
    held.Reset();
    EXPECT_TRUE(DeleteTreePermanently(root, nullptr, &error));
    EXPECT_FALSE(korvtest::FileExists(root));

    MakeTree(root);
    MirrorControl control;
    // Set before the call, so the whole tree must survive, and the stop has an error code of its
    // own.
    control.stop = true;
    EXPECT_FALSE(DeleteTreePermanently(root, &control, &error));
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_REQUEST_ABORTED));
    EXPECT_TRUE(korvtest::FileExists(root + L"\\top.txt")) << "a stop deletes nothing more";
}

TEST(MirrorDelete, ALinkGoesWithoutWhatItPointsTo) {
    korvtest::TempDir dir;
    const std::wstring root = dir / L"tree";
    const std::wstring outside = dir / L"outside";
    MakeTree(root);
    MakeTree(outside);
    ASSERT_TRUE(mirrortest::MakeFolderLink(root + L"\\link", outside));
    // Makes sure that the link is seen as a link, since the checks below would otherwise test a
    // plain folder.
    ASSERT_TRUE(MirrorFileInfo(root + L"\\link").isReparse);
    // The tree's own eight entries and the link make 9. Going through the link would add the eight
    // entries of outside and give 17.
    EXPECT_EQ(CountFilesBelow(root, 1000), 9u) << "the link counts, not what lies behind it";
    uint32_t error = 0;
    // The result is kept and judged later, because under Wine a failure is allowed here. That the
    // files outside survived is checked first, as it must hold either way.
    const bool deleted = DeleteTreePermanently(root, nullptr, &error);
    EXPECT_TRUE(korvtest::FileExists(outside + L"\\a\\b\\c\\three.txt"));
    EXPECT_TRUE(korvtest::FileExists(outside + L"\\top.txt"));
    if (korvtest::RunningUnderWine() && !deleted) {
        // Wine removes no host symbolic link through RemoveDirectoryW (it
        // answers 145): the link stays, and only the link.
        EXPECT_EQ(error, static_cast<uint32_t>(ERROR_DIR_NOT_EMPTY));
        EXPECT_TRUE(MirrorFileInfo(root + L"\\link").isReparse);
        EXPECT_FALSE(korvtest::FileExists(root + L"\\a"));
        // The link is taken away by a command on the host, after which the rest of the tree must
        // go as usual.
        ASSERT_TRUE(mirrortest::OnTheHost(root, {"--remove", "link"}));
        EXPECT_TRUE(DeleteTreePermanently(root, nullptr, &error));
    } else {
        EXPECT_TRUE(deleted) << error;
    }
    EXPECT_FALSE(korvtest::FileExists(root));
}

TEST(MirrorDelete, CountFilesBelow) {
    korvtest::TempDir dir;
    const std::wstring root = dir / L"tree";
    MakeTree(root);
    // a, a\b, a\b\c, empty and four files.
    EXPECT_EQ(CountFilesBelow(root, 1000000), 8u);
    // The limit cuts the count short: eight entries with a limit of 5 give 5, so a result equal to
    // the limit means "at least that many".
    EXPECT_EQ(CountFilesBelow(root, 5), 5u);
    EXPECT_EQ(CountFilesBelow(root, 0), 0u);
    // An empty folder, a missing one and a plain file all give 0, since nothing lies below them.
    EXPECT_EQ(CountFilesBelow(root + L"\\empty", 10), 0u);
    EXPECT_EQ(CountFilesBelow(root + L"\\missing", 10), 0u);
    EXPECT_EQ(CountFilesBelow(root + L"\\top.txt", 10), 0u);
}

// Holds what one shell call asked for. The paths are copied, as the caller's buffer need not
// outlive the call.
struct RecycleCall {
    UINT func = 0;
    FILEOP_FLAGS flags = 0;
    std::vector<std::wstring> paths;
};

TEST(MirrorDelete, RecycleBinThroughTheShell) {
    korvtest::TempDir dir;
    const std::wstring file = dir / L"bin.txt";
    ASSERT_TRUE(korvtest::WriteBytes(file, "x"));
    std::vector<RecycleCall> calls;
    int answer = 0;
    BOOL aborted = FALSE;
    // The lambda reads answer and aborted by reference, so each case below can decide how the
    // shell replies without a new seam.
    ShellFileOpSeam shell([&](SHFILEOPSTRUCTW& op) {
        RecycleCall c;
        c.func = op.wFunc;
        c.flags = op.fFlags;
        // pFrom is a list in which each path ends with a zero and the list with one more. The loop
        // steps over each path and its zero until it meets the empty one.
        for (const wchar_t* p = op.pFrom; *p; p += wcslen(p) + 1)
            c.paths.push_back(p);
        calls.push_back(c);
        op.fAnyOperationsAborted = aborted;
        return answer;
    });
    // Grows by 11 characters a step until it has at least 300, beyond the 260 of MAX_PATH. The
    // folders need not exist, because the length alone must refuse the path.
    std::wstring deep = dir.Path();
    while (deep.size() < 300)
        deep += L"\\abcdefghij";
    // The last field tells whether the shell is asked at all. Network paths, paths without a drive
    // and overlong ones must be refused before that, with a code of their own.
    struct Case {
        const char* name;
        std::wstring path;
        int answer;
        BOOL aborted;
        bool ok;
        uint32_t error;
        bool reachesShell;
    } cases[] = {
        {"recycled", file, 0, FALSE, true, 0, true},
        {"the shell would not recycle it", file, ERROR_NOT_SUPPORTED, FALSE, false, ERROR_NOT_SUPPORTED, true},
        {"the shell fails", file, 0x78, FALSE, false, 0x78, true},
        {"cancelled", file, 0, TRUE, false, ERROR_CANCELLED, true},
        {"network path", L"\\\\server\\share\\a.txt", 0, FALSE, false, ERROR_NOT_SUPPORTED, false},
        {"no drive", L"a.txt", 0, FALSE, false, ERROR_NOT_SUPPORTED, false},
        {"300 characters", deep + L"\\a.txt", 0, FALSE, false, ERROR_FILENAME_EXCED_RANGE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        answer = c.answer;
        aborted = c.aborted;
        uint32_t error = 0;
        EXPECT_EQ(DeleteToRecycleBin(c.path, &error), c.ok);
        // A return of 0 is not enough for success: in the "cancelled" case the shell returns 0 but
        // reports an aborted operation, which must become ERROR_CANCELLED.
        EXPECT_EQ(error, c.error);
        // An ASSERT, because the lines below read calls[0], which must exist.
        ASSERT_EQ(calls.size(), c.reachesShell ? 1u : 0u);
        if (!c.reachesShell) continue;
        EXPECT_EQ(calls[0].func, static_cast<UINT>(FO_DELETE));
        // Compared as a whole, so an additional flag fails as well as a missing one. FOF_ALLOWUNDO
        // is the flag that asks for the recycle bin.
        EXPECT_EQ(calls[0].flags, FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI)
            << "no question, even before a deletion for good";
        EXPECT_EQ(calls[0].paths, std::vector<std::wstring>{c.path}) << "the plain path";
    }
    EXPECT_TRUE(korvtest::FileExists(file)) << "the seam recycled nothing";
}

}  // namespace
}  // namespace korv
