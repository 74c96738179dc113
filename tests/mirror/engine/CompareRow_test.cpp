// The compare rows over every kind of op, and the three pair presets.
#include "mirror/engine/CompareRow.h"
#include "mirror/engine/MirrorPresets.h"

#include "mirror/model/MirrorNames.h"

#include "core/Texts.h"

#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

using A = CompareAction;
using K = MirrorOpKind;

// Allowed reports actions in this order, so the expected lists in the table below must follow it:
// Skip, then the copies, the deletions and Rename.
constexpr A kAllActions[] = {A::Skip,           A::CopyToTarget,   A::CopyToSource,
                             A::DeleteInTarget, A::DeleteInSource, A::Rename};

// Builds a row whose planned op has a size of 7 bytes and leaves the remaining fields at their
// defaults. With toSource false the op works on the target; with true it works on the source.
CompareRow Row(K kind, bool folder, bool toSource, bool onlyIfEmpty = false) {
    CompareRow r;
    r.op.kind = kind;
    r.op.relPath = L"Dir\\File.txt";
    r.op.isFolder = folder;
    r.op.toSource = toSource;
    r.op.onlyIfEmpty = onlyIfEmpty;
    r.op.size = 7;
    return r;
}

// Asks about each action in turn, so the result shows both what is missing and what is allowed by
// mistake.
std::vector<A> Allowed(const CompareRow& r) {
    std::vector<A> out;
    for (A a : kAllActions)
        if (r.IsActionAllowed(a)) out.push_back(a);
    return out;
}

// Each case gives the actions a user may choose and the defaults with deletions on and off. A file
// deletion planned for the target allows Skip, CopyToSource and DeleteInTarget; its default is
// DeleteInTarget, or Skip when deletions are off. The default need not be in the allowed list: a
// new folder allows only Skip but defaults to the copy in its planned direction.
TEST(CompareRow, AllowedAndDefaultActions) {
    struct Case {
        const char* name;
        CompareRow row;
        std::vector<A> allowed;
        A withDeletions;
        A without;
    } cases[] = {
        {"new file", Row(K::New, false, false), {A::Skip, A::CopyToTarget}, A::CopyToTarget, A::CopyToTarget},
        {"new file <-", Row(K::New, false, true), {A::Skip, A::CopyToSource}, A::CopyToSource, A::CopyToSource},
        {"new folder", Row(K::New, true, false), {A::Skip}, A::CopyToTarget, A::CopyToTarget},
        {"new folder <-", Row(K::New, true, true), {A::Skip}, A::CopyToSource, A::CopyToSource},
        {"changed file",
         Row(K::Changed, false, false),
         {A::Skip, A::CopyToTarget, A::CopyToSource},
         A::CopyToTarget,
         A::CopyToTarget},
        {"changed file <-",
         Row(K::Changed, false, true),
         {A::Skip, A::CopyToTarget, A::CopyToSource},
         A::CopyToSource,
         A::CopyToSource},
        {"changed folder", Row(K::Changed, true, false), {A::Skip}, A::CopyToTarget, A::CopyToTarget},
        {"delete file",
         Row(K::Delete, false, false),
         {A::Skip, A::CopyToSource, A::DeleteInTarget},
         A::DeleteInTarget,
         A::Skip},
        {"delete file <-",
         Row(K::Delete, false, true),
         {A::Skip, A::CopyToTarget, A::DeleteInSource},
         A::DeleteInSource,
         A::Skip},
        {"delete folder", Row(K::Delete, true, false), {A::Skip, A::DeleteInTarget}, A::DeleteInTarget, A::Skip},
        {"delete folder <-", Row(K::Delete, true, true), {A::Skip, A::DeleteInSource}, A::DeleteInSource, A::Skip},
        {"delete if empty",
         Row(K::Delete, false, false, true),
         {A::Skip, A::DeleteInTarget},
         A::DeleteInTarget,
         A::Skip},
        {"delete if empty <-",
         Row(K::Delete, true, true, true),
         {A::Skip, A::DeleteInSource},
         A::DeleteInSource,
         A::Skip},
        {"kind clash", Row(K::KindClash, false, false), {A::Skip}, A::Skip, A::Skip},
        {"kind clash <-", Row(K::KindClash, true, true), {A::Skip}, A::Skip, A::Skip},
        {"unsyncable", Row(K::Unsyncable, false, false), {A::Skip}, A::Skip, A::Skip},
        {"rename", Row(K::Rename, false, false), {A::Skip, A::Rename}, A::Rename, A::Rename},
        {"rename <-", Row(K::Rename, true, true), {A::Skip, A::Rename}, A::Rename, A::Rename},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Allowed(c.row), c.allowed) << c.name;
        EXPECT_EQ(c.row.DefaultAction(true), c.withDeletions) << c.name;
        EXPECT_EQ(c.row.DefaultAction(false), c.without) << c.name;
    }
}

// A refused action has to return false and leave the output op as it was, so the path set
// beforehand serves as a marker. The byte count for such an action is 0 even though the row's size
// is 7.
TEST(CompareRow, NoOpForSkipOrWhatIsNotAllowed) {
    for (const CompareRow& row : {Row(K::KindClash, false, false), Row(K::Unsyncable, false, true)}) {
        for (A a : kAllActions) {
            MirrorOp out;
            out.relPath = L"untouched";
            EXPECT_FALSE(row.MakeOp(a, out)) << static_cast<int>(a);
            EXPECT_EQ(out.relPath, L"untouched");
            EXPECT_EQ(row.BytesForAction(a), 0u);
        }
    }
    MirrorOp out;
    // The kinds here do allow other actions. A new file planned for the target can only go there,
    // Skip never yields an op, and a changed file can be copied either way but not deleted.
    EXPECT_FALSE(Row(K::New, false, false).MakeOp(A::CopyToSource, out));
    EXPECT_FALSE(Row(K::New, false, false).MakeOp(A::Skip, out));
    EXPECT_FALSE(Row(K::Changed, false, false).MakeOp(A::DeleteInTarget, out));
    EXPECT_FALSE(Row(K::Delete, true, false).MakeOp(A::CopyToSource, out)) << "a folder is not copied back";
}

// Instead of deleting the extra file, its copy is brought to the side that lacks it. The op
// changes from Delete to New and its direction flips, because the deletion worked on the target
// while the copy writes to the source.
TEST(CompareRow, DeletionTurnedIntoACopyBack) {
    CompareRow row = Row(K::Delete, false, false);
    row.op.fileCount = 1;
    row.op.hasTarget = true;
    row.op.targetSize = 7;
    // Set to false so that the check below proves MakeOp turns it on for the copy back rather than
    // passing on the planned value.
    row.op.recordInState = false;
    EXPECT_EQ(row.DefaultAction(false), A::Skip);
    MirrorOp op;
    ASSERT_TRUE(row.MakeOp(A::CopyToSource, op));
    EXPECT_EQ(op.kind, K::New);
    EXPECT_TRUE(op.toSource);
    EXPECT_EQ(op.fileCount, 1u);
    EXPECT_FALSE(op.onlyIfEmpty);
    EXPECT_TRUE(op.recordInState);
    EXPECT_FALSE(op.keepOldVersion);
    EXPECT_EQ(op.relPath, row.op.relPath);
    EXPECT_EQ(row.BytesForAction(A::CopyToSource), 7u);

    // The same op object still holds the copy back from above. MakeOp must therefore overwrite
    // kind and direction, or New and toSource would remain. A deletion moves no data, hence 0
    // bytes.
    ASSERT_TRUE(row.MakeOp(A::DeleteInTarget, op));
    EXPECT_EQ(op.kind, K::Delete);
    EXPECT_FALSE(op.toSource);
    EXPECT_EQ(row.BytesForAction(A::DeleteInTarget), 0u);

    CompareRow back = Row(K::Delete, false, true);
    ASSERT_TRUE(back.MakeOp(A::CopyToTarget, op));
    EXPECT_EQ(op.kind, K::New);
    EXPECT_FALSE(op.toSource);
    ASSERT_TRUE(back.MakeOp(A::DeleteInSource, op));
    EXPECT_EQ(op.kind, K::Delete);
    EXPECT_TRUE(op.toSource);
}

// Either side of a changed file may win. Going against the planned direction overwrites the
// version the plan meant to keep, so that op asks for the old version to be kept, while the
// planned direction does not.
TEST(CompareRow, ChangedAgainstItsDirectionKeepsTheOldVersion) {
    CompareRow row = Row(K::Changed, false, false);
    row.op.hasSource = row.op.hasTarget = true;
    row.op.sourceSize = 10;
    row.op.targetSize = 20;
    row.op.size = 10;
    MirrorOp op;
    ASSERT_TRUE(row.MakeOp(A::CopyToSource, op));
    EXPECT_EQ(op.kind, K::Changed);
    EXPECT_TRUE(op.toSource);
    EXPECT_TRUE(op.keepOldVersion);
    // The size follows the side that is read: copying to the source reads the 20-byte target, and
    // copying to the target reads the 10-byte source. BytesForAction has to give the same figures.
    EXPECT_EQ(op.size, 20u);
    ASSERT_TRUE(row.MakeOp(A::CopyToTarget, op));
    EXPECT_FALSE(op.toSource);
    EXPECT_FALSE(op.keepOldVersion);
    EXPECT_EQ(op.size, 10u);
    EXPECT_EQ(row.BytesForAction(A::CopyToSource), 20u);
    EXPECT_EQ(row.BytesForAction(A::CopyToTarget), 10u);

    // Planned towards the source: the way back to the target keeps the old one.
    CompareRow back = row;
    back.op.toSource = true;
    back.op.size = 20;
    ASSERT_TRUE(back.MakeOp(A::CopyToTarget, op));
    EXPECT_TRUE(op.keepOldVersion);
    EXPECT_EQ(op.size, 10u);
    // Only one side known: the planned size stays.
    CompareRow oneSide = row;
    // The target size of 20 is still in the field, but with hasTarget false it must not be used,
    // so the op keeps the planned 10.
    oneSide.op.hasTarget = false;
    ASSERT_TRUE(oneSide.MakeOp(A::CopyToSource, op));
    EXPECT_EQ(op.size, 10u);
}

TEST(CompareRow, RenameAndFolders) {
    CompareRow row = Row(K::Rename, false, false);
    // Differs from the row's path only in case, so the new spelling has to pass through MakeOp
    // unchanged. A rename copies nothing and counts 0 bytes.
    row.op.secondPath = L"dir\\file.txt";
    MirrorOp op;
    ASSERT_TRUE(row.MakeOp(A::Rename, op));
    EXPECT_EQ(op.kind, K::Rename);
    EXPECT_EQ(op.secondPath, L"dir\\file.txt");
    EXPECT_EQ(row.BytesForAction(A::Rename), 0u);
    CompareRow folder = Row(K::Delete, true, false);
    // The number of files inside the folder must survive into the op, although the deletion itself
    // counts 0 bytes.
    folder.op.fileCount = 4;
    ASSERT_TRUE(folder.MakeOp(A::DeleteInTarget, op));
    EXPECT_EQ(op.fileCount, 4u);
    EXPECT_EQ(folder.BytesForAction(A::DeleteInTarget), 0u);
}

TEST(MirrorPresets, ThreePresets) {
    // Titles depend on the language in force, so it is fixed before any text is compared.
    korvtest::UiLanguage en(L"en");
    EXPECT_EQ(MirrorPresetCount(), 3u);
    const MirrorPreset docs = GetMirrorPreset(0);
    EXPECT_EQ(docs.title, L"Back up documents to a drive");
    EXPECT_EQ(docs.pair.src, L"%USERPROFILE%\\Documents");
    EXPECT_EQ(docs.pair.mode, kMirrorModeMirror);
    EXPECT_EQ(docs.pair.deleteExtra, true);
    EXPECT_EQ(docs.pair.run, kRunDaily);
    EXPECT_EQ(docs.pair.dailyMinute, 1260);
    EXPECT_EQ(docs.pair.excludes, L"~$* *.tmp Thumbs.db desktop.ini");
    // An unset optional differs from one holding a value: this preset leaves the speed open, while
    // the photo preset sets kSpeedLow. The equality checks on optionals elsewhere in this test
    // also fail if the value is unset.
    EXPECT_FALSE(docs.pair.speed.has_value());
    const MirrorPreset photos = GetMirrorPreset(1);
    EXPECT_EQ(photos.title, L"Photos to NAS");
    EXPECT_EQ(photos.pair.src, L"%USERPROFILE%\\Pictures");
    EXPECT_EQ(photos.pair.mode, kMirrorModeUpdate);
    EXPECT_EQ(photos.pair.deleteExtra, false);
    EXPECT_EQ(photos.pair.dailyMinute, 180);
    EXPECT_EQ(photos.pair.speed, kSpeedLow);
    EXPECT_EQ(photos.pair.excludes, L"Thumbs.db desktop.ini *.tmp");
    const MirrorPreset project = GetMirrorPreset(2);
    EXPECT_EQ(project.pair.src, L"");
    EXPECT_EQ(project.pair.run, kRunContinuous);
    EXPECT_EQ(project.pair.excludes, L".vs bin obj node_modules *.tmp");
    EXPECT_FALSE(project.pair.dailyMinute.has_value());
    // An index past the end gives the last preset instead of failing, so 7 yields the same as 2.
    EXPECT_EQ(GetMirrorPreset(7), project);
    // What the presets share: they are enabled and use kDeleteVersions, while conflict, includes
    // and intervalMin stay unset.
    for (unsigned i = 0; i < 3; ++i) {
        const MirrorPreset p = GetMirrorPreset(i);
        EXPECT_TRUE(p.pair.enabled);
        EXPECT_EQ(p.pair.dst, L"") << "the wizard asks for the target";
        EXPECT_EQ(p.pair.deleteMode, kDeleteVersions);
        EXPECT_FALSE(p.pair.conflict.has_value());
        EXPECT_FALSE(p.pair.includes.has_value());
        EXPECT_FALSE(p.pair.intervalMin.has_value());
        EXPECT_FALSE(p.description.empty());
    }
    korvtest::UiLanguage de(L"de");
    // The same index now has a German title, so texts must be looked up on each call and not kept
    // from the English calls above.
    EXPECT_EQ(GetMirrorPreset(1).title, L"Fotos auf das NAS");
}

}  // namespace
}  // namespace korv
