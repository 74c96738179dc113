/*
 * Runs single mirror operations against real temporary folders and checks the counters, the error
 * report and the files left on disk. The small builders make a MirrorOp, the table from OpCases
 * pairs it with a starting layout and an expected result, and the first test pushes every row
 * through ExecuteMirrorOp. The later tests build their layouts by hand for what a table row can't
 * express: write times, a shell that refuses, and a copy disturbed halfway. They disturb it
 * through seam objects, which must be constructed before the call and stay in force while they
 * live.
 */
#include "mirror/engine/MirrorFileOps.h"

#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorHash.h"
#include "mirror/engine/MirrorListing.h"

#include "MirrorTestFiles.h"
#include "support/TempDir.h"

#include "core/ShellFileOp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korv {
namespace {

using mirrortest::FileText;
using mirrortest::PutFile;

// These two strings stand in for file content. In a row's `before` list, kFolder asks for a folder
// instead of a file. In the checks, FileText is expected to return the same markers for a folder
// and for a path that does not exist, so one string comparison covers all three outcomes.
constexpr const char* kFolder = "<folder>";
constexpr const char* kMissing = "<missing>";
// Two different write times, so that a test can tell a time taken from the source from one that
// the target had before.
constexpr uint64_t kOldTime = 132000000000000000ull;
constexpr uint64_t kNewTime = 133000000000000000ull;

// A relative folder path that takes the full paths beyond 300 characters.
std::wstring Deep() {
    // The first component is short and known because the case that deletes the whole tree names it
    // as L"tief".
    std::wstring p = L"tief";
    // Each round adds 24 characters to the initial 4, so the loop stops after 13 rounds at 4 + 13
    // * 24 = 316. The length comes from many short components, since a single one of that size
    // would be refused as a file name.
    while (p.size() < 300)
        p += L"\\ordner-mit-langem-namen";
    return p;
}

// The expected counters of one run. The rows fill it by position, so the order of the fields is
// part of the table: Counts{1, 0, 0, 0, 0, 1, 5, 0} means one copy, one version kept, 5 bytes and
// no error. Inserting or moving a field would silently change the meaning of the rows.
struct Counts {
    int copied = 0, deleted = 0, errors = 0, skipped = 0, renamed = 0, versioned = 0;
    uint64_t bytes = 0;
    uint32_t firstErrorCode = 0;
};

// The values are matched to the fields by position, so this list must follow the declaration order
// of Counts.
Counts CountsOf(const MirrorRunStats& s) {
    return {s.copied, s.deleted, s.errors, s.skipped, s.renamed, s.versioned, s.bytes, s.firstErrorCode};
}

// Uses EXPECT rather than ASSERT, so a failing row shows every counter that is off and not just
// the first.
void ExpectCounts(const Counts& got, const Counts& want) {
    EXPECT_EQ(got.copied, want.copied);
    EXPECT_EQ(got.deleted, want.deleted);
    EXPECT_EQ(got.errors, want.errors);
    EXPECT_EQ(got.skipped, want.skipped);
    EXPECT_EQ(got.renamed, want.renamed);
    EXPECT_EQ(got.versioned, want.versioned);
    EXPECT_EQ(got.bytes, want.bytes);
    EXPECT_EQ(got.firstErrorCode, want.firstErrorCode);
}

// Leaves all other fields at the defaults of MirrorOp. For copies the rows pass the length of the
// content as `size`, for instance 3 for "new"; folders leave it at 0.
MirrorOp Op(MirrorOpKind kind, const std::wstring& relPath, uint64_t size = 0) {
    MirrorOp op;
    op.kind = kind;
    op.relPath = relPath;
    op.size = size;
    return op;
}

// The flag is what separates a folder from a file of the same name: a New op with it creates a
// folder, and a Delete op with it takes the whole tree below.
MirrorOp FolderOp(MirrorOpKind kind, const std::wstring& relPath) {
    MirrorOp op = Op(kind, relPath);
    op.isFolder = true;
    return op;
}

// Turns the direction round: a copy reads from dst and writes to src, and a delete removes the
// entry in src. Like the helpers below, it takes the op by value and returns it, so that they can
// be nested, as in Named(ToSource(Op(...))).
MirrorOp ToSource(MirrorOp op) {
    op.toSource = true;
    return op;
}

// Asks for a version of the replaced file whatever the delete mode is: the row using it with
// kDeleteRecycle still expects one version. On a New op the flag has no effect, which another row
// checks.
MirrorOp KeepOld(MirrorOp op) {
    op.keepOldVersion = true;
    return op;
}

// Makes a folder delete conditional: a folder that still holds something is counted as skipped and
// stays, where a plain folder delete would remove its contents too.
MirrorOp OnlyIfEmpty(MirrorOp op) {
    op.onlyIfEmpty = true;
    return op;
}

// The op still reads the file at relPath but writes it under this name. An existing file of that
// name is not replaced, and the op then fails with ERROR_FILE_EXISTS.
MirrorOp Named(MirrorOp op, const std::wstring& conflictName) {
    op.conflictName = conflictName;
    return op;
}

// The new name comes first. It becomes relPath, which is also the path reported on failure, while
// the present name goes into secondPath.
MirrorOp RenameOp(const std::wstring& to, const std::wstring& from) {
    MirrorOp op = Op(MirrorOpKind::Rename, to);
    op.secondPath = from;
    return op;
}

// One row of the table: the layout to create, the op and its options, then the expected counters
// and files. Rows are written by position, so a new field belongs at the end or has to be added to
// each of them.
struct OpCase {
    const char* name;
    std::vector<std::pair<std::wstring, std::string>> before;  // below the case folder: files, or folders
    // Paths below the case folder to mark read-only before the op runs. They may be folders as
    // well as files.
    std::vector<std::wstring> readOnly;
    MirrorOp op;
    int deleteMode = kDeletePermanent;
    bool deleteExtra = true;
    Counts counts;
    // Checks just the paths listed here; anything else on disk goes unnoticed. A row that cares
    // about a leftover, such as a partial file, must list it with kMissing.
    std::vector<std::pair<std::wstring, std::string>> after;
};

// The snapshot of the passes below: 14:30:05 local.
const std::wstring kSnap = L"_Versionen\\2024-06-10_143005\\";

// Builds the table in a function because the long rows need the path from Deep() put together at
// run time.
std::vector<OpCase> OpCases() {
    const std::wstring deep = Deep();
    // As an example, "changed, versions" starts with "newer" in src and "old" in dst. The op
    // copies 5 bytes over the target and first moves the old file to the same relative path below
    // the snapshot folder in dst, so the counters are one copied, one versioned and 5 bytes. When
    // the op goes towards the source, the snapshot folder lies in src instead, since versions stay
    // on the side that is written.
    return {
        {"new file",
         {{L"src\\a.txt", "new"}},
         {},
         Op(MirrorOpKind::New, L"a.txt", 3),
         kDeletePermanent,
         true,
         Counts{1, 0, 0, 0, 0, 0, 3, 0},
         {{L"dst\\a.txt", "new"}, {L"dst\\a.txt.korv-partial", kMissing}}},
        {"new file, missing parents",
         {{L"src\\x\\y\\z\\a.txt", "new"}},
         {},
         Op(MirrorOpKind::New, L"x\\y\\z\\a.txt", 3),
         kDeletePermanent,
         true,
         Counts{1, 0, 0, 0, 0, 0, 3, 0},
         {{L"dst\\x\\y\\z\\a.txt", "new"}}},
        {"changed, permanent",
         {{L"src\\a.txt", "newer"}, {L"dst\\a.txt", "old"}},
         {},
         Op(MirrorOpKind::Changed, L"a.txt", 5),
         kDeletePermanent,
         true,
         Counts{1, 0, 0, 0, 0, 0, 5, 0},
         {{L"dst\\a.txt", "newer"}, {L"dst\\_Versionen", kMissing}}},
        {"changed, versions",
         {{L"src\\d\\a.txt", "newer"}, {L"dst\\d\\a.txt", "old"}},
         {},
         Op(MirrorOpKind::Changed, L"d\\a.txt", 5),
         kDeleteVersions,
         true,
         Counts{1, 0, 0, 0, 0, 1, 5, 0},
         {{L"dst\\d\\a.txt", "newer"}, {L"dst\\" + kSnap + L"d\\a.txt", "old"}}},
        {"changed, keep the old version",
         {{L"src\\a.txt", "newer"}, {L"dst\\a.txt", "old"}},
         {},
         KeepOld(Op(MirrorOpKind::Changed, L"a.txt", 5)),
         kDeleteRecycle,
         true,
         Counts{1, 0, 0, 0, 0, 1, 5, 0},
         {{L"dst\\a.txt", "newer"}, {L"dst\\" + kSnap + L"a.txt", "old"}}},
        {"new never versions",
         {{L"src\\a.txt", "newer"}, {L"dst\\a.txt", "old"}},
         {},
         KeepOld(Op(MirrorOpKind::New, L"a.txt", 5)),
         kDeleteVersions,
         true,
         Counts{1, 0, 0, 0, 0, 0, 5, 0},
         {{L"dst\\a.txt", "newer"}, {L"dst\\_Versionen", kMissing}}},
        {"changed over a read-only target",
         {{L"src\\a.txt", "newer"}, {L"dst\\a.txt", "old"}},
         {L"dst\\a.txt"},
         Op(MirrorOpKind::Changed, L"a.txt", 5),
         kDeletePermanent,
         true,
         Counts{1, 0, 0, 0, 0, 0, 5, 0},
         {{L"dst\\a.txt", "newer"}}},
        {"changed towards the source",
         {{L"src\\a.txt", "old"}, {L"dst\\a.txt", "newer"}},
         {},
         ToSource(Op(MirrorOpKind::Changed, L"a.txt", 5)),
         kDeleteVersions,
         true,
         Counts{1, 0, 0, 0, 0, 1, 5, 0},
         {{L"src\\a.txt", "newer"}, {L"src\\" + kSnap + L"a.txt", "old"}, {L"dst\\a.txt", "newer"}}},
        {"conflict copy",
         {{L"src\\r.doc", "mine"}, {L"dst\\r.doc", "theirs"}},
         {},
         Named(ToSource(Op(MirrorOpKind::New, L"r.doc", 6)), L"r (Konflikt 2024-06-10).doc"),
         kDeletePermanent,
         true,
         Counts{1, 0, 0, 0, 0, 0, 6, 0},
         {{L"src\\r.doc", "mine"}, {L"src\\r (Konflikt 2024-06-10).doc", "theirs"}}},
        {"conflict copy never replaces a file",
         {{L"src\\r.doc", "mine"}, {L"src\\r (Konflikt).doc", "an older conflict"}, {L"dst\\r.doc", "theirs"}},
         {},
         Named(ToSource(Op(MirrorOpKind::New, L"r.doc", 6)), L"r (Konflikt).doc"),
         kDeletePermanent,
         true,
         Counts{0, 0, 1, 0, 0, 0, 0, ERROR_FILE_EXISTS},
         {{L"src\\r (Konflikt).doc", "an older conflict"}}},
        {"source missing",
         {{L"dst\\a.txt", "old"}},
         {},
         Op(MirrorOpKind::Changed, L"a.txt", 5),
         kDeletePermanent,
         true,
         Counts{0, 0, 1, 0, 0, 0, 0, ERROR_FILE_NOT_FOUND},
         {{L"dst\\a.txt", "old"}}},
        {"a file where the parent folder goes",
         {{L"src\\p\\a.txt", "new"}, {L"dst\\p", "file"}},
         {},
         Op(MirrorOpKind::New, L"p\\a.txt", 3),
         kDeletePermanent,
         true,
         Counts{0, 0, 1, 0, 0, 0, 0, ERROR_DIRECTORY},
         {{L"dst\\p", "file"}}},
        {"new folder",
         {{L"src\\f", kFolder}},
         {},
         FolderOp(MirrorOpKind::New, L"f\\g"),
         kDeletePermanent,
         true,
         Counts{},
         {{L"dst\\f\\g", kFolder}}},
        {"folder meets a file",
         {{L"dst\\f", "file"}},
         {},
         FolderOp(MirrorOpKind::New, L"f"),
         kDeletePermanent,
         true,
         Counts{0, 0, 1, 0, 0, 0, 0, ERROR_DIRECTORY},
         {{L"dst\\f", "file"}}},
        {"delete, permanent",
         {{L"dst\\a.txt", "old"}},
         {L"dst\\a.txt"},
         Op(MirrorOpKind::Delete, L"a.txt", 3),
         kDeletePermanent,
         true,
         Counts{0, 1, 0, 0, 0, 0, 0, 0},
         {{L"dst\\a.txt", kMissing}}},
        {"delete into the versions folder",
         {{L"dst\\d\\a.txt", "old"}},
         {},
         Op(MirrorOpKind::Delete, L"d\\a.txt", 3),
         kDeleteVersions,
         true,
         Counts{0, 1, 0, 0, 0, 1, 0, 0},
         {{L"dst\\d\\a.txt", kMissing}, {L"dst\\" + kSnap + L"d\\a.txt", "old"}}},
        {"delete a folder into the versions folder",
         {{L"dst\\d\\a.txt", "old"}},
         {},
         FolderOp(MirrorOpKind::Delete, L"d"),
         kDeleteVersions,
         true,
         Counts{0, 1, 0, 0, 0, 1, 0, 0},
         {{L"dst\\d", kMissing}, {L"dst\\" + kSnap + L"d\\a.txt", "old"}}},
        {"delete without deleteExtra",
         {{L"dst\\a.txt", "old"}},
         {},
         Op(MirrorOpKind::Delete, L"a.txt", 3),
         kDeletePermanent,
         false,
         Counts{0, 0, 0, 1, 0, 0, 0, 0},
         {{L"dst\\a.txt", "old"}}},
        {"delete of an entry gone meanwhile",
         {},
         {},
         Op(MirrorOpKind::Delete, L"a.txt", 3),
         kDeletePermanent,
         true,
         Counts{0, 1, 0, 0, 0, 0, 0, 0},
         {}},
        {"delete towards the source",
         {{L"src\\a.txt", "old"}, {L"dst\\a.txt", "kept"}},
         {},
         ToSource(Op(MirrorOpKind::Delete, L"a.txt", 3)),
         kDeletePermanent,
         true,
         Counts{0, 1, 0, 0, 0, 0, 0, 0},
         {{L"src\\a.txt", kMissing}, {L"dst\\a.txt", "kept"}}},
        {"delete a tree with read-only files",
         {{L"dst\\t\\u\\a.txt", "1"}, {L"dst\\t\\b.txt", "2"}},
         {L"dst\\t\\u\\a.txt", L"dst\\t\\u"},
         FolderOp(MirrorOpKind::Delete, L"t"),
         kDeletePermanent,
         true,
         Counts{0, 1, 0, 0, 0, 0, 0, 0},
         {{L"dst\\t", kMissing}}},
        {"delete an empty folder",
         {{L"dst\\e", kFolder}},
         {L"dst\\e"},
         OnlyIfEmpty(FolderOp(MirrorOpKind::Delete, L"e")),
         kDeletePermanent,
         true,
         Counts{0, 1, 0, 0, 0, 0, 0, 0},
         {{L"dst\\e", kMissing}}},
        {"keep a folder that is not empty",
         {{L"dst\\e\\kept.txt", "k"}},
         {},
         OnlyIfEmpty(FolderOp(MirrorOpKind::Delete, L"e")),
         kDeletePermanent,
         true,
         Counts{0, 0, 0, 1, 0, 0, 0, 0},
         {{L"dst\\e\\kept.txt", "k"}}},
        {"kind clash",
         {},
         {},
         Op(MirrorOpKind::KindClash, L"k", 3),
         kDeletePermanent,
         true,
         Counts{0, 0, 1, 0, 0, 0, 0, ERROR_DIRECTORY},
         {}},
        {"unsyncable",
         {},
         {},
         Op(MirrorOpKind::Unsyncable, L"u", 3),
         kDeletePermanent,
         true,
         Counts{0, 0, 1, 0, 0, 0, 0, ERROR_ACCESS_DENIED},
         {}},
        {"rename",
         {{L"dst\\report.txt", "r"}},
         {},
         RenameOp(L"Report.TXT", L"report.txt"),
         kDeletePermanent,
         true,
         Counts{0, 0, 0, 0, 1, 0, 0, 0},
         {{L"dst\\Report.TXT", "r"}}},
        {"rename onto another file",
         {{L"dst\\a.txt", "a"}, {L"dst\\b.txt", "b"}},
         {},
         RenameOp(L"b.txt", L"a.txt"),
         kDeletePermanent,
         true,
         Counts{0, 0, 1, 0, 0, 0, 0, ERROR_ALREADY_EXISTS},
         {{L"dst\\a.txt", "a"}, {L"dst\\b.txt", "b"}}},
        {"new file, 300 characters",
         {{L"src\\" + deep + L"\\a.txt", "deep"}},
         {},
         Op(MirrorOpKind::New, deep + L"\\a.txt", 4),
         kDeletePermanent,
         true,
         Counts{1, 0, 0, 0, 0, 0, 4, 0},
         {{L"dst\\" + deep + L"\\a.txt", "deep"}}},
        {"changed, versions, 300 characters",
         {{L"src\\" + deep + L"\\a.txt", "newer"}, {L"dst\\" + deep + L"\\a.txt", "old"}},
         {},
         Op(MirrorOpKind::Changed, deep + L"\\a.txt", 5),
         kDeleteVersions,
         true,
         Counts{1, 0, 0, 0, 0, 1, 5, 0},
         {{L"dst\\" + deep + L"\\a.txt", "newer"}, {L"dst\\" + kSnap + deep + L"\\a.txt", "old"}}},
        {"delete a tree, 300 characters",
         {{L"dst\\" + deep + L"\\a.txt", "old"}},
         {},
         FolderOp(MirrorOpKind::Delete, L"tief"),
         kDeletePermanent,
         true,
         Counts{0, 1, 0, 0, 0, 0, 0, 0},
         {{L"dst\\tief", kMissing}}},
    };
}

TEST(MirrorFileOps, ExecuteMirrorOpOnRealFolders) {
    // Pins the clock, because the snapshot folder's name is made from the current time. kSnap
    // gives this moment as local time, two hours later than the 12:30:05 passed here.
    mirrortest::AtTime at(mirrortest::FileTimeOf(2024, 6, 10, 12, 30, 5));
    // Recycling goes to a seam: the real Recycle Bin is the host's trash under Wine.
    std::vector<std::wstring> recycled;
    // Returns 0, the shell's code for success, without touching the entry. A row that reached it
    // by mistake would therefore leave its path in `recycled`, which is checked after the loop.
    ShellFileOpSeam shell([&](SHFILEOPSTRUCTW& op) {
        recycled.push_back(op.pFrom);
        return 0;
    });
    for (const OpCase& c : OpCases()) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row, so that no row sees files or read-only marks left by
        // another.
        korvtest::TempDir dir;
        // Both roots are created even when a row puts nothing in them: "kind clash" and
        // "unsyncable" have an empty `before` list, and several deletes have files on one side
        // alone.
        ASSERT_TRUE(CreateDirectoryW((dir / L"src").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((dir / L"dst").c_str(), nullptr));
        for (const auto& [path, content] : c.before) {
            // Compares the text, not the pointer, because `content` is a std::string.
            if (content == kFolder) {
                ASSERT_TRUE(EnsureMirrorFolder(dir / path));
            } else {
                // The rows don't list parent folders, so PutFile has to create them, down to
                // src\\x\\y\\z for a single file.
                ASSERT_TRUE(PutFile(dir / path, content, kOldTime));
            }
        }
        // Comes after the layout is complete, since an attribute can be set only on an entry that
        // exists.
        for (const std::wstring& path : c.readOnly)
            ASSERT_TRUE(SetFileAttributesW(LongPathForm(dir / path).c_str(), FILE_ATTRIBUTE_READONLY));
        MirrorOptions options;
        options.deleteMode = c.deleteMode;
        options.deleteExtra = c.deleteExtra;
        // A copy, because the row is const and ExecuteMirrorOp reports back through the op's
        // recordInState.
        MirrorOp op = c.op;
        MirrorRunStats stats;
        // The result is true for failing rows as well. A failed op shows in the counters and the
        // error list, not in the return value.
        EXPECT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", op, options, nullptr, stats));
        ExpectCounts(CountsOf(stats), c.counts);
        // Follows the error count alone. A skipped delete, with 0 errors, still expects
        // recordInState to be true.
        EXPECT_EQ(op.recordInState, c.counts.errors == 0);
        if (c.counts.errors) {
            // ASSERT, because the next check reads element 0 and would go out of bounds on an
            // empty list.
            ASSERT_EQ(stats.errorList.size(), 1u);
            // The reported path is relPath even when the op writes elsewhere: the refused conflict
            // copy is listed as r.doc, not as "r (Konflikt).doc".
            EXPECT_EQ(stats.errorList[0], std::make_pair(static_cast<int32_t>(c.counts.firstErrorCode), op.relPath));
            EXPECT_EQ(stats.firstErrorPath, op.relPath);
        }
        for (const auto& [path, content] : c.after)
            EXPECT_EQ(FileText(dir / path), content) << korv::WideToUtf8(path);
    }
    // One row does run with kDeleteRecycle, the one that keeps the old version. This shows that
    // its old file went to the versions folder and not to the shell.
    EXPECT_TRUE(recycled.empty()) << "no case recycles";
}

// A copy carries the source's write time, so that the next pass finds the
// two in step.
TEST(MirrorFileOps, ACopyKeepsTheWriteTime) {
    korvtest::TempDir dir;
    // The two files start with different times and the clock is not pinned. A copy stamped with
    // the moment of copying, or one that kept the target's old time, would fail the check at the
    // end.
    ASSERT_TRUE(PutFile(dir / L"src\\a.txt", "new", kNewTime));
    ASSERT_TRUE(PutFile(dir / L"dst\\a.txt", "old", kOldTime));
    MirrorOp op = Op(MirrorOpKind::Changed, L"a.txt", 3);
    MirrorRunStats stats;
    ASSERT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", op, MirrorOptions{}, nullptr, stats));
    EXPECT_EQ(MirrorFileInfo(dir / L"dst\\a.txt").writeTime, kNewTime);
}

// Runs the same delete twice, first with a shell that refuses and then with one that complies, to
// show that a refusal never turns into a permanent delete and that the op can be tried again.
TEST(MirrorFileOps, DeleteToTheRecycleBinThroughTheSeam) {
    korvtest::TempDir dir;
    ASSERT_TRUE(PutFile(dir / L"dst\\a.txt", "old"));
    // Created by hand because no file is put there; PutFile above has already made dst.
    ASSERT_TRUE(CreateDirectoryW((dir / L"src").c_str(), nullptr));
    int answer = 0;
    std::vector<std::wstring> recycled;
    // Captures `answer` by reference, so assigning to it later changes what the same seam returns
    // for the next call.
    ShellFileOpSeam shell([&](SHFILEOPSTRUCTW& op) {
        // SHFILEOPSTRUCT holds a list of paths that ends with two null characters. Building a
        // string from it stops at the first null, which gives the whole path here because the op
        // hands over a single entry.
        recycled.push_back(op.pFrom);
        if (answer == 0) DeleteFileW(op.pFrom);  // what the shell would do
        return answer;
    });
    MirrorOptions options;
    options.deleteMode = kDeleteRecycle;
    // Needed for the op to reach the shell at all: without deleteExtra a delete is counted as
    // skipped.
    options.deleteExtra = true;
    // The shell would not recycle the entry: the op fails and the entry stays.
    answer = ERROR_NOT_SUPPORTED;
    MirrorOp op = Op(MirrorOpKind::Delete, L"a.txt", 3);
    MirrorRunStats stats;
    EXPECT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", op, options, nullptr, stats));
    // The code returned by the shell arrives unchanged as the first error code.
    ExpectCounts(CountsOf(stats), Counts{0, 0, 1, 0, 0, 0, 0, ERROR_NOT_SUPPORTED});
    EXPECT_EQ(FileText(dir / L"dst\\a.txt"), "old");
    answer = 0;
    // A new op, since the first has already been through a run. The stats are carried over and
    // still hold the error of the first try, which is why just the `deleted` counter is compared
    // below.
    MirrorOp again = Op(MirrorOpKind::Delete, L"a.txt", 3);
    EXPECT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", again, options, nullptr, stats));
    EXPECT_EQ(stats.deleted, 1);
    // The same path twice: once for the refused try and once for the retry.
    EXPECT_EQ(recycled, (std::vector<std::wstring>{dir / L"dst\\a.txt", dir / L"dst\\a.txt"}));
    EXPECT_EQ(FileText(dir / L"dst\\a.txt"), kMissing);
}

// With verification, a copy that does not verify never reaches the file's
// name, and neither does one whose hash cannot be computed.
// The copy of src\\a.bin (`content`, written at `time`) over dst\\a.bin
// ("old"), which the seams in force make fail: the error counted, the target
// as it was, no partial file left. A src\\moved.bin of a case before goes.
void ExpectCopyRefused(const korvtest::TempDir& dir, const std::string& content, uint64_t time,
                       const MirrorOptions& options, uint32_t error) {
    // Clears the way for the next case, whose hook moves the source to this name; MoveFileW fails
    // when the destination exists. The result is ignored because the first case has no such file
    // yet.
    DeleteFileW((dir / L"src\\moved.bin").c_str());
    // Writes the source and target again for each case, since the hook of the previous one may
    // have moved the source or put another file in its place.
    ASSERT_TRUE(PutFile(dir / L"src\\a.bin", content, time));
    ASSERT_TRUE(PutFile(dir / L"dst\\a.bin", "old"));
    MirrorOp op = Op(MirrorOpKind::Changed, L"a.bin", content.size());
    MirrorRunStats stats;
    // True although the copy is refused, as for any op that fails by itself; the error is checked
    // in the counters.
    ASSERT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", op, options, nullptr, stats));
    ExpectCounts(CountsOf(stats), Counts{0, 0, 1, 0, 0, 0, 0, error});
    EXPECT_FALSE(op.recordInState);
    EXPECT_EQ(FileText(dir / L"dst\\a.bin"), "old") << "the target stays";
    EXPECT_EQ(FileText(dir / L"dst\\a.bin.korv-partial"), kMissing) << "the partial file goes";
}

// Makes one verified copy that succeeds, then three that are spoiled by a change to the source
// right after the last byte is written.
TEST(MirrorFileOps, VerifiedCopies) {
    korvtest::TempDir dir;
    // 2097157 bytes, not a whole number of mebibytes, so that the content ends in a short
    // remainder.
    const std::string content = mirrortest::RandomBytes(2 * 1048576 + 5, 11);
    ASSERT_TRUE(PutFile(dir / L"src\\a.bin", content));
    ASSERT_TRUE(PutFile(dir / L"dst\\a.bin", "old"));
    MirrorOptions options;
    options.verifyHash = true;
    {
        // Runs before any hook exists, to show that verification accepts a good copy. Otherwise
        // the refusals below could come from a check that rejects everything.
        MirrorOp op = Op(MirrorOpKind::Changed, L"a.bin", content.size());
        MirrorRunStats stats;
        ASSERT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", op, options, nullptr, stats));
        ExpectCounts(CountsOf(stats), Counts{1, 0, 0, 0, 0, 0, content.size(), 0});
        EXPECT_EQ(FileText(dir / L"dst\\a.bin"), content);
    }
    // The time given to the original source. The first case passes the same value to its
    // replacement, so that size and time give nothing away.
    const uint64_t time = kOldTime;
    // Moves the source aside and puts a file of equal length under its name. The other seed makes
    // the bytes differ, and `newTime` decides whether the change can be seen without hashing.
    auto replaceSource = [&](uint64_t newTime) {
        EXPECT_TRUE(MoveFileW((dir / L"src\\a.bin").c_str(), (dir / L"src\\moved.bin").c_str()));
        EXPECT_TRUE(PutFile(dir / L"src\\a.bin", mirrortest::RandomBytes(content.size(), 12), newTime));
    };
    struct Case {
        const char* name;
        // Called during the copy with the number of bytes written so far.
        std::function<void(uint64_t written)> afterChunk;
        uint32_t error;
    } cases[] = {
        // Once copied, another file of the same size and time takes the
        // source's name: only the hash tells.
        {"does not verify",
         [&](uint64_t written) {
             // Waits for the full size, so that the copy itself is complete and correct. The hash
             // then differs because the file now under the source's name has other bytes.
             if (written == content.size()) replaceSource(time);
         },
         ERROR_CRC},
        // The same with another time, or the source gone: the copy is refused
        // before any hash, as it is without verification.
        {"replaced",
         [&](uint64_t written) {
             if (written == content.size()) replaceSource(time + mirrortest::kSecond);
         },
         kEntryChangedError},
        {"gone",
         [&](uint64_t written) {
             // Moves the source away and puts nothing back, so the name no longer leads to a file
             // once the copy is done.
             if (written == content.size()) {
                 EXPECT_TRUE(MoveFileW((dir / L"src\\a.bin").c_str(), (dir / L"src\\moved.bin").c_str()));
             }
         },
         kEntryChangedError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round of the loop, so each case runs with its own hook and none is left in
        // force afterwards.
        MirrorCopyChunkSeam hook(c.afterChunk);
        ExpectCopyRefused(dir, content, time, options, c.error);
    }
}

// Without hashing too, a copy takes the target's name only when it holds
// every byte read, and the source is still the file it read: otherwise the
// partial file goes, the target stays, and the path fails for another try.
TEST(MirrorFileOps, ACopyIsCheckedBeforeItTakesTheTargetsName) {
    korvtest::TempDir dir;
    // Two full chunks and 7 bytes, so the copy needs more than one chunk and a hook can step in
    // while there is still source left to read.
    const std::string content = mirrortest::RandomBytes(2 * kCopyChunkBytes + 7, 21);
    struct Case {
        const char* name;
        // Receives the handle of the copy, so that a case can change the length on disk behind the
        // count of bytes read. `afterChunk` acts on the source instead; each case sets one of the
        // two and leaves the other null.
        std::function<void(HANDLE copy)> written;
        std::function<void(uint64_t written)> afterChunk;
        uint32_t error;
    } cases[] = {
        {"the disk holds a byte more",
         [](HANDLE copy) {
             DWORD n = 0;
             // Writes at the handle's current position, the end of the finished copy, so the file
             // grows one byte past what was read.
             EXPECT_TRUE(WriteFile(copy, "x", 1, &n, nullptr));
         },
         nullptr, kCopyIncompleteError},
        {"the disk holds a byte less",
         [&](HANDLE copy) {
             LARGE_INTEGER at{};
             at.QuadPart = static_cast<LONGLONG>(content.size() - 1);
             // SetEndOfFile cuts the file at the current position, so the pointer has to be moved
             // to size - 1 first.
             EXPECT_TRUE(SetFilePointerEx(copy, at, nullptr, FILE_BEGIN));
             EXPECT_TRUE(SetEndOfFile(copy));
         },
         nullptr, kCopyIncompleteError},
        {"another file took the source's name while it was read", nullptr,
         [&](uint64_t written) {
             // Acts after the first chunk only, while the rest is still to be read.
             if (written != kCopyChunkBytes) return;
             EXPECT_TRUE(MoveFileW((dir / L"src\\a.bin").c_str(), (dir / L"src\\moved.bin").c_str()));
             // The replacement has the same bytes and size but another write time. The refusal
             // therefore comes from the source having changed, not from wrong content in the copy.
             EXPECT_TRUE(PutFile(dir / L"src\\a.bin", content, kNewTime));
         },
         kEntryChangedError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MirrorCopyWrittenSeam written(c.written);
        MirrorCopyChunkSeam chunks(c.afterChunk);
        ExpectCopyRefused(dir, content, kOldTime, MirrorOptions{}, c.error);
    }
    // The seams ended with the loop, so this copy runs undisturbed.
    MirrorOp op = Op(MirrorOpKind::Changed, L"a.bin", content.size());
    MirrorRunStats stats;
    // The last case left its replacement under this name, with kNewTime. This puts the source back
    // as it was; the target still holds "old" from the refused copies.
    ASSERT_TRUE(PutFile(dir / L"src\\a.bin", content, kOldTime));
    ASSERT_TRUE(ExecuteMirrorOp(dir / L"src", dir / L"dst", op, MirrorOptions{}, nullptr, stats));
    EXPECT_EQ(stats.copied, 1) << "tried again, it goes through";
    EXPECT_EQ(FileText(dir / L"dst\\a.bin"), content);
}

}  // namespace
}  // namespace korv
