// Two pairs that would write into one folder tree never both run: the later
// one stops with error 161 and the pair it overlaps, before anything of it is
// copied, whether both are of one area's engine or of two engines.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/PairLabel.h"

#include "MirrorEngineSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::TreeOf;
using mirrortest::WaitUntil;
using Tree = std::map<std::wstring, std::string>;

class EngineOverlap : public mirrortest::EngineFolders {
protected:
    void SetUp() override {
        EngineFolders::SetUp();
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(PutFile(Photos() + L"\\p" + std::to_wstring(i) + L".jpg", "photo " + std::to_string(i)));
        ASSERT_TRUE(PutFile(Music() + L"\\song.mp3", "la la"));
    }
    std::wstring Photos() const { return m_dir / L"photos"; }
    std::wstring Music() const { return m_dir / L"music"; }
    std::wstring Backup() const { return m_dir / L"backup"; }
    // Each pair of the engines gets `passes` passes on request, in turn.
    static void RunPasses(const std::vector<MirrorEngine*>& engines, int passes) {
        for (int pass = 1; pass <= passes; ++pass) {
            for (MirrorEngine* e : engines) {
                const int runs = e->GetRunCounter();
                const int changes = e->GetChangeCounter();
                const size_t pairs = e->GetPairStatuses().size();
                for (size_t i = 0; i < pairs; ++i)
                    e->SyncPairNow(i);
                // Done when every pair has run or stands in its error state.
                ASSERT_TRUE(WaitUntil([&] {
                    if (e->GetChangeCounter() == changes) return false;
                    int running = 0;
                    for (const PairStatus& s : e->GetPairStatuses())
                        if (s.state != PairState::Error) ++running;
                    return e->GetRunCounter() >= runs + running && e->GetPairStatuses()[0].state != PairState::Syncing;
                }));
            }
        }
    }
};

// The set-up of "everything onto the backup disk": the photos two-way with
// the backup folder, the music mirrored onto it. The mirror pair, the later
// one, never runs: neither the backup's photos nor the photos themselves go.
TEST_F(EngineOverlap, TwoPairsOfOneAreaSharingATarget) {
    const MirrorPair photos = PairOf(Photos(), Backup(), kMirrorModeTwoWay, kRunManual);
    const MirrorPair music = PairOf(Music(), Backup(), kMirrorModeMirror, kRunManual);
    const Tree photoFiles = TreeOf(Photos());
    MirrorEngine engine;
    engine.SetModel({photos, music}, Area());
    ASSERT_TRUE(engine.Start());
    RunPasses({&engine}, 3);
    const std::vector<PairStatus> s = engine.GetPairStatuses();
    EXPECT_EQ(s[0].state, PairState::Idle);
    EXPECT_TRUE(s[0].hasRun);
    EXPECT_EQ(s[1].state, PairState::Error);
    EXPECT_EQ(s[1].errorCode, ERROR_BAD_PATHNAME);
    EXPECT_EQ(s[1].overlapWith, FormatPairText(photos));
    engine.Stop();
    EXPECT_EQ(TreeOf(Photos()), photoFiles) << "the photos intact";
    EXPECT_EQ(TreeOf(Backup()), photoFiles) << "and on the backup";
    EXPECT_EQ(TreeOf(Music()), (Tree{{L"song.mp3", "la la"}}));
}

// Of two areas' engines the one started later stops its pair; once the other
// engine stops, the pair runs at its next try.
TEST_F(EngineOverlap, PairsOfTwoAreasSharingATarget) {
    const MirrorPair photos = PairOf(Photos(), Backup(), kMirrorModeTwoWay, kRunManual);
    const MirrorPair music = PairOf(Music(), Backup() + L"\\music", kMirrorModeMirror, kRunManual);
    const Tree photoFiles = TreeOf(Photos());
    MirrorEngine first;
    MirrorEngine second;
    first.SetModel({photos}, Area());
    second.SetModel({music}, Area());
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    RunPasses({&first, &second}, 2);
    EXPECT_EQ(first.GetPairStatuses()[0].state, PairState::Idle);
    const PairStatus refused = second.GetPairStatuses()[0];
    EXPECT_EQ(refused.state, PairState::Error);
    EXPECT_EQ(refused.errorCode, ERROR_BAD_PATHNAME);
    EXPECT_EQ(refused.overlapWith, FormatPairText(photos));
    EXPECT_EQ(TreeOf(Photos()), photoFiles);
    EXPECT_EQ(TreeOf(Backup()), photoFiles) << "nothing of the music there";

    first.Stop();
    ASSERT_TRUE(second.SyncPairNow(0));
    ASSERT_TRUE(WaitUntil([&] {
        const PairStatus s = second.GetPairStatuses()[0];
        return second.GetRunCounter() >= 1 && s.state == PairState::Idle;
    }));
    EXPECT_EQ(mirrortest::FileText(Backup() + L"\\music\\song.mp3"), "la la");
    second.Stop();
}

// What overlaps and what does not, each in one engine: the pair listed second
// is refused, or both run.
TEST_F(EngineOverlap, WhichPairsOverlap) {
    const std::wstring chained = m_dir / L"chained";
    struct Case {
        const char* name;
        MirrorPair first, second;
        bool refused;
    };
    const Case cases[] = {
        {"one target inside the other", PairOf(Photos(), Backup(), kMirrorModeMirror, kRunManual),
         PairOf(Music(), Backup() + L"\\music", kMirrorModeMirror, kRunManual), true},
        {"a mirror into a two-way pair's source", PairOf(Photos(), Backup(), kMirrorModeTwoWay, kRunManual),
         PairOf(Music(), Photos() + L"\\music", kMirrorModeMirror, kRunManual), true},
        {"two two-way pairs of one source", PairOf(Photos(), Backup(), kMirrorModeTwoWay, kRunManual),
         PairOf(Photos(), m_dir / L"stick", kMirrorModeTwoWay, kRunManual), true},
        {"a chain of one-way pairs", PairOf(Photos(), chained, kMirrorModeMirror, kRunManual),
         PairOf(chained, Backup(), kMirrorModeMirror, kRunManual), false},
        {"one source to two targets", PairOf(Photos(), Backup(), kMirrorModeMirror, kRunManual),
         PairOf(Photos(), m_dir / L"stick", kMirrorModeUpdate, kRunManual), false},
        {"targets side by side", PairOf(Photos(), Backup() + L"\\photos", kMirrorModeTwoWay, kRunManual),
         PairOf(Music(), Backup() + L"\\music", kMirrorModeMirror, kRunManual), false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MirrorEngine engine;
        // Each case's pairs start without a state of an earlier one.
        MirrorOptions options = Area();
        options.stateFolder = m_dir / (L"state " + std::to_wstring(++round));
        engine.SetModel({c.first, c.second}, options);
        ASSERT_TRUE(engine.Start());
        RunPasses({&engine}, 1);
        const std::vector<PairStatus> s = engine.GetPairStatuses();
        EXPECT_EQ(s[0].state, PairState::Idle);
        EXPECT_EQ(s[1].state == PairState::Error, c.refused);
        EXPECT_EQ(s[1].overlapWith, c.refused ? FormatPairText(c.first) : L"");
        engine.Stop();
        for (const std::wstring& made : {Backup(), chained, m_dir / L"stick"})
            korvtest::RemoveTree(made);
        korvtest::RemoveTree(Photos() + L"\\music");
    }
}

}  // namespace
}  // namespace korv
