// A chosen list of operations applied as the compare dialog applies it.
#include "mirror/engine/MirrorFileOps.h"

#include "mirror/engine/MirrorListing.h"

#include "MirrorTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::FileText;
using mirrortest::PutFile;

// An op as a walker plans it: both sides as they are on the disk now.
MirrorOp Planned(MirrorOpKind kind, const std::wstring& src, const std::wstring& dst, const std::wstring& relPath) {
    // The entry is read at the moment of the call, so files must be put in place before an op is
    // planned. A change made after that leaves the op stale, which OnlyEntriesStillAsPlanned
    // relies on.
    MirrorOp op;
    op.kind = kind;
    op.relPath = relPath;
    const MirrorEntry s = MirrorFileInfo(src + L"\\" + relPath);
    const MirrorEntry t = MirrorFileInfo(dst + L"\\" + relPath);
    // The source decides whether this is a folder. Only when it is missing does the target decide,
    // as for the deletion of "gone", which exists in dst alone.
    op.isFolder = s.exists ? s.isFolder : t.isFolder;
    op.hasSource = s.exists;
    op.hasTarget = t.exists;
    op.sourceSize = s.size;
    op.targetSize = t.size;
    op.sourceTime = s.writeTime;
    op.targetTime = t.writeTime;
    // A deletion counts the bytes of the target. The other kinds count the source's, which is
    // wrong for a copy in the other direction, so such a test sets size itself.
    op.size = kind == MirrorOpKind::Delete ? t.size : s.size;
    return op;
}

// Gives each test a src and a dst folder of its own inside a temporary folder. Both stay empty
// until the test puts files there, and Plan then reads what is in them.
class MirrorApply : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryW(Src().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(Dst().c_str(), nullptr));
    }
    std::wstring Src() const { return m_dir / L"src"; }
    std::wstring Dst() const { return m_dir / L"dst"; }
    MirrorOp Plan(MirrorOpKind kind, const std::wstring& relPath) const { return Planned(kind, Src(), Dst(), relPath); }

    korvtest::TempDir m_dir;
};

// Shows the order of work by photographing the disk after each op, rather than by looking only at
// the end result.
TEST_F(MirrorApply, CopiesFirstDeletionsLast) {
    ASSERT_TRUE(PutFile(Src() + L"\\new.txt", "n"));
    ASSERT_TRUE(PutFile(Dst() + L"\\old.txt", "o"));
    ASSERT_TRUE(PutFile(Dst() + L"\\gone\\x.txt", "x"));
    // The copy stands last in the list on purpose: if the ops ran in list order, the first
    // snapshot would show new.txt missing and old.txt gone.
    const std::vector<MirrorOp> ops = {Plan(MirrorOpKind::Delete, L"old.txt"), Plan(MirrorOpKind::Delete, L"gone"),
                                       Plan(MirrorOpKind::New, L"new.txt")};
    std::vector<std::string> seen;
    // Each call adds one line made of the count done and the state of new.txt, old.txt and the
    // folder gone at that moment.
    auto progress = [&](uint64_t done) {
        seen.push_back(std::to_string(done) + " " + FileText(Dst() + L"\\new.txt") + " " +
                       FileText(Dst() + L"\\old.txt") + " " + FileText(Dst() + L"\\gone"));
    };
    MirrorOptions options;  // deleteExtra off: the user chose the deletions
    MirrorRunStats stats;
    EXPECT_TRUE(ApplyMirrorOps(Src(), Dst(), ops, options, nullptr, stats, progress));
    // After op 1 the copy is there and both deletions are still to come. Op 2 takes old.txt and op
    // 3 takes gone, so the deletions keep their own order in the list.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 n o <folder>", "2 n <missing> <folder>", "3 n <missing> <missing>"}));
    EXPECT_EQ(stats.copied, 1);
    EXPECT_EQ(stats.deleted, 2);
    EXPECT_EQ(stats.errors, 0);
    EXPECT_TRUE(ApplyMirrorOps(Src(), Dst(), {}, options, nullptr, stats, nullptr)) << "no ops, no progress function";
}

// The source drive goes away during the deletions: the next 25th deletion
// finds it missing and ends the list with error 3.
TEST_F(MirrorApply, ARootRemovedMidWay) {
    // The names run from del100 to del159, so the number in a name minus 100 is the count of
    // deletions before it.
    std::vector<MirrorOp> ops;
    for (int i = 0; i < 60; ++i) {
        const std::wstring name = L"del" + std::to_wstring(100 + i);
        ASSERT_TRUE(PutFile(Dst() + L"\\" + name, "d"));
        ops.push_back(Plan(MirrorOpKind::Delete, name));
    }
    auto progress = [&](uint64_t done) {
        // The source goes away after deletion 30, between the checks at 25 and 50. Deletions 31 to
        // 50 still go through, and the check before the 51st, del150, ends the list.
        if (done == 30) {
            // Renaming the folder makes the path of the source vanish at once while leaving its
            // contents alone. A failed ASSERT here leaves only the lambda, not the test.
            ASSERT_TRUE(MoveFileW(Src().c_str(), (m_dir / L"unplugged").c_str()));
        }
    };
    MirrorRunStats stats;
    // A lost root gives false because the rest of the list is not tried. A single entry that fails
    // gives true, as the next test shows.
    EXPECT_FALSE(ApplyMirrorOps(Src(), Dst(), ops, MirrorOptions{}, nullptr, stats, progress));
    EXPECT_EQ(stats.deleted, 50) << "the deletions up to the next check";
    EXPECT_EQ(stats.errors, 1);
    EXPECT_EQ(stats.firstErrorCode, static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(stats.firstErrorPath, L"del150");
    EXPECT_EQ(stats.errorList, (std::vector<std::pair<int32_t, std::wstring>>{{3, L"del150"}}));
    // The entry at which the check failed and the last one of the list are both untouched, so
    // nothing after the check was deleted.
    EXPECT_EQ(FileText(Dst() + L"\\del150"), "d");
    EXPECT_EQ(FileText(Dst() + L"\\del159"), "d");
}

// What the user chose was planned earlier: an entry that changed since is
// neither overwritten nor deleted.
TEST_F(MirrorApply, OnlyEntriesStillAsPlanned) {
    const uint64_t t1 = 133000000000000000ull;
    // Files given t2 count as written later than those given t1, so each Changed op below starts
    // with a newer side and an older one.
    const uint64_t t2 = t1 + 50000000;
    ASSERT_TRUE(PutFile(Src() + L"\\same.txt", "source", t2));
    ASSERT_TRUE(PutFile(Dst() + L"\\same.txt", "target", t1));
    ASSERT_TRUE(PutFile(Src() + L"\\edited.txt", "source", t2));
    ASSERT_TRUE(PutFile(Dst() + L"\\edited.txt", "target", t1));
    ASSERT_TRUE(PutFile(Src() + L"\\appeared.txt", "source", t2));
    ASSERT_TRUE(PutFile(Dst() + L"\\del.txt", "to delete", t1));
    ASSERT_TRUE(PutFile(Dst() + L"\\del-edited.txt", "to delete", t1));
    ASSERT_TRUE(PutFile(Dst() + L"\\del-gone.txt", "to delete", t1));
    ASSERT_TRUE(PutFile(Dst() + L"\\vanished.txt", "target", t1));
    ASSERT_TRUE(PutFile(Src() + L"\\vanished.txt", "source", t2));
    ASSERT_TRUE(PutFile(Dst() + L"\\back.txt", "target, newer", t2));
    ASSERT_TRUE(PutFile(Src() + L"\\back.txt", "source, edited", t1));
    // Planning comes before the edits below, so each op holds the sizes and times from before
    // them. Building the list later would make all ops match the disk.
    std::vector<MirrorOp> ops = {
        Plan(MirrorOpKind::Changed, L"same.txt"),      Plan(MirrorOpKind::Changed, L"edited.txt"),
        Plan(MirrorOpKind::New, L"appeared.txt"),      Plan(MirrorOpKind::Delete, L"del.txt"),
        Plan(MirrorOpKind::Delete, L"del-edited.txt"), Plan(MirrorOpKind::Delete, L"del-gone.txt"),
        Plan(MirrorOpKind::Changed, L"vanished.txt"),  Plan(MirrorOpKind::Changed, L"back.txt"),
    };
    // This op copies from dst to src, where dst is the newer side. Plan took the source's 14 bytes
    // as the size, so the 13 bytes of the target must replace them.
    ops.back().toSource = true;
    ops.back().size = ops.back().targetSize;
    // Meanwhile, on the disk:
    ASSERT_TRUE(PutFile(Dst() + L"\\edited.txt", "edited by the user", t1));
    // The op was planned without a target, so the mere presence of one is enough to refuse it,
    // whatever its time.
    ASSERT_TRUE(PutFile(Dst() + L"\\appeared.txt", "made by the user"));
    ASSERT_TRUE(PutFile(Dst() + L"\\del-edited.txt", "kept", t2));
    ASSERT_TRUE(DeleteFileW((Dst() + L"\\del-gone.txt").c_str()));
    ASSERT_TRUE(DeleteFileW((Dst() + L"\\vanished.txt").c_str()));
    // For a copy towards the source, the side to be overwritten is src, so it is src that must
    // still look as planned.
    ASSERT_TRUE(PutFile(Src() + L"\\back.txt", "source, edited again", t1 + 10000000));

    MirrorRunStats stats;
    // Five refused entries do not end the list, so the result is true and the refusals show only
    // in stats.
    EXPECT_TRUE(ApplyMirrorOps(Src(), Dst(), ops, MirrorOptions{}, nullptr, stats, nullptr));
    EXPECT_EQ(FileText(Dst() + L"\\same.txt"), "source");
    EXPECT_EQ(FileText(Dst() + L"\\edited.txt"), "edited by the user");
    EXPECT_EQ(FileText(Dst() + L"\\appeared.txt"), "made by the user");
    EXPECT_EQ(FileText(Dst() + L"\\del.txt"), "<missing>");
    EXPECT_EQ(FileText(Dst() + L"\\del-edited.txt"), "kept");
    EXPECT_EQ(FileText(Dst() + L"\\vanished.txt"), "<missing>");
    EXPECT_EQ(FileText(Src() + L"\\back.txt"), "source, edited again");
    EXPECT_EQ(stats.copied, 1);
    EXPECT_EQ(stats.deleted, 2) << "del.txt, and del-gone.txt that is gone already";
    EXPECT_EQ(stats.errors, 5);
    // The errors come in the order of the work, not of the list: del-edited.txt stands fifth in
    // the list but is last here, because deletions run after the copies. A target that turned up
    // gives ERROR_FILE_EXISTS, while one that changed or vanished gives ERROR_FILE_INVALID.
    EXPECT_EQ(stats.errorList, (std::vector<std::pair<int32_t, std::wstring>>{
                                   {ERROR_FILE_INVALID, L"edited.txt"},
                                   {ERROR_FILE_EXISTS, L"appeared.txt"},
                                   {ERROR_FILE_INVALID, L"vanished.txt"},
                                   {ERROR_FILE_INVALID, L"back.txt"},
                                   {ERROR_FILE_INVALID, L"del-edited.txt"},
                               }));
}

TEST_F(MirrorApply, AStopEndsTheList) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    MirrorControl control;
    // The stop is set before the call, so not even the first op may run. The result is false, yet
    // no error is counted.
    control.stop = true;
    MirrorRunStats stats;
    EXPECT_FALSE(
        ApplyMirrorOps(Src(), Dst(), {Plan(MirrorOpKind::New, L"a.txt")}, MirrorOptions{}, &control, stats, nullptr));
    EXPECT_EQ(FileText(Dst() + L"\\a.txt"), "<missing>");
    EXPECT_EQ(stats.errors, 0);
}

}  // namespace
}  // namespace korv
