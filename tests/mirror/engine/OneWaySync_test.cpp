/*
 * Runs the one-way walker on real folders in a temporary directory and compares the ops it plans,
 * turned into short text lines, with expected lists. The fixture supplies a source root, a target
 * root and one set of options; a test fills the roots, adjusts the options and then plans, or runs
 * the plan and looks at counters and files. Planning and running both walk afresh, so a later call
 * sees what an earlier one left on disk. Lists of changed paths take a second entry point and are
 * compared as the same text. The last test works on prepared trees instead and checks the plans
 * against lists made with rsync.
 */
#include "mirror/engine/OneWaySync.h"

#include "mirror/engine/MirrorFileOps.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "MirrorTestFiles.h"
#include "MirrorWalkTest.h"
#include "support/HostPath.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::Collected;
using mirrortest::FileText;
using mirrortest::PutFile;
using Lines = std::vector<std::string>;

constexpr uint64_t kTime = 133000000000000000ull;
// File times count 100 ns ticks, so ten million of them make one second; the tests below step
// around the 2 s tolerance with multiples of this.
constexpr uint64_t kSecond = 10000000ull;

class OneWay : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a body may rely on both roots
    // being there, and empty.
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryW(Src().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(Dst().c_str(), nullptr));
        m_options.deleteExtra = true;
    }
    std::wstring Src() const { return m_dir / L"src"; }
    std::wstring Dst() const { return m_dir / L"dst"; }
    // The sink has no follow-up, so it answers true to each op and nothing on disk changes. The
    // outcome of the walk is dropped unless ok is passed; a test that expects an empty plan
    // without it sees only that no op came.
    Lines Plan(std::wstring* side = nullptr, MirrorScanCounters* counters = nullptr, bool* ok = nullptr) {
        Collected c;
        const bool walked = OneWaySync(Src(), Dst(), L"", m_options, nullptr, c.Sink(), side, counters);
        if (ok) *ok = walked;
        return c.Lines();
    }
    // Runs the plan as a pass would, op by op.
    MirrorRunStats Run() {
        // Each op is executed inside the sink, while the walk is still under way, and the result
        // of the execution tells the walker whether to go on. The walk's own result is not
        // returned, so callers judge by the counters and the files.
        MirrorRunStats stats;
        OneWaySync(Src(), Dst(), L"", m_options, nullptr,
                   [&](MirrorOp& op) { return ExecuteMirrorOp(Src(), Dst(), op, m_options, nullptr, stats); });
        return stats;
    }

    // Holds both roots and also what tests put beside them, such as link destinations and folders
    // moved away, which therefore lie outside either root.
    korvtest::TempDir m_dir;
    // Shared by Plan and Run, so a change holds for the rest of the test; the next test gets a new
    // fixture object and starts from SetUp again.
    MirrorOptions m_options;
};

TEST_F(OneWay, PlansNewChangedAndTargetOnlyEntries) {
    ASSERT_TRUE(PutFile(Src() + L"\\new.txt", "n", kTime));
    ASSERT_TRUE(PutFile(Src() + L"\\same.txt", "s", kTime));
    // One second apart and of equal size counts as the same file; other.txt below is three seconds
    // apart and is planned as changed.
    ASSERT_TRUE(PutFile(Dst() + L"\\same.txt", "s", kTime + kSecond));
    ASSERT_TRUE(PutFile(Src() + L"\\other.txt", "o", kTime));
    ASSERT_TRUE(PutFile(Dst() + L"\\other.txt", "x", kTime + 3 * kSecond));
    ASSERT_TRUE(PutFile(Src() + L"\\sized.txt", "long", kTime));
    // Equal times, but 1 byte against 4: the size alone makes it changed.
    ASSERT_TRUE(PutFile(Dst() + L"\\sized.txt", "l", kTime));
    ASSERT_TRUE(PutFile(Src() + L"\\folder\\in.txt", "i", kTime));
    ASSERT_TRUE(PutFile(Dst() + L"\\old\\a.txt", "a"));
    ASSERT_TRUE(PutFile(Dst() + L"\\old\\b\\c.txt", "c"));
    ASSERT_TRUE(PutFile(Dst() + L"\\only.txt", "o"));
    ASSERT_TRUE(PutFile(Src() + L"\\clash", "file"));
    ASSERT_TRUE(EnsureMirrorFolder(Dst() + L"\\clash"));
    MirrorScanCounters counters;
    std::wstring side = L"untouched";
    bool ok = false;
    // Within a folder the source's entries come first and the target-only ones after them: "old"
    // sorts before "other.txt", yet its deletion follows "sized.txt". The 4 counts old itself,
    // a.txt, b and b\c.txt.
    EXPECT_EQ(Plan(&side, &counters, &ok),
              (Lines{"clash clash", "new folder/", "new folder\\in.txt", "new new.txt", "changed other.txt",
                     "changed sized.txt", "delete old/ [4]", "delete only.txt"}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(side, L"untouched");
    // Four files at the top, clash, folder and folder\in.txt make 7.
    EXPECT_EQ(counters.source, 7u);
    EXPECT_EQ(counters.target, 6u + 3u) << "the deleted folder's three entries below it count too";
}

// Update mode plans the deletion too, and running it deletes nothing.
TEST_F(OneWay, UpdateModeDeletesNothing) {
    ASSERT_TRUE(PutFile(Dst() + L"\\only.txt", "o"));
    MirrorPair pair;
    pair.mode = kMirrorModeUpdate;
    // Plan and Run both read m_options, so the merged options have to replace it. The deletion is
    // still planned with them; it is the execution that turns it into a skip.
    m_options = EffectivePairOptions(m_options, pair);
    EXPECT_EQ(Plan(), Lines{"delete only.txt"});
    const MirrorRunStats stats = Run();
    EXPECT_EQ(stats.skipped, 1);
    EXPECT_EQ(stats.deleted, 0);
    EXPECT_EQ(FileText(Dst() + L"\\only.txt"), "o");
}

// With a filter, a target-only folder is decided entry by entry, so that what
// the filter keeps survives with its folder.
TEST_F(OneWay, FilteredFolderIsKept) {
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"keep.tmp"})
        ASSERT_TRUE(PutFile(Dst() + L"\\old\\" + name, "x"));
    m_options.excludes = {L"*.tmp"};
    // keep.tmp gets no line at all. The folder comes after its files and only under the condition
    // that it is empty by then, which the kept file prevents.
    EXPECT_EQ(Plan(), (Lines{"delete old\\a.txt", "delete old\\b.txt", "delete old/ if empty"}));
    const MirrorRunStats stats = Run();
    EXPECT_EQ(stats.deleted, 2);
    EXPECT_EQ(stats.skipped, 1) << "the folder that is not empty";
    EXPECT_EQ(FileText(Dst() + L"\\old\\keep.tmp"), "x");

    m_options.excludes.clear();
    // The run above removed a.txt and b.txt, so the 2 is the folder and keep.tmp.
    EXPECT_EQ(Plan(), (Lines{"delete old/ [2]"})) << "no filter: the folder with its file";
}

TEST_F(OneWay, CaseRenames) {
    ASSERT_TRUE(PutFile(Src() + L"\\Report.TXT", "r", kTime));
    ASSERT_TRUE(PutFile(Dst() + L"\\report.txt", "r", kTime));
    ASSERT_TRUE(PutFile(Src() + L"\\Docs\\a.txt", "a", kTime));
    ASSERT_TRUE(PutFile(Dst() + L"\\docs\\a.txt", "a", kTime));
    // Size and time agree in both pairs, so only the spelling is left to put right. The renamed
    // folder's a.txt gets no line, as it matches once names are compared without regard to case.
    EXPECT_EQ(Plan(), (Lines{"rename Docs/ from docs", "rename Report.TXT from report.txt"}));
    Collected changed;
    EXPECT_TRUE(OneWaySyncPaths(Src(), Dst(), {L"Report.TXT"}, m_options, nullptr, changed.Sink()));
    EXPECT_EQ(changed.Lines(), Lines{"rename Report.TXT from report.txt"}) << "a changed path alike";
    const MirrorRunStats stats = Run();
    EXPECT_EQ(stats.renamed, 2);
    EXPECT_EQ(stats.copied, 0);
    // The listing is looked up by the lower-case name and keeps the spelling found on disk in
    // first. The lookup thus works whether or not the rename took effect, and first shows which it
    // was.
    MirrorListing listing;
    ASSERT_TRUE(ScanMirrorFolder(Dst(), listing));
    // Leaves early only if the old spelling is still there; where the rename does work under Wine,
    // the checks below apply as well.
    if (korvtest::RunningUnderWine() && listing.at(L"report.txt").first == L"report.txt") {
        // Wine takes a rename to another letter case of the same name for a
        // rename onto itself and changes nothing (the host file system is
        // case-sensitive underneath).
        return;
    }
    EXPECT_EQ(listing.at(L"report.txt").first, L"Report.TXT");
    EXPECT_EQ(listing.at(L"docs").first, L"Docs");
    EXPECT_EQ(Plan(), Lines{}) << "in step afterwards";
}

TEST_F(OneWay, TimesAndContents) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "aaaa", kTime));
    ASSERT_TRUE(PutFile(Dst() + L"\\a.txt", "bbbb", kTime + kSecond));
    // Both files hold four bytes, so without hashes nothing gives away that their contents differ.
    EXPECT_EQ(Plan(), Lines{}) << "1 s apart, 2 s tolerated";
    m_options.compareHash = true;
    EXPECT_EQ(Plan(), Lines{"changed a.txt"});
    ASSERT_TRUE(PutFile(Dst() + L"\\a.txt", "aaaa", kTime + kSecond));
    EXPECT_EQ(Plan(), Lines{});
    // A hash that cannot be computed says nothing about the contents.
    fw::UniqueHandle locked(
        CreateFileW((Dst() + L"\\a.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // The handle was opened with share mode 0, so no one else can open the file while it lives.
    // The contents are equal by now, yet the plan must not call the file the same or changed.
    ASSERT_TRUE(locked.IsValid());
    EXPECT_EQ(Plan(), Lines{"unsyncable a.txt"});
}

// The source goes while the walk runs: a target-only entry is then no
// deletion but the end of the walk.
TEST_F(OneWay, SourceRemovedMidWalk) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    ASSERT_TRUE(PutFile(Dst() + L"\\z-only.txt", "z"));
    Collected c;
    std::wstring side;
    // The sink moves the source root away when the first op arrives and returns whether that
    // worked, so the walk goes on with the root missing. This relies on a.txt being planned before
    // z-only.txt, as target-only entries come last.
    const bool ok = OneWaySync(
        Src(), Dst(), L"", m_options, nullptr,
        c.Sink([&](MirrorOp&) { return MoveFileW(Src().c_str(), (m_dir / L"unplugged").c_str()) != FALSE; }), &side);
    EXPECT_FALSE(ok);
    EXPECT_EQ(side, L"src");
    EXPECT_EQ(c.Lines(), Lines{"new a.txt"});
}

// A folder gone between its parent's listing and its own cannot be listed:
// it is reported, and its target counterpart is left alone.
TEST_F(OneWay, UnlistableFolder) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    ASSERT_TRUE(PutFile(Src() + L"\\sub\\x.txt", "x"));
    ASSERT_TRUE(PutFile(Dst() + L"\\sub\\only.txt", "o"));
    Collected c;
    bool moved = false;
    // The first op is a.txt, at which point the root's listing already holds sub. If a folder that
    // cannot be listed passed for an empty one, sub\only.txt would be planned for deletion. The
    // walk still returns true: one such folder does not end it.
    EXPECT_TRUE(OneWaySync(Src(), Dst(), L"", m_options, nullptr, c.Sink([&](MirrorOp&) {
        if (!moved) moved = MoveFileW((Src() + L"\\sub").c_str(), (m_dir / L"away").c_str()) != FALSE;
        return true;
    })));
    EXPECT_TRUE(moved);
    EXPECT_EQ(c.Lines(), (Lines{"new a.txt", "unsyncable sub/"}));
}

TEST_F(OneWay, RootsAtFault) {
    ASSERT_TRUE(PutFile(m_dir / L"file", "f"));
    ASSERT_TRUE(mirrortest::MakeFolderLink(m_dir / L"toDst", Dst()));
    ASSERT_TRUE(mirrortest::MakeFolderLink(m_dir / L"toSrc", Src()));
    struct Case {
        const char* name;
        std::wstring src, dst;
        bool ok;
        // The root reported as being at fault. It is empty for the case that succeeds, because
        // side starts out empty and is not set then.
        const wchar_t* side;
    } cases[] = {
        {"missing source", m_dir / L"nope", Dst(), false, L"src"},
        {"source is a file", m_dir / L"file", Dst(), false, L"src"},
        {"target is a file", Src(), m_dir / L"file", false, L"dst"},
        {"missing target: planned from scratch", Src(), m_dir / L"new\\target", true, L""},
        {"target is a link", Src(), m_dir / L"toDst", false, L"dst"},
        {"target inside the source through a link", Src(), m_dir / L"toSrc\\new", false, L"dst"},
        {"target inside the source", Src(), Src() + L"\\new", false, L"dst"},
    };
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    for (const Case& c : cases) {
        Collected ops;
        std::wstring side;
        EXPECT_EQ(OneWaySync(c.src, c.dst, L"", m_options, nullptr, ops.Sink(), &side), c.ok) << c.name;
        EXPECT_EQ(side, c.side) << c.name;
        // The one op is "new a.txt", planned against a target that does not exist yet. In the
        // failing cases the roots are rejected before any op reaches the sink.
        EXPECT_EQ(ops.ops.size(), c.ok ? 1u : 0u) << c.name;
    }
    EXPECT_FALSE(korvtest::FileExists(m_dir / L"new")) << "a plan creates nothing";
}

TEST_F(OneWay, StopWhilePaused) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
    MirrorControl control;
    control.pause = true;
    Collected c;
    // The stop comes while the walk waits, paused.
    int waits = 0;
    // The callback runs when the walk waits. It leaves pause set, so only the stop can end the
    // waiting: the walk has to look at stop again after each wait or it would never return.
    MirrorSleepSeam stopping([&](unsigned) {
        ++waits;
        control.stop = true;
    });
    const bool ok = OneWaySync(Src(), Dst(), L"", m_options, &control, c.Sink());
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(ok);
    // a.txt would be the first op, so the pause takes hold before anything is planned.
    EXPECT_TRUE(c.ops.empty());
}

TEST_F(OneWay, VersionsFolder) {
    ASSERT_TRUE(PutFile(Dst() + L"\\_Versionen\\2024-06-10_143005\\a.txt", "v"));
    m_options.deleteMode = kDeleteVersions;
    EXPECT_EQ(Plan(), Lines{}) << "the target's versions are never deleted";
    m_options.deleteMode = kDeletePermanent;
    EXPECT_EQ(Plan(), Lines{}) << "nor are they when the source has no such folder";
    // The target has a _Versionen folder already, so the source's folder is not new and only its
    // file is planned. The dated folder beside it gets no delete line, although deletions are on
    // and permanent.
    ASSERT_TRUE(PutFile(Src() + L"\\_Versionen\\mine.txt", "m"));
    EXPECT_EQ(Plan(), (Lines{"new _Versionen\\mine.txt"}))
        << "a source folder of that name is mirrored, what only the target holds there stays";
}

// The suffix takes a file out of the walk on both sides; otherwise the first would be planned as
// new and the second as a deletion.
TEST_F(OneWay, PartialCopiesAreNotMirrored) {
    ASSERT_TRUE(PutFile(Src() + L"\\a.txt.korv-partial", "half"));
    ASSERT_TRUE(PutFile(Dst() + L"\\b.txt.korv-partial", "half"));
    EXPECT_EQ(Plan(), Lines{});
}

// A link in the target where the source has a folder is not walked: copies
// would go through it, deletions reach what lies outside the target root.
TEST_F(OneWay, TargetLinkIsUnsyncable) {
    const std::wstring outside = m_dir / L"outside";
    ASSERT_TRUE(PutFile(outside + L"\\precious.txt", "p"));
    ASSERT_TRUE(PutFile(Src() + L"\\linked\\new.txt", "n"));
    ASSERT_TRUE(mirrortest::MakeFolderLink(Dst() + L"\\linked", outside));
    EXPECT_EQ(Plan(), Lines{"unsyncable linked/"});
    Collected changed;
    // The link sits above the changed paths, not at their end, so the folders leading to a path
    // have to be checked too. Looked up through the link, precious.txt would seem to be a
    // target-only file and be deleted.
    EXPECT_TRUE(OneWaySyncPaths(Src(), Dst(), {L"linked\\new.txt", L"linked\\precious.txt"}, m_options, nullptr,
                                changed.Sink()));
    EXPECT_EQ(changed.Lines(), (Lines{"unsyncable linked\\new.txt", "unsyncable linked\\precious.txt"}));
    const MirrorRunStats stats = Run();
    // The plan's single unsyncable op counts as an error when it is executed.
    EXPECT_EQ(stats.errors, 1);
    EXPECT_EQ(FileText(outside + L"\\precious.txt"), "p");
    EXPECT_EQ(FileText(outside + L"\\new.txt"), "<missing>");
}

// Links in the source are neither followed nor copied, also for a changed
// path below one.
TEST_F(OneWay, SourceLinkIsLeftAlone) {
    const std::wstring outside = m_dir / L"outside";
    ASSERT_TRUE(PutFile(outside + L"\\x.txt", "x"));
    ASSERT_TRUE(mirrortest::MakeFolderLink(Src() + L"\\linked", outside));
    // Unlike a link in the target, one in the source is not even reported as unsyncable.
    EXPECT_EQ(Plan(), Lines{});
    Collected changed;
    EXPECT_TRUE(OneWaySyncPaths(Src(), Dst(), {L"linked\\x.txt"}, m_options, nullptr, changed.Sink()));
    EXPECT_EQ(changed.Lines(), Lines{});
}

// A folder deleted from the source with its files: the changed paths name
// the folder and each file below it (in the order of the engine's change set,
// in any letter case). Each is decided once, as the full walk decides them.
TEST_F(OneWay, AFolderAndTheFilesBelowItAreDecidedOnce) {
    // In the set's order D\F3 comes before d, as capitals sort first, so a file below the folder
    // is met before the folder itself.
    std::set<std::wstring> changed = {L"d", L"D\\F3"};
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(PutFile(Dst() + L"\\d\\f" + std::to_wstring(i), "f"));
        changed.insert(L"d\\f" + std::to_wstring(i));
    }
    // '-' sorts before '\', which puts this name between d and d\f0: paths below a folder need not
    // follow it directly. It exists on neither side and so yields no op.
    changed.insert(L"d-after");
    const Lines full = Plan();
    // The folder and its 60 files make 61.
    EXPECT_EQ(full, Lines{"delete d/ [61]"});
    Collected c;
    EXPECT_TRUE(OneWaySyncPaths(Src(), Dst(), {changed.begin(), changed.end()}, m_options, nullptr, c.Sink()));
    EXPECT_EQ(c.Lines(), full);
}

// Names made on the host side, past Wine's name handling: a name Win32 reads
// as another file, and names that differ only in letter case. They are
// reported where they are, and nothing is deleted on their account.
TEST_F(OneWay, NamesThatCannotBeMirrored) {
    if (!korvtest::RunningUnderWine()) GTEST_SKIP() << "host-side names need Wine's host file system";
    ASSERT_TRUE(mirrortest::OnTheHost(Src(), {"--file", "CON.txt", "--file", "A.txt", "--file", "a.txt"}));
    ASSERT_TRUE(mirrortest::OnTheHost(Dst(), {"--file", "nul", "--file", "B.txt", "--file", "b.txt"}));
    const Lines plan = Plan();
    // A.txt and a.txt are one name to the walker and give one line, as do B.txt and b.txt.
    EXPECT_EQ(plan, (Lines{"unsyncable a.txt", "unsyncable CON.txt", "unsyncable b.txt", "unsyncable nul"}));
    Collected changed;
    EXPECT_TRUE(
        OneWaySyncPaths(Src(), Dst(), {L"CON.txt", L"a.txt", L"nul", L"B.txt"}, m_options, nullptr, changed.Sink()));
    // Changed paths are reported in the order and the spelling they were passed in, hence B.txt
    // here and b.txt in the full plan.
    EXPECT_EQ(changed.Lines(), (Lines{"unsyncable CON.txt", "unsyncable a.txt", "unsyncable nul", "unsyncable B.txt"}));
    const MirrorRunStats stats = Run();
    EXPECT_EQ(stats.deleted, 0);
    EXPECT_EQ(stats.copied, 0);
    MirrorListing target;
    ASSERT_TRUE(ScanMirrorFolder(Dst(), target));
    EXPECT_EQ(target.size(), 2u) << "nul and one of the b.txt";
}

// The plans of generated trees against the host's rsync, which the CTest step
// test_mirror_engine_rsync made before this test.
TEST(OneWayOracle, PlansAsRsyncDoes) {
    const std::wstring trees = korvtest::HostPathUnderWine(std::string(KORV_BUILD_DIR) + "/tests/mirror_rsync_trees");
    std::wstring done;
    ASSERT_TRUE(ReadUtf8File(trees + L"\\done", done)) << "run the CTest step test_mirror_engine_rsync first";
    const int cases = _wtoi(done.c_str());
    // _wtoi gives 0 for text that is no number; without this check the loop would not run and the
    // test would pass without comparing anything.
    ASSERT_GT(cases, 0);
    for (int n = 0; n < cases; ++n) {
        const std::wstring root = trees + L"\\case" + std::to_wstring(n);
        // Nothing is executed, so both modes can be planned on the same tree.
        for (const bool mirror : {true, false}) {
            SCOPED_TRACE((mirror ? "mirror, case " : "update, case ") + std::to_string(n));
            std::wstring expectedText;
            ASSERT_TRUE(ReadUtf8File(root + (mirror ? L"\\mirror.tsv" : L"\\update.tsv"), expectedText));
            // Sets on both sides: the order in which the two tools name the paths does not matter.
            std::set<std::wstring> expected;
            std::wistringstream lines(expectedText);
            for (std::wstring line; std::getline(lines, line);) {
                for (wchar_t& c : line)
                    if (c == L'/') c = L'\\';
                if (!line.empty()) expected.insert(line);
            }
            MirrorPair pair;
            pair.mode = mirror ? kMirrorModeMirror : kMirrorModeUpdate;
            pair.deleteExtra = true;
            const MirrorOptions options = EffectivePairOptions(MirrorOptions{}, pair);
            Collected c;
            ASSERT_TRUE(OneWaySync(root + L"\\src", root + L"\\dst", L"", options, nullptr, c.Sink()));
            std::set<std::wstring> planned;
            for (const MirrorOp& op : c.ops) {
                switch (op.kind) {
                    case MirrorOpKind::New:
                        planned.insert(L"new\t" + op.relPath);
                        break;
                    case MirrorOpKind::Changed:
                        planned.insert(L"changed\t" + op.relPath);
                        break;
                    case MirrorOpKind::Delete:
                        // Update mode plans deletions too but never carries them out, so they are
                        // left out of the comparison there.
                        if (mirror) planned.insert(L"deleted\t" + op.relPath);
                        break;
                    // The lists are matched by new, changed and deleted only; a rename, clash or
                    // unsyncable op fails the test at once instead of being passed over.
                    default:
                        ADD_FAILURE() << mirrortest::Describe(op);
                }
            }
            EXPECT_EQ(planned, expected);
        }
    }
}

}  // namespace
}  // namespace korv
