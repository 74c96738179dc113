// The roots of a pair are told apart by what they are, not by how they are
// spelled: a target that reaches its source through a link, a short name or
// another drive letter is refused before every pass, and a link inside the
// source that leads back up is never walked.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorDryRun.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/OneWaySync.h"
#include "mirror/engine/PairRoots.h"
#include "mirror/engine/TwoWaySync.h"

#include "MirrorEngineSupport.h"
#include "support/HostPath.h"
#include "support/HostProcess.h"
#include "support/SecondDrive.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::TreeOf;
using mirrortest::WaitUntil;

// Other names of an existing folder that its text does not show: its short
// name, and under Wine the same folder through drive Z:. Empty where the
// system gives none.
std::wstring ShortNameOf(const std::wstring& path) {
    wchar_t buf[MAX_PATH * 2] = {};
    const DWORD n = GetShortPathNameW(path.c_str(), buf, MAX_PATH * 2);
    if (n == 0 || n >= MAX_PATH * 2 || std::wstring(buf) == path) return {};
    return buf;
}

std::wstring OtherDriveOf(const std::wstring& path) {
    const std::string host = korvtest::HostPathOf(path);
    return host.empty() ? std::wstring() : korvtest::HostPathUnderWine(host);
}

class EngineRoots : public mirrortest::EngineFolders {
protected:
    void SetUp() override {
        ASSERT_TRUE(PutFile(Source() + L"\\a.txt", "a"));
        ASSERT_TRUE(PutFile(Source() + L"\\sub\\b.txt", "b"));
    }
    // A folder whose long name has a short one of another spelling.
    std::wstring Source() const { return m_dir / L"source folder with a long name"; }
    // One pass of the pair on request: the pair's error code, or 0 when
    // the pass ran.
    int PassError(const MirrorPair& pair) {
        MirrorEngine engine;
        engine.SetModel({pair}, Area());
        EXPECT_TRUE(engine.Start());
        engine.SyncPairNow(0);
        EXPECT_TRUE(WaitUntil([&] {
            const PairStatus s = engine.GetPairStatuses()[0];
            return s.state == PairState::Error || (engine.GetRunCounter() >= 1 && s.state == PairState::Idle);
        }));
        const PairStatus s = engine.GetPairStatuses()[0];
        engine.Stop();
        return s.state == PairState::Error ? s.errorCode : 0;
    }
};

TEST_F(EngineRoots, ATargetThatReachesItsSourceByAnyNameIsRefused) {
    const std::wstring outer = m_dir / L"outer";
    const std::wstring elsewhere = m_dir / L"elsewhere";
    ASSERT_TRUE(PutFile(outer + L"\\photos\\p.jpg", "p"));
    ASSERT_TRUE(PutFile(outer + L"\\keep.txt", "k"));
    ASSERT_TRUE(EnsureMirrorFolder(elsewhere));
    ASSERT_TRUE(mirrortest::MakeFolderLink(m_dir / L"toSource", Source()));
    ASSERT_TRUE(mirrortest::MakeFolderLink(m_dir / L"toOuter", outer));
    ASSERT_TRUE(mirrortest::MakeFolderLink(m_dir / L"toElsewhere", elsewhere));
    struct Case {
        const char* name;
        std::wstring src, dst;
    };
    std::vector<Case> cases = {
        {"the target is a link to the source", Source(), m_dir / L"toSource"},
        {"the target lies below a link to the source", Source(), m_dir / L"toSource\\backup"},
        {"the source lies inside the target, reached through a link", m_dir / L"toOuter\\photos", outer},
        {"the target contains the source's link", outer + L"\\photos", m_dir / L"toOuter"},
        {"the target is a link elsewhere", Source(), m_dir / L"toElsewhere"},
    };
    // The system drops a segment's trailing dot and the path's trailing blanks.
    cases.push_back({"the source with a trailing dot", Source(), Source() + L".\\backup"});
    cases.push_back({"the source with a trailing blank", Source(), Source() + L" "});
    cases.push_back({"the source in other letter case", Source(), m_dir / L"SOURCE FOLDER WITH A LONG NAME\\backup"});
    const std::wstring shortName = ShortNameOf(Source());
    if (!shortName.empty()) cases.push_back({"the source's short name", Source(), shortName + L"\\backup"});
    const std::wstring otherDrive = OtherDriveOf(Source());
    if (!otherDrive.empty()) {
        cases.push_back({"the source through another drive letter", Source(), otherDrive + L"\\backup"});
        cases.push_back({"the target through another drive letter", otherDrive + L"\\sub", Source()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassError(PairOf(c.src, c.dst, kMirrorModeMirror, kRunManual)), ERROR_BAD_PATHNAME);
        EXPECT_EQ(PassError(PairOf(c.src, c.dst, kMirrorModeTwoWay, kRunManual)), ERROR_BAD_PATHNAME);
        EXPECT_FALSE(korvtest::FileExists(Source() + L"\\backup"));
        EXPECT_EQ(TreeOf(elsewhere).size(), 0u);
        EXPECT_EQ(mirrortest::FileText(outer + L"\\keep.txt"), "k");
    }
    EXPECT_EQ(TreeOf(Source()).size(), 3u) << "the source as it was";
}

// What the check must let through: folders side by side, a target below a
// link that leads elsewhere, a target on another drive, targets that do not
// exist yet. Each pass runs and copies the source.
TEST_F(EngineRoots, OrdinaryPairsRun) {
    const std::wstring elsewhere = m_dir / L"elsewhere";
    ASSERT_TRUE(EnsureMirrorFolder(elsewhere));
    ASSERT_TRUE(EnsureMirrorFolder(m_dir / L"sibling"));
    ASSERT_TRUE(mirrortest::MakeFolderLink(m_dir / L"toElsewhere", elsewhere));
    struct Case {
        const char* name;
        std::wstring dst;
        std::wstring seen;  // where the copies land
    };
    std::vector<Case> cases = {
        {"a sibling folder", m_dir / L"sibling", m_dir / L"sibling"},
        {"a sibling not made yet", m_dir / L"new sibling", m_dir / L"new sibling"},
        {"a folder not made yet below a sibling", m_dir / L"sibling\\deeper\\backup",
         m_dir / L"sibling\\deeper\\backup"},
        {"a folder below a link elsewhere", m_dir / L"toElsewhere\\backup", elsewhere + L"\\backup"},
        {"a name that only begins like the source's", Source() + L" 2", Source() + L" 2"},
    };
    const std::wstring otherDrive = OtherDriveOf(m_dir / L"on the other drive");
    if (!otherDrive.empty()) cases.push_back({"another drive letter", otherDrive, m_dir / L"on the other drive"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode : {kMirrorModeMirror, kMirrorModeTwoWay}) {
            SCOPED_TRACE(mode);
            korvtest::RemoveTree(c.seen);
            EXPECT_EQ(PassError(PairOf(Source(), c.dst, mode, kRunManual)), 0);
            EXPECT_EQ(mirrortest::FileText(c.seen + L"\\sub\\b.txt"), "b");
        }
    }
    EXPECT_EQ(TreeOf(Source()).size(), 3u) << "the source as it was";
}

// A drive letter for a folder inside the source (as a substituted drive or a
// share of a sub-folder would be): no chain of names above it leads to the
// source, so the folders of both trees are looked at before a pass. The pass
// is refused with 161 before anything is copied, in either direction and in
// both modes, and the dry runs of the compare views are refused too.
TEST_F(EngineRoots, ADriveLetterForAFolderInsideTheSourceIsRefused) {
    const std::wstring inner = Source() + L"\\sub\\inner";
    ASSERT_TRUE(PutFile(inner + L"\\deep.txt", "d"));
    ASSERT_TRUE(PutFile(m_dir / L"outer\\keep.txt", "k"));
    ASSERT_TRUE(PutFile(m_dir / L"outer\\in\\x.txt", "x"));
    korvtest::SecondDrive toInner(inner);
    KORV_REQUIRE_SECOND_DRIVE(toInner);
    korvtest::SecondDrive toOuterIn(m_dir / L"outer\\in");
    KORV_REQUIRE_SECOND_DRIVE(toOuterIn);
    const auto source = TreeOf(Source());
    const auto outer = TreeOf(m_dir / L"outer");
    struct Case {
        const char* name;
        std::wstring src, dst;
    };
    const Case cases[] = {
        {"the target is the drive", Source(), toInner.Root() + L"\\"},
        {"the target lies on the drive", Source(), toInner.Root() + L"\\backup"},
        {"the source is the drive, inside the target", toOuterIn.Root() + L"\\", m_dir / L"outer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode : {kMirrorModeMirror, kMirrorModeTwoWay}) {
            SCOPED_TRACE(mode);
            EXPECT_EQ(CheckPairRoots(c.src, c.dst), PairRootsCheck::Usable) << "no chain of names shows it";
            EXPECT_EQ(PassError(PairOf(c.src, c.dst, mode, kRunManual)), ERROR_BAD_PATHNAME);
            EXPECT_EQ(TreeOf(Source()), source);
            EXPECT_EQ(TreeOf(m_dir / L"outer"), outer);
            std::wstring side;
            MirrorOptions options = Area();
            options.mode = mode;
            EXPECT_FALSE(DryRunPair(
                PairOf(c.src, c.dst, mode, kRunManual), PairOf(c.src, c.dst, mode, kRunManual), options, nullptr,
                [](MirrorOp&) { return true; }, &side));
            EXPECT_EQ(side, L"dst");
        }
    }
    // A continuous two-way pair makes its missing target at start, before any
    // pass: not there.
    {
        MirrorEngine engine;
        engine.SetModel({PairOf(Source(), toInner.Root() + L"\\backup", kMirrorModeTwoWay, kRunContinuous)}, Area());
        ASSERT_TRUE(engine.Start());
        const PairStatus s = engine.GetPairStatuses()[0];
        engine.Stop();
        EXPECT_EQ(s.state, PairState::Error);
        EXPECT_EQ(s.errorCode, ERROR_BAD_PATHNAME);
        EXPECT_EQ(TreeOf(Source()), source);
    }
    // A walk over changed paths compares each folder it comes to with the
    // other root instead: it stops there.
    struct PathCase {
        const char* name;
        std::wstring src, dst, path;
    };
    const PathCase paths[] = {
        {"a file below the drive's folder", Source(), toInner.Root() + L"\\", L"sub\\inner\\deep.txt"},
        {"the drive's folder", Source(), toInner.Root() + L"\\", L"sub\\inner"},
        {"the source's folder in the target", toOuterIn.Root() + L"\\", m_dir / L"outer", L"in"},
    };
    for (const PathCase& c : paths) {
        SCOPED_TRACE(c.name);
        MirrorOptions options = Area();
        int ops = 0;
        const MirrorOpSink count = [&ops](MirrorOp&) {
            ++ops;
            return true;
        };
        std::wstring side;
        EXPECT_FALSE(OneWaySyncPaths(c.src, c.dst, {c.path}, options, nullptr, count, &side));
        EXPECT_EQ(side, kNestedSide);
        side.clear();
        options.mode = kMirrorModeTwoWay;
        EXPECT_FALSE(TwoWaySyncPaths(c.src, c.dst, {c.path}, options, {}, nullptr, count, &side));
        EXPECT_EQ(side, kNestedSide);
        EXPECT_EQ(ops, 0);
    }
}

// A link inside the source back to its own parent or to itself: a pass goes
// past it in both modes, and neither side grows.
TEST_F(EngineRoots, ALinkInTheSourceBackUpIsNeverWalked) {
    const std::wstring dst = m_dir / L"dst";
    ASSERT_TRUE(mirrortest::MakeFolderLink(Source() + L"\\up", m_dir.Path()));
    ASSERT_TRUE(mirrortest::MakeFolderLink(Source() + L"\\self", Source()));
    for (int mode : {kMirrorModeMirror, kMirrorModeTwoWay}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(PassError(PairOf(Source(), dst, mode, kRunManual)), 0);
        const auto target = TreeOf(dst);
        EXPECT_EQ(target,
                  (std::map<std::wstring, std::string>{{L"a.txt", "a"}, {L"sub", "<folder>"}, {L"sub\\b.txt", "b"}}));
    }
}

}  // namespace
}  // namespace korv
