// Which two pairs write into one folder tree, by whatever names their folders
// are reached.
#include "mirror/engine/PairOverlap.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/PairRoots.h"

#include "MirrorEngineSupport.h"
#include "support/HostPath.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

// The label is made from the two paths, so it tells the pairs of a test apart when a result is
// compared by label.
PairReach Reach(const std::wstring& source, const std::wstring& target, bool twoWay) {
    return {source, target, twoWay, source + L" -> " + target};
}

// The expected values go beyond "both write to the same folder". A one-way pair that reads from
// the target of a two-way pair overlaps with it, while one that reads from the two-way pair's
// source does not. Two one-way pairs may share a source or form a chain.
TEST(PairOverlap, WhichPairsOverlap) {
    korvtest::TempDir dir;
    // Only these folders exist. Targets such as new\a or backup\new\deeper are deliberately not
    // made, since a pair's target may be missing when the question is asked.
    for (const wchar_t* folder : {L"photos", L"music", L"backup", L"backup\\music", L"stick"})
        ASSERT_TRUE(EnsureMirrorFolder(dir / folder));
    const std::wstring photos = dir / L"photos";
    const std::wstring music = dir / L"music";
    const std::wstring backup = dir / L"backup";
    // Gives backup a second name; a comparison of the path texts alone would take toBackup\music
    // for a folder of its own.
    ASSERT_TRUE(mirrortest::MakeFolderLink(dir / L"toBackup", backup));
    struct Case {
        const char* name;
        PairReach a, b;
        bool overlap;
    };
    std::vector<Case> cases = {
        {"one target", Reach(photos, backup, false), Reach(music, backup, false), true},
        {"one target in other letter case", Reach(photos, backup, false), Reach(music, dir / L"BACKUP", false), true},
        {"a target inside the other", Reach(photos, backup, false), Reach(music, backup + L"\\music", false), true},
        {"a target not made yet inside the other", Reach(photos, backup, false),
         Reach(music, backup + L"\\new\\deeper", false), true},
        {"the target reached through a link", Reach(photos, backup, false),
         Reach(music, dir / L"toBackup\\music", false), true},
        {"targets side by side", Reach(photos, backup + L"\\photos", true), Reach(music, backup + L"\\music", false),
         false},
        {"targets side by side, not made yet", Reach(photos, dir / L"new\\a", true),
         Reach(music, dir / L"new\\b", true), false},
        {"a chain of one-way pairs", Reach(photos, backup, false), Reach(backup, dir / L"stick", false), false},
        {"a chain after a two-way pair", Reach(photos, backup, true), Reach(backup, dir / L"stick", false), true},
        {"a chain into a two-way pair", Reach(music, photos, false), Reach(photos, backup, true), true},
        {"one source, one-way pairs", Reach(photos, backup, false), Reach(photos, dir / L"stick", false), false},
        {"one source, one of them two-way", Reach(photos, backup, true), Reach(photos, dir / L"stick", false), false},
        {"one source of two two-way pairs", Reach(photos, backup, true), Reach(photos, dir / L"stick", true), true},
        {"no target", Reach(photos, L"", false), Reach(music, L"", false), false},
    };
    // Under Wine drive Z: reaches every folder by another name.
    const std::string host = korvtest::HostPathOf(backup);
    // An empty host path means there is no second drive letter to test with, and the case is left
    // out.
    if (!host.empty()) {
        cases.push_back({"the target through another drive letter", Reach(photos, backup, false),
                         Reach(music, korvtest::HostPathUnderWine(host) + L"\\music", false), true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PairsOverlap(c.a, c.b), c.overlap);
        // The table lists each combination once, so the swapped call is what covers the other
        // order.
        EXPECT_EQ(PairsOverlap(c.b, c.a), c.overlap) << "either way round";
    }
    const std::vector<PairReach> others = {Reach(music, dir / L"stick", false), Reach(photos, backup, true)};
    // The first entry shares only its source with this pair, and both are one-way, so the search
    // must pass it over and stop at the second, whose target backup contains backup\music. The
    // pair asked about is a temporary that ends with this statement, so the result has to point
    // into others.
    const PairReach* first = FirstOverlap(Reach(music, backup + L"\\music", false), others);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->label, others[1].label);
    // Sharing music as the source with the first entry is not enough, so no entry is found and the
    // result is null.
    EXPECT_EQ(FirstOverlap(Reach(music, dir / L"elsewhere", false), others), nullptr);
}

// An area's enabled pairs with their effective modes, named as stored.
TEST(PairOverlap, EnabledPairReaches) {
    MirrorOptions area;
    area.mode = kMirrorModeTwoWay;
    MirrorPair followsTheArea = mirrortest::PairOf(L"C:\\a", L"D:\\a", kMirrorModeMirror, kRunManual);
    // Without a mode of its own the pair takes the area's, here two-way. The next pair keeps its
    // own mirror mode against the same area and comes out as one-way.
    followsTheArea.mode.reset();
    const MirrorPair mirror = mirrortest::PairOf(L"C:\\b", L"D:\\b", kMirrorModeMirror, kRunManual);
    MirrorPair off = mirrortest::PairOf(L"C:\\c", L"D:\\c", kMirrorModeMirror, kRunManual);
    off.enabled = false;
    const std::vector<PairReach> reaches = EnabledPairReaches({followsTheArea, mirror, off}, area);
    // The disabled pair is dropped, not returned with a mark, so positions in the result need not
    // match those in the list passed in.
    ASSERT_EQ(reaches.size(), 2u);
    EXPECT_TRUE(reaches[0].twoWay);
    EXPECT_FALSE(reaches[1].twoWay);
    EXPECT_EQ(reaches[1].source, L"C:\\b");
    EXPECT_EQ(reaches[1].label, L"C:\\b  \u2192  D:\\b");
}

}  // namespace
}  // namespace korv
