/*
 * Checks what a two-way pass plans when it compares two real folders with the state recorded by
 * the last pass. A test builds both trees in a temporary folder, runs TwoWaySync or
 * TwoWaySyncPaths into a collecting sink and compares the collected lines with the expected plan.
 * In these lines "<-" marks an operation that acts on the source by the word of the target;
 * without it the target is changed. Some tests give the sink a callback that marks an operation as
 * failed or moves a root away in mid-walk, as the walk has to react to both. The others cover the
 * trust in the state, what is recorded for the next pass, and roots that are missing or links.
 */
#include "mirror/engine/TwoWaySync.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"

#include "MirrorTestFiles.h"
#include "MirrorWalkTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::Collected;
using mirrortest::PutFile;
using Lines = std::vector<std::string>;

// The time that files and recorded entries get unless a test names another, so a file that is not
// mentioned as changed matches its record. Times are in the 100 ns units of FILETIME, hence ten
// million to the second.
constexpr uint64_t kT0 = 133000000000000000ull;
constexpr uint64_t kSecond = 10000000ull;
// Put in place of a file's content and compared as text, so no test file can have this as its
// content.
constexpr const char* kFolder = "<folder>";

struct Entry {
    std::wstring path;
    std::string content;  // kFolder for a folder
    uint64_t time = kT0;
};

// One entry of the state. Its path must be given in lower case already, since StateOf takes it
// over as it is and a key in another case would not be found.
struct Known {
    std::wstring path;  // as recorded: lower-cased
    uint64_t size;      // a folder when kFolderSize
    uint64_t time = kT0;
};
// The largest 64-bit value, which no test file can have as its size.
constexpr uint64_t kFolderSize = ~0ull;

// A folder goes into the map with size 0, not with the marker. Its time is seldom that of the real
// folder, and the plans expected here do not depend on it.
SyncStateMap StateOf(const std::vector<Known>& known) {
    SyncStateMap map;
    for (const Known& k : known)
        map[k.path] = k.size == kFolderSize ? SyncStateEntry{true, 0, k.time} : SyncStateEntry{false, k.size, k.time};
    return map;
}

// Creates the root even without entries: an empty folder and a missing one are different things to
// the walk. Parents need no entry of their own, as "f\\x.txt" alone is enough to get the folder
// "f". A failed ASSERT leaves this helper only and the test goes on, but counts as failed.
void Make(const std::wstring& root, const std::vector<Entry>& entries) {
    ASSERT_TRUE(EnsureMirrorFolder(root));
    for (const Entry& e : entries) {
        if (e.content == kFolder) {
            ASSERT_TRUE(EnsureMirrorFolder(root + L"\\" + e.path));
        } else {
            ASSERT_TRUE(PutFile(root + L"\\" + e.path, e.content, e.time));
        }
    }
}

// Goes through EffectivePairOptions, so the tests run with the options that a pair's own fields
// lead to.
MirrorOptions TwoWayOptions(int conflict = kConflictNewer) {
    MirrorPair pair;
    pair.mode = kMirrorModeTwoWay;
    pair.conflict = conflict;
    return EffectivePairOptions(MirrorOptions{}, pair);
}

// The plan is compared in order, because the order is part of what is promised: a conflict copy
// has to come before the overwrite of the version it saves.
struct TwoWayCase {
    const char* name;
    std::vector<Known> previous;
    std::vector<Entry> source;
    std::vector<Entry> target;
    int conflict;
    Lines plan;
};

TEST(TwoWay, DecisionsAgainstThePreviousState) {
    // Fixes the clock, since the name of a conflict copy carries the day.
    mirrortest::AtTime at(mirrortest::FileTimeOf(2024, 6, 10, 12, 0, 0));
    // The two times lie nine minutes apart, far more than the tolerance. The case within the
    // tolerance sets the sides one second apart instead.
    const uint64_t later = kT0 + 60 * kSecond;
    const uint64_t muchLater = kT0 + 600 * kSecond;
    // A side counts as changed when it differs from the record, here by size and time. If one side
    // changed, it wins; a change also wins over a deletion, so the file comes back. If both did,
    // the conflict setting decides, and the source wins a tie. With both kept, the target's
    // version first goes to the source under the conflict name, then the source's overwrites it.
    // The folder deleted in the target still holds a new file in the source: this is copied, the
    // known file deleted, and the folder goes only if empty.
    const TwoWayCase cases[] = {
        {"new in the source", {}, {{L"a.txt", "abc"}}, {}, kConflictNewer, {"new a.txt"}},
        {"new in the target", {}, {}, {{L"a.txt", "abc"}}, kConflictNewer, {"new <- a.txt"}},
        {"deleted in the target", {{L"a.txt", 3}}, {{L"a.txt", "abc"}}, {}, kConflictNewer, {"delete <- a.txt"}},
        {"deleted in the source", {{L"a.txt", 3}}, {}, {{L"a.txt", "abc"}}, kConflictNewer, {"delete a.txt"}},
        {"deleted in the target, changed in the source",
         {{L"a.txt", 3}},
         {{L"a.txt", "abcd", later}},
         {},
         kConflictNewer,
         {"new a.txt"}},
        {"changed in the source",
         {{L"a.txt", 3}},
         {{L"a.txt", "abcd", later}},
         {{L"a.txt", "abc"}},
         kConflictNewer,
         {"changed a.txt"}},
        {"changed in the target",
         {{L"a.txt", 3}},
         {{L"a.txt", "abc"}},
         {{L"a.txt", "abcd", later}},
         kConflictNewer,
         {"changed <- a.txt"}},
        {"both changed, the target 10 min newer",
         {{L"a.txt", 3}},
         {{L"a.txt", "src!", later}},
         {{L"a.txt", "dst!!", muchLater}},
         kConflictNewer,
         {"changed <- a.txt keep conflict"}},
        {"both changed, the source newer",
         {{L"a.txt", 3}},
         {{L"a.txt", "src!", muchLater}},
         {{L"a.txt", "dst!!", later}},
         kConflictNewer,
         {"changed a.txt keep conflict"}},
        {"both changed, times within the tolerance",
         {{L"a.txt", 3}},
         {{L"a.txt", "src!", later}},
         {{L"a.txt", "dst!!", later + kSecond}},
         kConflictNewer,
         {"changed a.txt keep conflict"}},
        {"both changed, the source wins",
         {{L"a.txt", 3}},
         {{L"a.txt", "src!", later}},
         {{L"a.txt", "dst!!", muchLater}},
         kConflictSource,
         {"changed a.txt keep conflict"}},
        {"both changed, both kept",
         {{L"a.txt", 3}},
         {{L"a.txt", "src!", later}},
         {{L"a.txt", "dst!!", muchLater}},
         kConflictBoth,
         {"new <- a.txt as a (Konflikt 2024-06-10).txt conflict", "changed a.txt keep conflict"}},
        {"first pass, one side each",
         {},
         {{L"a.txt", "a"}},
         {{L"b.txt", "b"}},
         kConflictNewer,
         {"new a.txt", "new <- b.txt"}},
        {"first pass, both differ",
         {},
         {{L"a.txt", "src!", muchLater}},
         {{L"a.txt", "dst!!", later}},
         kConflictNewer,
         {"changed a.txt keep conflict"}},
        {"in step", {}, {{L"a.txt", "same"}}, {{L"a.txt", "same"}}, kConflictNewer, {}},
        {"a folder deleted in the target that holds a new file",
         {{L"d", kFolderSize}, {L"d\\old.txt", 1}},
         {{L"d\\old.txt", "o"}, {L"d\\new.txt", "n"}},
         {},
         kConflictNewer,
         {"new d\\new.txt", "delete <- d\\old.txt", "delete <- d/ if empty"}},
        {"a new folder in the target", {}, {}, {{L"f\\x.txt", "x"}}, kConflictNewer, {"new <- f/", "new <- f\\x.txt"}},
        {"a file meets a folder", {}, {{L"k", "file"}}, {{L"k", kFolder}}, kConflictNewer, {"clash k"}},
        {"the versions folder", {}, {{L"_Versionen\\x.txt", "v"}}, {{L"_Versionen\\y.txt", "w"}}, kConflictNewer, {}},
    };
    for (const TwoWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        korvtest::TempDir dir;
        Make(dir / L"src", c.source);
        Make(dir / L"dst", c.target);
        Collected ops;
        std::wstring side;
        EXPECT_TRUE(TwoWaySync(dir / L"src", dir / L"dst", L"", TwoWayOptions(c.conflict), StateOf(c.previous), nullptr,
                               ops.Sink(), &side));
        EXPECT_EQ(ops.Lines(), c.plan);
        // A walk that finishes names no side; the name is for a root that failed.
        EXPECT_EQ(side, L"");
        // A changed path decides alike.
        Collected paths;
        // Gathers the top-level entries of both sides; a name present on both is listed twice.
        std::vector<std::wstring> all;
        for (const auto& list : {c.source, c.target})
            for (const Entry& e : list)
                if (e.path.find(L'\\') == std::wstring::npos) all.push_back(e.path);
        // Holds for cases with one top-level entry on one side alone and one planned line. There
        // the changed path covers all that the full walk sees, so both must plan the same.
        if (all.size() == 1 && c.plan.size() == 1) {
            EXPECT_TRUE(TwoWaySyncPaths(dir / L"src", dir / L"dst", all, TwoWayOptions(c.conflict), StateOf(c.previous),
                                        nullptr, paths.Sink()));
            EXPECT_EQ(paths.Lines(), c.plan) << "as a changed path";
        }
    }
}

// How far the walk goes by the state: a file older than the one recorded in
// its place is a conflict with both versions kept, and where the folders are
// not known to be those of the state nothing is deleted on its word.
TEST(TwoWay, TheStateCountsAsFarAsItIsOfTheseFolders) {
    // The conflict names in these plans carry this day as well.
    mirrortest::AtTime at(mirrortest::FileTimeOf(2024, 6, 10, 12, 0, 0));
    const uint64_t later = kT0 + 600 * kSecond;
    struct Case {
        const char* name;
        // What the caller knows of the folders: they are those of the state, others, or it cannot
        // tell.
        TwoWayBasis basis;
        std::vector<Known> previous;
        std::vector<Entry> source;
        std::vector<Entry> target;
        Lines plan;
    };
    // Under Recorded, a file older than its record was put back rather than edited. Sizes are
    // equal here, so the time alone tells. Both versions are kept even though the setting is for
    // the newer one, where a plain conflict plans a single line. Under Replaced, the state has no
    // say: "gone.txt" is copied, where Recorded would plan its deletion in the source. Under
    // Unconfirmed, deletions are dropped but changes still count. The last case and the last one
    // under Replaced have the same files and record, yet only Replaced makes a conflict copy.
    const Case cases[] = {
        {"the target went back, the source as recorded",
         TwoWayBasis::Recorded,
         {{L"a.txt", 5, later}},
         {{L"a.txt", "edits", later}},
         {{L"a.txt", "older", kT0}},
         {"new <- a.txt as a (Konflikt 2024-06-10).txt conflict", "changed a.txt keep conflict"}},
        {"the source went back, the target as recorded",
         TwoWayBasis::Recorded,
         {{L"a.txt", 5, later}},
         {{L"a.txt", "older", kT0}},
         {{L"a.txt", "edits", later}},
         {"new a.txt as a (Konflikt 2024-06-10).txt conflict", "changed <- a.txt keep conflict"}},
        {"the target went back, the source edited since",
         TwoWayBasis::Recorded,
         {{L"a.txt", 5, later}},
         {{L"a.txt", "edits!", later + 60 * kSecond}},
         {{L"a.txt", "older", kT0}},
         {"new <- a.txt as a (Konflikt 2024-06-10).txt conflict", "changed a.txt keep conflict"}},
        {"another target: a file it lacks is copied, not deleted",
         TwoWayBasis::Replaced,
         {{L"gone.txt", 1}, {L"d", kFolderSize}, {L"d\\x.txt", 1}},
         {{L"gone.txt", "g"}, {L"d\\x.txt", "x"}},
         {},
         {"new d/", "new d\\x.txt", "new gone.txt"}},
        {"another target: a file it has alone is copied",
         TwoWayBasis::Replaced,
         {{L"old.txt", 1}},
         {},
         {{L"old.txt", "o"}},
         {"new <- old.txt"}},
        {"another target: of two versions the newer wins, the other kept",
         TwoWayBasis::Replaced,
         {{L"a.txt", 5, kT0}},
         {{L"a.txt", "older", kT0}},
         {{L"a.txt", "other", later}},
         {"new a.txt as a (Konflikt 2024-06-10).txt conflict", "changed <- a.txt keep conflict"}},
        {"another target, the source newer",
         TwoWayBasis::Replaced,
         {{L"a.txt", 5, kT0}},
         {{L"a.txt", "edits", later}},
         {{L"a.txt", "older", kT0}},
         {"new <- a.txt as a (Konflikt 2024-06-10).txt conflict", "changed a.txt keep conflict"}},
        {"unconfirmed: a file gone from the target is copied back",
         TwoWayBasis::Unconfirmed,
         {{L"gone.txt", 1}, {L"d", kFolderSize}, {L"d\\x.txt", 1}},
         {{L"gone.txt", "g"}, {L"d\\x.txt", "x"}},
         {},
         {"new d/", "new d\\x.txt", "new gone.txt"}},
        {"unconfirmed: a change still tells its side",
         TwoWayBasis::Unconfirmed,
         {{L"a.txt", 5, kT0}},
         {{L"a.txt", "edits", later}},
         {{L"a.txt", "older", kT0}},
         {"changed a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvtest::TempDir dir;
        Make(dir / L"src", c.source);
        Make(dir / L"dst", c.target);
        Collected ops;
        // The three null pointers are the failed side, the counters and the records; the basis
        // comes after them.
        EXPECT_TRUE(TwoWaySync(dir / L"src", dir / L"dst", L"", TwoWayOptions(), StateOf(c.previous), nullptr,
                               ops.Sink(), nullptr, nullptr, nullptr, c.basis));
        EXPECT_EQ(ops.Lines(), c.plan);
    }
}

TEST(TwoWay, TheBasisFollowsTheIdentitiesOfTheRoots) {
    // Each of the others differs from this identity in one number: b in the last, onOtherVolume in
    // the first. The same folder number on another volume must count as another folder.
    const FolderIdentity a{1, 0, 10};
    const FolderIdentity b{1, 0, 11};
    const FolderIdentity onOtherVolume{2, 0, 10};
    const SyncStateMap known = StateOf({{L"a.txt", 1}});
    struct Case {
        const char* name;
        SyncStateMap state;
        SyncRoots recorded;
        std::optional<FolderIdentity> source, target;
        TwoWayBasis basis;
    };
    // The order of the rules shows in the mixed rows. An empty state is Recorded whatever the
    // roots, as it has nothing that could be wrongly believed. Then one root known to differ gives
    // Replaced, even if the other is unknown. If none differs but one cannot be compared, then or
    // now, the result is Unconfirmed.
    const Case cases[] = {
        {"the folders of the state", known, {a, b}, a, b, TwoWayBasis::Recorded},
        {"no state yet, whatever the folders", {}, {a, b}, b, a, TwoWayBasis::Recorded},
        {"another target", known, {a, b}, a, a, TwoWayBasis::Replaced},
        {"the target on another volume", known, {b, a}, b, onOtherVolume, TwoWayBasis::Replaced},
        {"another source", known, {a, b}, onOtherVolume, b, TwoWayBasis::Replaced},
        {"another target, the source unknown now", known, {a, b}, std::nullopt, a, TwoWayBasis::Replaced},
        {"a state kept without roots", known, {}, a, b, TwoWayBasis::Unconfirmed},
        {"the target's identity unknown now", known, {a, b}, a, std::nullopt, TwoWayBasis::Unconfirmed},
        {"the target's identity was unknown", known, {a, std::nullopt}, a, b, TwoWayBasis::Unconfirmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TwoWayBasisOf(c.state, c.recorded, c.source, c.target), c.basis);
    }
}

// A folder the source lost with its 60 files, all unchanged in the target:
// over the changed paths (the folder and each file) every deletion is planned
// once, as the full walk plans it.
TEST(TwoWay, AFolderAndTheFilesBelowItAreDecidedOnce) {
    korvtest::TempDir dir;
    std::vector<Known> known = {{L"d", kFolderSize}};
    std::vector<Entry> target = {{L"d", kFolder}};
    // Takes in the folder as well as every file below it, the way a lost folder can be reported.
    // The decision on "d" already covers its files, so handling each path by itself would plan the
    // files twice.
    std::set<std::wstring> changed = {L"d"};
    for (int i = 0; i < 60; ++i) {
        const std::wstring name = L"d\\f" + std::to_wstring(i);
        known.push_back({name, 1});
        target.push_back({name, "f"});
        changed.insert(name);
    }
    // The source exists but is empty; a missing one would end the walk without a plan.
    Make(dir / L"src", {});
    Make(dir / L"dst", target);
    const SyncStateMap previous = StateOf(known);
    Collected full;
    ASSERT_TRUE(TwoWaySync(dir / L"src", dir / L"dst", L"", TwoWayOptions(), previous, nullptr, full.Sink()));
    // 60 files and the folder itself.
    EXPECT_EQ(full.ops.size(), 61u);
    Collected paths;
    ASSERT_TRUE(TwoWaySyncPaths(dir / L"src", dir / L"dst", {changed.begin(), changed.end()}, TwoWayOptions(), previous,
                                nullptr, paths.Sink()));
    std::vector<std::string> a = full.Lines();
    std::vector<std::string> b = paths.Lines();
    // The two ways may plan in a different order, so only the content is compared. Sorting keeps
    // duplicates, and a deletion planned twice would still show.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(b, a);
}

TEST(TwoWay, RecordsWhatBothSidesHold) {
    korvtest::TempDir dir;
    // "Same.txt" and "Sub" are on both sides, "copied.txt" and "failed.txt" on one each: a record
    // is due for what is in step as well as for what gets copied.
    Make(dir / L"src", {{L"Same.txt", "s"}, {L"copied.txt", "new", kT0 + kSecond * 100}, {L"Sub", kFolder}});
    Make(dir / L"dst", {{L"Same.txt", "s"}, {L"Sub", kFolder}, {L"failed.txt", "f"}});
    Collected ops;
    std::vector<SyncStateUpdate> records;
    // The copy of failed.txt fails: its state stays unrecorded.
    ASSERT_TRUE(TwoWaySync(dir / L"src", dir / L"dst", L"", TwoWayOptions(), {}, nullptr, ops.Sink([](MirrorOp& op) {
        // Marks the operation as not done. The callback still returns true, so the walk goes on
        // and records the rest.
        if (op.relPath == L"failed.txt") op.recordInState = false;
        return true;
    }),
                           nullptr, nullptr, &records));
    // The keys are lower-cased, whatever the case on disk. A copied file is recorded with the size
    // and time of the version copied, 3 bytes and 100 s after kT0. A folder has size 0 and the
    // write time it has in the source.
    const std::vector<SyncStateUpdate> expected = {
        {L"copied.txt", false, {false, 3, kT0 + kSecond * 100}},
        {L"same.txt", false, {false, 1, kT0}},
        {L"sub", false, {true, 0, MirrorFileInfo(dir / L"src\\Sub").writeTime}},
    };
    EXPECT_EQ(records, expected);

    // A path gone from both sides leaves the state.
    records.clear();
    // The path comes in its own case and has to find the lower-cased key. Both sides lack the
    // file, so there is no operation to plan, only a removal from the state.
    ASSERT_TRUE(TwoWaySyncPaths(dir / L"src", dir / L"dst", {L"Gone\\X.txt"}, TwoWayOptions(),
                                StateOf({{L"gone\\x.txt", 1}}), nullptr, ops.Sink(), nullptr, &records));
    EXPECT_EQ(records, (std::vector<SyncStateUpdate>{{L"gone\\x.txt", true, {}}}));
}

// Without the copy of the target's version, the source's must not overwrite it.
TEST(TwoWay, NoWinnerWithoutTheConflictCopy) {
    korvtest::TempDir dir;
    // Both sides differ from the record of 3 bytes at kT0, so with both versions to be kept the
    // plan would have two steps: the copy, then the overwrite.
    Make(dir / L"src", {{L"a.txt", "src!", kT0 + 60 * kSecond}});
    Make(dir / L"dst", {{L"a.txt", "dst!!", kT0 + 600 * kSecond}});
    Collected ops;
    std::vector<SyncStateUpdate> records;
    ASSERT_TRUE(TwoWaySync(dir / L"src", dir / L"dst", L"", TwoWayOptions(kConflictBoth), StateOf({{L"a.txt", 3}}),
                           nullptr, ops.Sink([](MirrorOp& op) {
                               op.recordInState = false;
                               return true;
                           }),
                           nullptr, nullptr, &records));
    // The second step is not even offered to the sink once the first has failed.
    ASSERT_EQ(ops.ops.size(), 1u);
    EXPECT_FALSE(ops.ops[0].conflictName.empty());
    // With nothing recorded the old entry stays in force, and the next pass meets the same
    // conflict again.
    EXPECT_TRUE(records.empty());
}

// The target's drive goes during the walk: a file gone from the target must
// not become a deletion in the source.
TEST(TwoWay, AVanishedRootDeletesNothing) {
    korvtest::TempDir dir;
    // "0new.txt" sorts before "a.txt", so its copy is the first operation and the callback can act
    // before "a.txt" is decided. By then the target looks as if it had lost a file that the state
    // knows.
    Make(dir / L"src", {{L"0new.txt", "n"}, {L"a.txt", "abc"}});
    Make(dir / L"dst", {});
    Collected ops;
    std::wstring side;
    EXPECT_FALSE(TwoWaySync(
        dir / L"src", dir / L"dst", L"", TwoWayOptions(), StateOf({{L"a.txt", 3}}), nullptr,
        ops.Sink([&](MirrorOp&) { return MoveFileW((dir / L"dst").c_str(), (dir / L"unplugged").c_str()) != FALSE; }),
        &side));
    // The caller learns which root went, and the plan ends with the operation during which it did.
    EXPECT_EQ(side, L"dst");
    EXPECT_EQ(ops.Lines(), Lines{"new 0new.txt"});

    // The same with the source gone: no deletion in the target.
    Make(dir / L"s2", {});
    // The mirror image: the copy of "0new.txt" to the source is planned first, then the source is
    // moved away, and "a.txt" would look deleted there.
    Make(dir / L"t2", {{L"0new.txt", "n"}, {L"a.txt", "abc"}});
    Collected back;
    EXPECT_FALSE(TwoWaySync(dir / L"s2", dir / L"t2", L"", TwoWayOptions(), StateOf({{L"a.txt", 3}}), nullptr,
                            back.Sink([&](MirrorOp&) {
                                return MoveFileW((dir / L"s2").c_str(), (dir / L"s2-unplugged").c_str()) != FALSE;
                            }),
                            &side));
    // The variable still held "dst" from the first walk, so the second has to set it anew.
    EXPECT_EQ(side, L"src");
    EXPECT_EQ(back.Lines(), Lines{"new <- 0new.txt"});
}

TEST(TwoWay, OnlyARealFirstPassCreatesTheTarget) {
    korvtest::TempDir dir;
    Make(dir / L"src", {{L"a.txt", "a"}});
    // Its parent is missing too, so a real first pass has to create two levels.
    const std::wstring target = dir / L"new\\target";
    Collected dry;
    std::wstring side;
    // Without a vector for the records the walk is a dry run. It reports the missing target as a
    // failed side instead of creating it.
    EXPECT_FALSE(TwoWaySync(dir / L"src", target, L"", TwoWayOptions(), {}, nullptr, dry.Sink(), &side));
    EXPECT_EQ(side, L"dst");
    EXPECT_FALSE(korvtest::FileExists(dir / L"new")) << "a dry run never creates the target";
    side.clear();
    std::vector<SyncStateUpdate> records;
    // This call does ask for records, but the state is not empty. To create the target here would
    // make an unplugged drive look like an emptied folder, with every file of the source to be
    // deleted.
    EXPECT_FALSE(TwoWaySync(dir / L"src", target, L"", TwoWayOptions(), StateOf({{L"a.txt", 1}}), nullptr, dry.Sink(),
                            &side, nullptr, &records))
        << "a pair that ran before: its target is missing, not new";
    EXPECT_FALSE(korvtest::FileExists(dir / L"new"));
    Collected first;
    EXPECT_TRUE(
        TwoWaySync(dir / L"src", target, L"", TwoWayOptions(), {}, nullptr, first.Sink(), nullptr, nullptr, &records));
    // With an empty state and a vector for the records both conditions are met, and the target is
    // made before the walk.
    EXPECT_EQ(first.Lines(), Lines{"new a.txt"});
    EXPECT_TRUE(MirrorFileInfo(target).isFolder);

    // Nor does a real first pass make a target inside the source, through a
    // link, or walk a target that is a link.
    ASSERT_TRUE(mirrortest::MakeFolderLink(dir / L"toSrc", dir / L"src"));
    // The first path would create a folder in the source by way of the link, the second is the
    // link itself. Either way the source would be mirrored into itself.
    for (const std::wstring& at : {dir / L"toSrc\\new", dir / L"toSrc"}) {
        Collected refused;
        side.clear();
        records.clear();
        EXPECT_FALSE(
            TwoWaySync(dir / L"src", at, L"", TwoWayOptions(), {}, nullptr, refused.Sink(), &side, nullptr, &records));
        EXPECT_EQ(side, L"dst");
        EXPECT_TRUE(refused.ops.empty());
    }
    // The refusal must come before anything is created, not after.
    EXPECT_FALSE(korvtest::FileExists(dir / L"src\\new"));
}

TEST(TwoWay, CountersAndStop) {
    korvtest::TempDir dir;
    Make(dir / L"src", {{L"a.txt", "a"}, {L"both.txt", "b"}, {L"d\\x", "x"}});
    Make(dir / L"dst", {{L"both.txt", "b"}, {L"t.txt", "t"}});
    MirrorScanCounters counters;
    Collected ops;
    ASSERT_TRUE(
        TwoWaySync(dir / L"src", dir / L"dst", L"", TwoWayOptions(), {}, nullptr, ops.Sink(), nullptr, &counters));
    // Folders count too: "a.txt", "both.txt", "d" and "d\\x" make four, while the target has its
    // two files.
    EXPECT_EQ(counters.source, 4u);
    EXPECT_EQ(counters.target, 2u);
    MirrorControl control;
    // Set before the walk begins. The result is false, so a caller cannot take a stopped pass for
    // a finished one.
    control.stop = true;
    EXPECT_FALSE(TwoWaySync(dir / L"src", dir / L"dst", L"", TwoWayOptions(), {}, &control, ops.Sink()));
}

TEST(TwoWay, NamesThatCannotBeMirrored) {
    if (!korvtest::RunningUnderWine()) GTEST_SKIP() << "host-side names need Wine's host file system";
    korvtest::TempDir dir;
    Make(dir / L"src", {});
    Make(dir / L"dst", {});
    // Made on the host because Win32 cannot create them as they are: two names that differ in case
    // only, a reserved device name and, in the target, a name that ends in a dot.
    ASSERT_TRUE(mirrortest::OnTheHost(dir / L"src", {"--file", "A.txt", "--file", "a.txt", "--file", "aux.log"}));
    ASSERT_TRUE(mirrortest::OnTheHost(dir / L"dst", {"--file", "x."}));
    Collected ops;
    // Known from the last pass, all of them would otherwise be deletions.
    ASSERT_TRUE(TwoWaySync(dir / L"src", dir / L"dst", L"", TwoWayOptions(),
                           StateOf({{L"a.txt", 5}, {L"aux.log", 7}, {L"x.", 2}}), nullptr, ops.Sink()));
    // The two names that differ in case share one key and are reported once. Each name is reported
    // instead of planned, so neither side loses a file that the other cannot hold.
    EXPECT_EQ(ops.Lines(), (Lines{"unsyncable a.txt", "unsyncable aux.log", "unsyncable x."}));
}

}  // namespace
}  // namespace korv
